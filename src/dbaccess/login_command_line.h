#pragma once

#include <QString>

#include <optional>

// The command line "user|password|service" that pre-fills the login dialog.
namespace tsn {

struct LoginPrefill {
    std::optional<QString> user;
    std::optional<QString> password;
    std::optional<QString> service;
};

// Splits at the first two "|": the rest, further "|" included, is the service. An empty command
// line fills nothing; one with fewer than two "|" fills the fields as far as it goes.
LoginPrefill splitLoginCommandLine(const QString& commandLine);

// The program's arguments after the program name, joined by single spaces, as the login reads them.
QString joinArguments(int argc, char** argv);

// Overwrites, in the process's own argument memory, the bytes between the first and the second
// "|" of the arguments (the password), so that the process list no longer shows it.
void scrubPasswordFromArguments(int argc, char** argv);

// The command line the program was started with, kept in memory for every Connect command.
QString commandLine();
void setCommandLine(const QString& text);

} // namespace tsn
