# Read by cpack once per generator (CPACK_PROJECT_CONFIG_FILE): the ZIP is the
# portable copy and holds default.dan beside the programs; the installer puts
# the program under Program Files, where default.dan lives in the user's
# folder instead, so it holds the program's component only.
set(zb40_app "${CPACK_ZB40_BINARY_DIR};${CPACK_ZB40_PROJECT};${CPACK_ZB40_APP_COMPONENT};/")
set(zb40_portable "${CPACK_ZB40_BINARY_DIR};${CPACK_ZB40_PROJECT};${CPACK_ZB40_PORTABLE_COMPONENT};/")
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${zb40_app};${zb40_portable}")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_INSTALL_CMAKE_PROJECTS "${zb40_app}")
endif()
