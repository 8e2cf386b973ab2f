# What an installed Tillvox offers shop software: find_package(Tillvox) with
# the Tillvox::<name> targets, tillvox.pc for pkg-config, and a Debian
# package made by `cpack -G DEB` in the build folder.
include(CMakePackageConfigHelpers)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Tillvox)
install(EXPORT TillvoxTargets NAMESPACE Tillvox:: DESTINATION ${config_dir})

# A static build hands its libraries' private dependencies on to the consumer.
get_target_property(TILLVOX_LIBRARY_TYPE tillvox TYPE)
set(TILLVOX_WITH_CONTROLS ${TILLVOX_WITH_QT})
configure_package_config_file(cmake/TillvoxConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/TillvoxConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TillvoxConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TillvoxConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/TillvoxConfigVersion.cmake
        DESTINATION ${config_dir})

# pkg-config: tillvox.pc for the library and its Portuguese catalogues,
# tillvox-preview.pc and tillvox-controls.pc for the others. The prefix is
# found from the .pc file's own place, so an unpacked or relocated
# installation works as it is. A static library's dependencies are the
# consumer's to link, so they are public there (plain --libs links);
# a shared library's are private.
set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH TILLVOX_PC_TO_PREFIX /root/${pc_dir} /root)
string(REGEX REPLACE "/$" "" TILLVOX_PC_TO_PREFIX "${TILLVOX_PC_TO_PREFIX}")
function(tillvox_pc_file name description libs requires requires_private libs_private)
  if(TILLVOX_LIBRARY_TYPE STREQUAL "STATIC_LIBRARY")
    string(JOIN " " requires ${requires} ${requires_private})
    string(JOIN " " libs ${libs} ${libs_private})
    set(requires_private "")
    set(libs_private "")
  else()
    # The lists as pkg-config reads them: separated by blanks.
    string(JOIN " " requires ${requires})
    string(JOIN " " libs ${libs})
    string(JOIN " " requires_private ${requires_private})
    string(JOIN " " libs_private ${libs_private})
  endif()
  string(JOIN "\n" text
    "prefix=\${pcfiledir}/${TILLVOX_PC_TO_PREFIX}"
    "libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}"
    "includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}/tillvox"
    ""
    "Name: ${name}"
    "Description: ${description}"
    "Version: ${PROJECT_VERSION}"
    "Requires: ${requires}"
    "Requires.private: ${requires_private}"
    "Cflags: -std=c++20 -I\${includedir}"
    "Libs: -L\${libdir} ${libs}"
    "Libs.private: ${libs_private}"
    "")
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc CONTENT "${text}" @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc DESTINATION ${pc_dir})
endfunction()
tillvox_pc_file(tillvox "Receipt printer toolkit, with its Portuguese messages"
  "-ltillvox_localization -ltillvox" "fmt" "icu-uc;libpng;libjpeg" "-lcups;-lgif;-pthread")
if(TILLVOX_WITH_PREVIEW)
  tillvox_pc_file(tillvox-preview "Receipt preview of the Tillvox receipt printer toolkit"
    "-ltillvox_preview" "tillvox" "cairo;libqrencode;libpng" "-lzint")
endif()
if(TARGET tillvox_danfe AND WIN32)
  tillvox_pc_file(tillvox-danfe "DANFE NFC-e of the Tillvox receipt printer toolkit"
    "-ltillvox_danfe" "tillvox" "" "")
elseif(TARGET tillvox_danfe)
  tillvox_pc_file(tillvox-danfe "DANFE NFC-e of the Tillvox receipt printer toolkit"
    "-ltillvox_danfe" "tillvox" "pugixml" "")
endif()
if(TILLVOX_WITH_CONTROLS)
  tillvox_pc_file(tillvox-controls "Qt widgets of the Tillvox receipt printer toolkit"
    "-ltillvox_controls" "tillvox;Qt6Widgets" "" "")
endif()

# The copyright notice and the change log every Debian package carries (the
# log compressed as Debian policy asks, without a time stamp).
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/tillvox)
configure_file(cmake/debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP} -9nkf ${CMAKE_CURRENT_BINARY_DIR}/changelog
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog VERBATIM)
add_custom_target(tillvox_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES cmake/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${doc_dir})

# The Debian package: everything installed, dependencies computed from the
# libraries the programs and shared libraries use; the dynamic linker's
# cache is refreshed through its trigger.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tillvox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tillvox)
set(CPACK_PACKAGE_CONTACT "Tillvox <tillvox@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "receipt printer toolkit")
set(CPACK_PACKAGE_DESCRIPTION
    "Drives receipt and fiscal printers of several makers (ESC/POS, ESC/P and\n\
their relatives) through serial ports, CUPS queues and files, with a\n\
command-line program, a receipt preview and Brazilian Portuguese messages.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.com/tillvox")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
