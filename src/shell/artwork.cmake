# The program's pictures, the splash window and the about box.
target_sources(tsn_shell_support PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/artwork.h
  ${CMAKE_CURRENT_LIST_DIR}/artwork.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_splash.h
  ${CMAKE_CURRENT_LIST_DIR}/frm_splash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_about.h
  ${CMAKE_CURRENT_LIST_DIR}/frm_about.cpp
)
