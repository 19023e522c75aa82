# CLI11 for the cross-build: the build machine's header-only library
# (Debian's libcli11-dev), whose headers do not depend on the target system.
# Its own package file would put /usr/include, with the build machine's C
# library headers, on the target's include path; this copies only CLI/ into
# the build folder and points the target there.
set(_tenkova_cli11_headers /usr/include/CLI)
if(NOT EXISTS ${_tenkova_cli11_headers}/CLI.hpp)
  set(CLI11_FOUND FALSE)
  set(CLI11_NOT_FOUND_MESSAGE "no ${_tenkova_cli11_headers}/CLI.hpp (Debian package libcli11-dev)")
  return()
endif()
file(COPY ${_tenkova_cli11_headers} DESTINATION ${CMAKE_BINARY_DIR}/cross-include)
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/cross-include)
endif()
set(CLI11_FOUND TRUE)
