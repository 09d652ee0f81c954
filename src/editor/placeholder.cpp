// Keeps the library buildable while its first sources are written; removed with them.
