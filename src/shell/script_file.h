#pragma once

#include <QString>

// Scripts on disk: CR LF line ends whatever the script holds, and one more CR LF after it.
namespace tsn {

QString scriptFileContent(const QString& script);

// The system's dialog filters.
inline constexpr const char* kOpenScriptFilter = "Query File (*.sql)|*.sql|All Files (*.*)|*.*";
inline constexpr const char* kSaveScriptFilter =
    "Query File (*.sql)|*.sql|Text File (*.txt)|*.txt|All Files (*.*)|*.*";

} // namespace tsn
