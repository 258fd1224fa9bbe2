# The steps of a test that uses the project as an outside project would
# (cmake -P scripts run by CTest, given SOURCE_DIR, BINARY_DIR and WORK_DIR):
# install the fresh build into a scratch prefix, then configure and build a
# consumer against it.

# Runs a command; any failure stops the script with the command line.
function(run_step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "step failed (${rc}): ${ARGN}")
  endif()
endfunction()

# WORK_DIR emptied; the build installed in WORK_DIR/prefix (set as prefix in
# the caller); the consumer's sources built in WORK_DIR/build.
macro(install_and_build_consumer consumer_source)
  file(REMOVE_RECURSE ${WORK_DIR})
  set(prefix ${WORK_DIR}/prefix)
  run_step(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${prefix})
  run_step(${CMAKE_COMMAND} -S ${consumer_source} -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
  run_step(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
endmacro()
