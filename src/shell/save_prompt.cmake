target_sources(tsn_shell_support PRIVATE ${CMAKE_CURRENT_LIST_DIR}/frm_save_prompt.cpp)
