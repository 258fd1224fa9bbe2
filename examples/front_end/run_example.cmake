# Installs the freshly built project into a scratch prefix, builds the
# front-end example against it as an outside project would, runs it, and
# compares its standard output with expected.txt byte for byte.
set(example ${SOURCE_DIR}/examples/front_end)
include(${SOURCE_DIR}/cmake/consumer-steps.cmake)
install_and_build_consumer(${example})

# The host's debug and configuration switches come from the environment;
# the expected output is the one without them.
set(actual ${WORK_DIR}/output.txt)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=HOLVA_MSG_DEBUG --unset=HOLVA_CFG ${WORK_DIR}/build/front_end
  RESULT_VARIABLE rc OUTPUT_FILE ${actual} ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "front_end failed (${rc}): ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${actual} ${example}/expected.txt RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(READ ${actual} output)
  message(FATAL_ERROR "the output (${actual}) differs from ${example}/expected.txt:\n${output}")
endif()
