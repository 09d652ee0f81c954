# The script editor: keeps a QTextEdit's script rebuilt and coloured as the user types.
target_sources(tsn_editor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/script_editor.h
  ${CMAKE_CURRENT_LIST_DIR}/script_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_text_edit.h
  ${CMAKE_CURRENT_LIST_DIR}/script_text_edit.cpp
)
# Find and replace in the script: the search itself (no widgets), its edits and the window.
target_sources(tsn_editor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/text_search.h
  ${CMAKE_CURRENT_LIST_DIR}/text_search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_search.h
  ${CMAKE_CURRENT_LIST_DIR}/script_search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/find_dialog.h
  ${CMAKE_CURRENT_LIST_DIR}/find_dialog.cpp
)
