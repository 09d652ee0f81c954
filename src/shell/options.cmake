target_sources(tsn_shell_support PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/options_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_options.cpp
)
