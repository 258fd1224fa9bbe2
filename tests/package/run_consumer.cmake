# Installs the freshly built project into a scratch prefix, builds a consumer
# against it and runs the installed tools from there, exactly as an outside
# project or user would.
include(${SOURCE_DIR}/cmake/consumer-steps.cmake)
install_and_build_consumer(${SOURCE_DIR}/tests/package)
run_step(${WORK_DIR}/build/holva_package_consumer)

# An installed program runs from the prefix alone: its run path, not the
# environment or the build tree, finds the package's libraries.
if(INSTALLED_CALC)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${prefix}/bin/holva-calc "{8'hFF, 4'b1010} + 12'd3"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "decimal: 4093\n")
    message(FATAL_ERROR "installed holva-calc failed (${rc}): ${out}${err}")
  endif()
endif()

# The installed holva-elab elaborates Verilog through the installed plugin.
if(INSTALLED_PLUGIN)
  file(GLOB installed_plugin ${prefix}/lib*/synth_holva/holva.so ${prefix}/lib/*/synth_holva/holva.so)
  if(NOT installed_plugin)
    message(FATAL_ERROR "the Yosys plugin is not installed under ${prefix}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH --unset=HOLVA_YOSYS_PLUGIN ${prefix}/bin/holva-elab
            ${SOURCE_DIR}/examples/top.v ${SOURCE_DIR}/examples/counter.v ${SOURCE_DIR}/examples/fifo.v
            ${SOURCE_DIR}/examples/traffic_fsm.v
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT out MATCHES "port output count_q\\[15:0\\]")
    message(FATAL_ERROR "installed holva-elab failed (${rc}): ${out}${err}")
  endif()
endif()
