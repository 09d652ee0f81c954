tsn_add_tests(tsn_gateway_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/gateway_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/login_command_line_test.cpp
  LIBS tsn_dbaccess)
# The process-list test starts the real program.
add_dependencies(tsn_gateway_tests tessellon)
