target_sources(tsn_dbaccess PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frm_login.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gateway.cpp
  ${CMAKE_CURRENT_LIST_DIR}/login_command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/secret_text.cpp
)
