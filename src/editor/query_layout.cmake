# The query window's geometry and tab-set rules, without widgets.
target_sources(tsn_editor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/query_layout.h
  ${CMAKE_CURRENT_LIST_DIR}/query_layout.cpp
)
