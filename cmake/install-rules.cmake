include(CMakePackageConfigHelpers)

install(TARGETS synth_holva holva_host
  EXPORT synth_holva_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/synth_holva)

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
