// An object for each thread, made on the thread's first use and destroyed
// when the thread ends: PerThread<TTag, T>() returns this thread's T, one
// per tag.
//
// With MinGW-w64's GCC a thread_local must not have a destructor: when a
// thread ends, winpthreads runs the emulated TLS's clean-up, which frees
// every thread_local's storage, before libstdc++'s thread_local destructors,
// which then run on freed memory. That corrupts the heap, and under Wine the
// fault in the thread's detach leaves winpthreads' key lock held, so the
// process hangs at exit. On MinGW the thread-local part is therefore only a
// pointer, and a pthread key of our own deletes the object from the value
// that the key itself holds.
#pragma once

#if defined(__MINGW32__)
#include <pthread.h>
#endif

namespace tillvox {

template <class TTag, class T>
T& PerThread() {
#if defined(__MINGW32__)
  thread_local T* mine = nullptr;
  if (mine == nullptr) [[unlikely]] {
    struct TKey {
      pthread_key_t Key;
      bool Made;
      TKey() {
        Made = pthread_key_create(&Key, [](void* p) { delete static_cast<T*>(p); }) == 0;
      }
    };
    // Never deleted: a thread may still end after the static destructors.
    static TKey* const key = new TKey;
    mine = new T();
    // Without the key the object outlives its thread, which is all it costs.
    if (key->Made) (void)pthread_setspecific(key->Key, mine);
  }
  return *mine;
#else
  thread_local T mine;
  return mine;
#endif
}

}  // namespace tillvox
