# The API reference: Doxygen over the exported headers (synth/h/), written to
# docs/html in the build tree by the target docs. Without doxygen, or without
# dot (graphviz) for the class diagrams, the target is not defined.
set(HOLVA_DOCS_WARN_AS_ERROR NO CACHE STRING
    "Doxygen's WARN_AS_ERROR for the target docs: NO, YES or FAIL_ON_WARNINGS (the test command's setting)")
set_property(CACHE HOLVA_DOCS_WARN_AS_ERROR PROPERTY STRINGS NO YES FAIL_ON_WARNINGS)
if(NOT HOLVA_DOCS_WARN_AS_ERROR MATCHES "^(NO|YES|FAIL_ON_WARNINGS)$")
  message(FATAL_ERROR "HOLVA_DOCS_WARN_AS_ERROR is '${HOLVA_DOCS_WARN_AS_ERROR}': NO, YES or FAIL_ON_WARNINGS")
endif()

find_package(Doxygen QUIET COMPONENTS dot)
if(DOXYGEN_FOUND)
  set(HOLVA_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
  get_filename_component(HOLVA_DOCS_DOT_DIR "${DOXYGEN_DOT_EXECUTABLE}" DIRECTORY)
  configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${HOLVA_DOCS_DIR}/Doxyfile @ONLY)
  # A fresh folder each time, so that no page of a removed header stays.
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${HOLVA_DOCS_DIR}/html
    COMMAND Doxygen::doxygen ${HOLVA_DOCS_DIR}/Doxyfile
    WORKING_DIRECTORY ${HOLVA_DOCS_DIR}
    COMMENT "API reference in ${HOLVA_DOCS_DIR}/html"
    VERBATIM)
else()
  message(STATUS "API reference: no target docs (needs doxygen and graphviz's dot)")
endif()
