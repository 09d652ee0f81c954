tsn_add_tests(tsn_main_window_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/documents_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recent_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/find_replace_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/script_editing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/full_disk_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/password_memory_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/command_routing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/left_pane_geometry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_folder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/query_windows_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/accessible_texts_test.cpp
  LIBS tsn_shell)
add_dependencies(tsn_main_window_tests sample_db)
