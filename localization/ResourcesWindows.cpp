// The catalogues of a Windows program: its RCDATA resources, enumerated with
// EnumResourceNamesW and read in place from the loaded image.
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "localization/RawResources.h"
#include "platform/Win32Text.h"

namespace tillvox {

namespace {

struct TCollected {
  std::deque<std::string> names;  // stable storage for the views
  std::vector<TRawResource> resources;
};

BOOL CALLBACK Collect(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
  if (IS_INTRESOURCE(name)) return TRUE;  // numbered resources are not ours
  auto* collected = reinterpret_cast<TCollected*>(param);
  const HRSRC found = FindResourceW(module, name, type);
  const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return TRUE;
  collected->names.push_back(win32::Narrow(name));
  collected->resources.push_back(
      {collected->names.back(),
       std::string_view(static_cast<const char*>(data), SizeofResource(module, found))});
  return TRUE;
}

}  // namespace

const TRawResourceTable& EmbeddedResources() {
  static const TRawResourceTable table = [] {
    static TCollected collected;
    // The module this code is linked into: the program, or tillvox.dll,
    // which carries the catalogues for the programs that load it.
    HMODULE self = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&Collect), &self);
    EnumResourceNamesW(self, MAKEINTRESOURCEW(10) /* RT_RCDATA */, Collect,
                       reinterpret_cast<LONG_PTR>(&collected));
    return TRawResourceTable(collected.resources);
  }();
  return table;
}

}  // namespace tillvox
