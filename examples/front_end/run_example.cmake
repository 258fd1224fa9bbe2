# Installs the freshly built project into a scratch prefix, builds the
# front-end example against it as an outside project would, runs it, and
# compares its standard output with expected.txt byte for byte.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(example ${SOURCE_DIR}/examples/front_end)

function(run_step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "step failed (${rc}): ${ARGN}")
  endif()
endfunction()

run_step(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${prefix})
run_step(${CMAKE_COMMAND} -S ${example} -B ${WORK_DIR}/build
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run_step(${CMAKE_COMMAND} --build ${WORK_DIR}/build)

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
