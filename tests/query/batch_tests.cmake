tsn_add_tests(tsn_batch_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/statement_batch_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cstring_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/result_text_test.cpp
  LIBS tsn_query)
