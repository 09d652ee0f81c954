# The script editor: keeps a QTextEdit's script rebuilt and coloured as the user types.
target_sources(tsn_editor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/script_editor.h
  ${CMAKE_CURRENT_LIST_DIR}/script_editor.cpp
)
