# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Programs link the C and C++ run times statically, so they need no DLL
# beside them. Tests run under Wine (see scripts/build-windows.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TILLVOX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TILLVOX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TILLVOX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TILLVOX_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TILLVOX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Debian has no wine64 on the PATH. WINEDEBUG=-all keeps Wine's own notes
# out of the tests' output; without the debugger a crash fails the test
# instead of sometimes exiting 0.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d
    /usr/lib/wine/wine64)
