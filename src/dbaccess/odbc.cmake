# The odbc backend (unixODBC): connection, fetch, diagnostics, the service-name rules, and the
# dialects of the servers it reaches.
find_package(ODBC REQUIRED)
target_sources(tsn_dbaccess PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dialect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/oracle_dialect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/postgres_dialect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite_dialect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/odbc_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/odbc_column_plan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/odbc_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/odbc_connection_string.cpp
  ${CMAKE_CURRENT_LIST_DIR}/odbc_diagnostics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/odbc_fetch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/odbc_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/psqlodbc_cursor.cpp
)
# odbcinst reads unixODBC's configuration: which driver a connection string reaches.
find_library(TSN_ODBCINST_LIBRARY odbcinst REQUIRED)
target_link_libraries(tsn_dbaccess PUBLIC ODBC::ODBC PRIVATE ${TSN_ODBCINST_LIBRARY})
