include(CMakePackageConfigHelpers)

# The library's headers go straight into include/synth_holva; the host's into
# their own folder below it, which is how every source includes them.
install(TARGETS synth_holva
  EXPORT synth_holva_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/synth_holva)
install(TARGETS holva_host
  EXPORT synth_holva_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/synth_holva/holva_host)

set(HOLVA_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/synth_holva)
install(EXPORT synth_holva_targets
  NAMESPACE synth_holva::
  DESTINATION ${HOLVA_CONFIG_DIR})

configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/synth_holvaConfig.cmake.in
  ${PROJECT_BINARY_DIR}/synth_holvaConfig.cmake
  INSTALL_DESTINATION ${HOLVA_CONFIG_DIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/synth_holvaConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/synth_holvaConfig.cmake
  ${PROJECT_BINARY_DIR}/synth_holvaConfigVersion.cmake
  DESTINATION ${HOLVA_CONFIG_DIR})
