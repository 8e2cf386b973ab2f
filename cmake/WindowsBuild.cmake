# What the Windows (MinGW-w64) build uses in place of the Linux libraries.
# {fmt}, CLI11, SimpleIni and stb are header-only, so Debian's own headers serve;
# they are reached through a folder of links holding only them, because the
# rest of /usr/include belongs to the Linux C library. ICU and CUPS have no
# MinGW packages: the text layer and the spooler use Win32 (Normaliz for
# Unicode normalisation, winspool, Winsock), the version record is a VERSIONINFO
# resource (version). The preview (Cairo, zint, libqrencode) and the Qt
# programs have no MinGW packages here and are left out.
set(TILLVOX_WITH_QT OFF CACHE BOOL "" FORCE)
set(TILLVOX_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(TILLVOX_WITH_PREVIEW OFF)

set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(entry fmt CLI SimpleIni.h stb)
  if(NOT EXISTS /usr/include/${entry})
    message(FATAL_ERROR "/usr/include/${entry} is missing: run scripts/build-windows.sh, which installs it")
  endif()
  file(CREATE_LINK /usr/include/${entry} ${host_headers}/${entry} SYMBOLIC)
endforeach()

add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${host_headers})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${host_headers})

# Wide-character Win32 calls throughout; windows.h without min/max macros.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
set(TILLVOX_SYSTEM_LIBRARIES winspool version normaliz shell32 ws2_32)
enable_language(RC)
# The .rc files are UTF-8.
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} --codepage=65001")

# The version record as a VERSIONINFO resource of the program.
function(tillvox_windows_version_resource target)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  set(TILLVOX_RC_FILE_NAME ${output_name}.exe)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionRecord.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

# Tests run under Wine in a prefix of this build tree, with no display;
# scripts/build-windows.sh makes it and keeps one Wine server running.
if(CMAKE_CROSSCOMPILING)
  set(TILLVOX_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEPREFIX=${TILLVOX_WINE_PREFIX} WINEDEBUG=-all
      WINEDLLOVERRIDES=winedbg.exe=d DISPLAY= /usr/lib/wine/wine64)
endif()
