tsn_add_tests(tsn_shell_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/read_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/form_helpers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trace_log_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/error_report_test.cpp
  LIBS tsn_shell_support)
