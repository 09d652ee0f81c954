// Builds the demo database from its SQL script: build_sample_db <script.sql> <database file>.
// The file is built beside its target and renamed into place, so a failed build leaves no
// half-made database behind.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: build_sample_db <script.sql> <database file>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream script;
    script << in.rdbuf();

    const std::string target = argv[2];
    const std::string temporary = target + ".building";
    std::remove(temporary.c_str());

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        std::cerr << "cannot create " << temporary << ": " << sqlite3_errmsg(db) << "\n";
        sqlite3_close(db);
        return 1;
    }
    char* error = nullptr;
    const std::string wrapped = "PRAGMA foreign_keys = ON; BEGIN;\n" + script.str() + "\nCOMMIT;";
    const int rc = sqlite3_exec(db, wrapped.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::cerr << "sample script failed: " << (error ? error : "unknown error") << "\n";
        sqlite3_free(error);
        sqlite3_close(db);
        std::remove(temporary.c_str());
        return 1;
    }
    sqlite3_close(db);
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::perror("rename");
        return 1;
    }
    return 0;
}
