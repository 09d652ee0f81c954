target_sources(tsn_shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/command_routing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/find_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/left_pane_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_browser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mdi_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plan_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/query_documents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recent_documents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recent_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unload_all_forms.cpp
)
