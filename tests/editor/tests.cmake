tsn_add_tests(tsn_editor_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/query_layout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_search_test.cpp
  LIBS tsn_editor)
