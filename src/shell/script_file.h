#pragma once

#include <QString>

// Scripts on disk. A script file holds the script and one line break that ends the file: the save
// adds it, the read takes it off again, so a script opened and saved unchanged gives the same
// bytes, and files of the older versions (which wrote the same) read as the script they saved.
namespace tsn {

// CR LF line ends whatever the script holds, and one more CR LF after it.
QString scriptFileContent(const QString& script);
// The script a file's text holds: all of it but one final line break (CR LF, LF or CR).
QString scriptOfFile(const QString& fileText);

// The system's dialog filters.
inline constexpr const char* kOpenScriptFilter = "Query File (*.sql)|*.sql|All Files (*.*)|*.*";
inline constexpr const char* kSaveScriptFilter =
    "Query File (*.sql)|*.sql|Text File (*.txt)|*.txt|All Files (*.*)|*.*";

} // namespace tsn
