tsn_add_tests(tsn_help_project_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/help_project_test.cpp
  LIBS tsn_help_project)
target_compile_definitions(tsn_help_project_tests PRIVATE TSN_HELP_MANUAL="${TSN_HELP_MANUAL}")
