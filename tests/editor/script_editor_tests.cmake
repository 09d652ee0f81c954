tsn_add_tests(tsn_script_editor_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/script_editor_test.cpp
  LIBS tsn_editor)
