# Builds the C++ guide's example (docs/example) against an installed tree
# and runs it, so the guide cannot fall out of step with the library.
file(REMOVE_RECURSE ${WORK_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/RunStep.cmake)

run(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} -S ${EXAMPLE_DIR} -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix
    "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)

# A built-in model and the example's own, each into a file.
run(${WORK_DIR}/build/receipt ${WORK_DIR}/epson.prn "Epson TM-T20")
if(NOT last_output MATCHES "^Printed on Epson TM-T20 \\(one of [0-9]+ models\\)\n$")
  message(FATAL_ERROR "unexpected output: ${last_output}")
endif()
run(${WORK_DIR}/build/receipt ${WORK_DIR}/loja.prn "Loja 42 colunas")
file(READ ${WORK_DIR}/epson.prn epson HEX)
file(READ ${WORK_DIR}/loja.prn loja HEX)
# Both start with ESC @ and the centred, expanded, bold shop name; only the
# shop's model pulses the drawer with its own command, last.
foreach(receipt epson loja)
  string(FIND "${${receipt}}" "1b40" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "${receipt}: no ESC @ first: ${${receipt}}")
  endif()
endforeach()
if(NOT loja MATCHES "1b700032fa$")
  message(FATAL_ERROR "the shop's drawer command is missing: ${loja}")
endif()
if(epson MATCHES "1b700032fa")
  message(FATAL_ERROR "the built-in model used the shop's drawer command")
endif()

# A device that cannot be opened: exit 1 and the platform's message in
# Portuguese, from the catalogues the example links.
execute_process(COMMAND ${WORK_DIR}/build/receipt ${WORK_DIR}/no-folder/x.prn
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "Não é possível abrir o arquivo")
  message(FATAL_ERROR "unexpected failure report (${rc}): ${err}")
endif()

# A message of two lines shows both on a terminal: the example prints it
# through TerminalLines.
execute_process(COMMAND ${WORK_DIR}/build/receipt ${WORK_DIR}/x.prn "Modelo Nenhum"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err STREQUAL "Impressora não registrada:\nModelo Nenhum\n")
  message(FATAL_ERROR "unexpected report of an unknown model (${rc}): ${err}")
endif()
