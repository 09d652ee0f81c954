# The schema browser: node keys, the node collection, the trees on the sample database and on the
# PostgreSQL test server (when TSN_TEST_PG names it), and the left pane in the main window.
tsn_add_tests(tsn_browser_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/node_keys_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tree_nodes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browser_fixture.h
    ${CMAKE_CURRENT_LIST_DIR}/browser_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/schema_browser_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/left_pane_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/running_window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/grid_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows_from_the_left_pane_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../dbaccess/odbc_test_env.cpp
  LIBS tsn_shell)
add_dependencies(tsn_browser_tests sample_db)
