# The query window, its flexible grids and the tab images.
target_sources(tsn_query PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/grid_model.h
  ${CMAKE_CURRENT_LIST_DIR}/grid_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_copy.h
  ${CMAKE_CURRENT_LIST_DIR}/grid_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_sort.h
  ${CMAKE_CURRENT_LIST_DIR}/grid_sort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flex_grid.h
  ${CMAKE_CURRENT_LIST_DIR}/flex_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tab_images.h
  ${CMAKE_CURRENT_LIST_DIR}/tab_images.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_query.h
  ${CMAKE_CURRENT_LIST_DIR}/frm_query.cpp
)
