tsn_add_tests(tsn_favourites_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/query_file_store_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_favorites_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/favourites_commands_test.cpp
  LIBS tsn_favourites tsn_shell)
