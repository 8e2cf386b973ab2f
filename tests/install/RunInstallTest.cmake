# Builds a tiny shop application against an installed toolkit with
# find_package(Tillvox), linking every exported target, and with pkg-config,
# once per .pc file; a program in C against the C interface both ways; runs
# each, and runs the installed command-line program.
#   -DPREFIX=dir      an installation already there (an unpacked package), or
#   -DBINARY_DIR=dir  a build tree, installed first into WORK_DIR/prefix
# with APP_DIR (the application's sources), WORK_DIR (scratch), CXX (the
# C++ compiler, default c++), CC (the C compiler, default cc), EXTRA_FLAGS.
if(NOT CXX)
  set(CXX c++)
endif()
if(NOT CC)
  set(CC cc)
endif()
file(REMOVE_RECURSE ${WORK_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/RunStep.cmake)

if(NOT PREFIX)
  set(PREFIX ${WORK_DIR}/prefix)
  run(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${PREFIX})
endif()
file(GLOB_RECURSE pc_files ${PREFIX}/tillvox.pc)
list(LENGTH pc_files pc_count)
if(NOT pc_count EQUAL 1)
  message(FATAL_ERROR "expected one tillvox.pc under ${PREFIX}, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
get_filename_component(lib_dir ${pc_dir} DIRECTORY)
# Programs and shared libraries found where they were installed; the linker
# finds there the libraries an installed shared library itself needs.
set(env ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${lib_dir} PKG_CONFIG_PATH=${pc_dir})

# The libraries beyond the core that this installation holds; the consumers
# must link each of them.
set(parts "")
foreach(name preview controls danfe)
  file(GLOB found ${lib_dir}/libtillvox_${name}.*)
  if(found)
    list(APPEND parts ${name})
  endif()
endforeach()
message(STATUS "libraries beyond the core: ${parts}")
file(GLOB capi ${lib_dir}/libtillvox_c.so*)

function(check_app app)
  run(${env} ${app} ${WORK_DIR}/receipt.txt)
  string(FIND "${last_output}" "Genérica 48 colunas" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${app}: the model list is missing:\n${last_output}")
  endif()
  file(READ ${WORK_DIR}/receipt.txt receipt HEX)
  if(NOT receipt STREQUAL "4f6ce10d0a")
    message(FATAL_ERROR "${app}: unexpected receipt bytes: ${receipt}")
  endif()
  foreach(part ${ARGN})
    if(NOT last_output MATCHES "\n${part}: [A-Za-z:]+\n" OR last_output MATCHES "no PNG")
      message(FATAL_ERROR "${app}: nothing or the wrong thing from ${part}:\n${last_output}")
    endif()
  endforeach()
endfunction()

# CMake: every exported target linked.
run(${CMAKE_COMMAND} -S ${APP_DIR} -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${PREFIX}
    "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_C_FLAGS=${EXTRA_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
check_app(${WORK_DIR}/build/shop_app ${parts})

# The C interface's consumer: "Olá" on the generic model in Windows-1252.
function(check_c_app app)
  run(${env} ${app} ${WORK_DIR}/receipt-c.txt)
  if(NOT last_output MATCHES "^C [0-9.]+\n$")
    message(FATAL_ERROR "${app}: unexpected output: ${last_output}")
  endif()
  file(READ ${WORK_DIR}/receipt-c.txt receipt HEX)
  if(NOT receipt STREQUAL "4f6ce10d0a")
    message(FATAL_ERROR "${app}: unexpected receipt bytes: ${receipt}")
  endif()
endfunction()
if(capi)
  check_c_app(${WORK_DIR}/build/shop_app_c)
endif()

# pkg-config, as the README writes it: plain --libs, which must be enough for
# a static installation as for a shared one; tillvox.pc carries the
# catalogues, tillvox-NAME.pc each other library.
separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
run(${env} pkg-config --cflags --libs tillvox)
separate_arguments(pc_flags UNIX_COMMAND "${last_output}")
run(${env} ${CXX} ${extra} ${APP_DIR}/main.cpp -o ${WORK_DIR}/shop_app_pc ${pc_flags})
check_app(${WORK_DIR}/shop_app_pc)
foreach(part ${parts})
  run(${env} pkg-config --cflags --libs tillvox-${part})
  separate_arguments(pc_flags UNIX_COMMAND "${last_output}")
  string(TOUPPER ${part} upper)
  run(${env} ${CXX} ${extra} -DSHOP_APP_${upper} ${APP_DIR}/main.cpp ${APP_DIR}/${part}.cpp
      -o ${WORK_DIR}/shop_app_pc_${part} ${pc_flags})
  check_app(${WORK_DIR}/shop_app_pc_${part} ${part})
endforeach()
if(capi)
  run(${env} pkg-config --cflags --libs tillvox-c)
  separate_arguments(pc_flags UNIX_COMMAND "${last_output}")
  run(${env} ${CC} ${extra} -std=c99 -pedantic-errors ${APP_DIR}/receipt.c -o ${WORK_DIR}/shop_app_pc_c
      ${pc_flags})
  check_c_app(${WORK_DIR}/shop_app_pc_c)
endif()

run(${env} ${PREFIX}/bin/tillvox models)
string(FIND "${last_output}" "Genérica 48 colunas" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the installed tillvox lists no models:\n${last_output}")
endif()
