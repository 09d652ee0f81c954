tsn_add_tests(tsn_dbaccess_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ddl_constraints_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/oracle_types_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recordset_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/row_buffer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sqlite_connection_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sqlite_dictionary_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_text_test.cpp
  LIBS tsn_dbaccess SQLite::SQLite3)
# The dictionary tests read the demo database.
add_dependencies(tsn_dbaccess_tests sample_db)
