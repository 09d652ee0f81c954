#pragma once

#include "dbaccess/secret_text.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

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

// The program's arguments with the password taken out of them before anything else reads them:
// the password (the text between the first and the second "|" of the joined arguments, or after
// the first when there is no second) is sealed, and each of its bytes in argv becomes '*'.
class LoginArguments {
public:
    LoginArguments(int argc, char** argv);
    LoginArguments(const LoginArguments&) = delete;
    LoginArguments& operator=(const LoginArguments&) = delete;

    // Copies of the masked arguments for Qt, which takes out the options it knows. They must
    // live as long as the QApplication.
    int& qtArgc() { return qtArgc_; }
    char** qtArgv() { return qtArgv_.data(); }
    // The arguments as the process list should show them: the program, then the joined
    // arguments with kPasswordMask in the password's place.
    const std::string& processTitle() const { return title_; }
    // After Qt has read its options: the login command line is what Qt left, the password put
    // back in its place; kept sealed for every Connect command.
    void storeCommandLine();

private:
    std::vector<std::string> copies_;
    std::vector<char*> qtArgv_;
    int qtArgc_ = 0;
    std::string title_;
    bool hasPassword_ = false;
    SealedText password_;
};

// Rewrites the process's own argument memory, what ps and /proc/<pid>/cmdline show, as the one
// line of text (cut when even the environment's memory is too short for it). The environment moves
// to memory of its own first when the text needs its room. Call it before any thread starts.
void setProcessTitle(int argc, char** argv, const std::string& title);

// The command line the program was started with, kept sealed for every Connect command. The
// text returned is a plain copy that holds the password: wipe it when done.
QString commandLine();
void setCommandLine(const QString& text);

} // namespace tsn
