# The help window over the manual the build made, through the main window.
tsn_add_tests(tsn_help_window_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/help_window_test.cpp
  LIBS tsn_shell tsn_help_project)
target_compile_definitions(tsn_help_window_tests PRIVATE TSN_HELP_MANUAL="${TSN_HELP_MANUAL}")
add_dependencies(tsn_help_window_tests help_files)
