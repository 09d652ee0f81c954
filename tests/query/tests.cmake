tsn_add_tests(tsn_query_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/grid_model_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_query_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/grid_sort_test.cpp
  LIBS tsn_query)
