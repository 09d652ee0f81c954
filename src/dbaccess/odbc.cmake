# The odbc backend (unixODBC): connection, fetch, diagnostics, the service-name rules, and the
# dialects of the servers it reaches.
find_package(ODBC REQUIRED)
target_sources(tsn_dbaccess PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dialect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/oracle_dialect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/postgres_dialect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite_dialect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/odbc_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/odbc_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/odbc_connection_string.cpp
  ${CMAKE_CURRENT_LIST_DIR}/odbc_diagnostics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/odbc_fetch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/odbc_values.cpp
)
target_link_libraries(tsn_dbaccess PUBLIC ODBC::ODBC)
