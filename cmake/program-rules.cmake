# Command-line programs of the package. An installed program finds the
# package's shared libraries through a run path relative to its own folder,
# so the installed tree runs wherever its prefix ends up; the build tree keeps
# the run path CMake gives it.
include_guard(GLOBAL)
include(GNUInstallDirs)

# holva_install_program(<target>): installs the program into the package's
# bin folder, with the run path from there to the library folder.
function(holva_install_program target)
  file(RELATIVE_PATH libdir_from_bindir "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${libdir_from_bindir}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
