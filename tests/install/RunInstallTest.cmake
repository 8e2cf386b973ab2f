# Builds a tiny shop application against an installed toolkit, once with
# find_package(Tillvox) and once with pkg-config, runs both, and runs the
# installed command-line program.
#   -DPREFIX=dir      an installation already there (an unpacked package), or
#   -DBINARY_DIR=dir  a build tree, installed first into WORK_DIR/prefix
# with APP_DIR (the application's sources), WORK_DIR (scratch), CXX (the
# compiler, default c++), EXTRA_FLAGS.
if(NOT CXX)
  set(CXX c++)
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
# Programs and shared libraries found where they were installed.
set(env ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${lib_dir} PKG_CONFIG_PATH=${pc_dir})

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
endfunction()

run(${CMAKE_COMMAND} -S ${APP_DIR} -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${PREFIX}
    "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
check_app(${WORK_DIR}/build/shop_app)

# pkg-config: --static adds what a static libtillvox.a needs, and is harmless
# for a shared one.
run(${env} pkg-config --static --cflags --libs tillvox)
separate_arguments(pc_flags UNIX_COMMAND "${last_output}")
separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
run(${CXX} ${extra} ${APP_DIR}/main.cpp -o ${WORK_DIR}/shop_app_pc ${pc_flags})
check_app(${WORK_DIR}/shop_app_pc)

run(${env} ${PREFIX}/bin/tillvox models)
string(FIND "${last_output}" "Genérica 48 colunas" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the installed tillvox lists no models:\n${last_output}")
endif()
