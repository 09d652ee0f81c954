tsn_add_tests(tsn_options_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/options_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/options_store_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/options_dialog_test.cpp
  LIBS tsn_shell_support)
