# The SQLite backend: the connection, the Oracle-named dictionary views over SQLite's catalogue,
# and the pure readers they are built on.
target_sources(tsn_dbaccess PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ddl_constraints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/oracle_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite_dictionary.cpp
)
