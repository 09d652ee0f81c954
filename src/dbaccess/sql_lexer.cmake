#The lexer that tells literals and comments from code in scripts, by each server's rules, and
#which server's rules the scripts are read by.
target_sources(tsn_dbaccess PRIVATE ${CMAKE_CURRENT_LIST_DIR} /
               sql_lexer.h ${CMAKE_CURRENT_LIST_DIR} / sql_lexer.cpp ${CMAKE_CURRENT_LIST_DIR} /
               script_dialect.h ${CMAKE_CURRENT_LIST_DIR} / script_dialect.cpp)
