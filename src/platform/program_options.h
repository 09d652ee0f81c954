#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The two questions a desktop program answers on its command line without starting: --help and
// --version. Every other argument is the login text that pre-fills the login dialog.
namespace tsn {

// What to print and exit with when an argument is "--help" (the usage) or "--version"
// ("Pellworth Tessellon 2.0.3"); nothing when the program is to start.
std::optional<QString> programOptionAnswer(const QStringList& arguments);

} // namespace tsn
