target_sources(tsn_shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mdi_main.cpp
)
