// Tessellon: the splash first, then the main window, which logs in.
#include "dbaccess/login_command_line.h"
#include "platform/application.h"
#include "platform/program_options.h"
#include "shell/artwork.h"
#include "shell/frm_splash.h"
#include "shell/mdi_main.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Answered before Qt starts, so they work without a screen.
    if (const auto answer = tsn::programOptionAnswer(QStringList(argv + 1, argv + argc))) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return 0;
    }

    // Qt reads a copy of the arguments; the originals lose the password at once, so the process
    // list shows no password for longer than it takes to start.
    std::vector<std::string> copies(argv, argv + argc);
    std::vector<char*> qtArgv;
    for (std::string& copy : copies)
        qtArgv.push_back(copy.data());
    qtArgv.push_back(nullptr);
    int qtArgc = argc;
    tsn::scrubPasswordFromArguments(argc, argv);

    QApplication app(qtArgc, qtArgv.data());
    QApplication::setApplicationName(tsn::application::title());
    QApplication::setApplicationVersion(tsn::application::version());
    QApplication::setWindowIcon(tsn::artwork::applicationIcon());
    QApplication::setDesktopFileName(tsn::application::desktopId());
    tsn::setCommandLine(tsn::joinArguments(qtArgc, qtArgv.data()));

    auto* splash = new frmSplash([] {
        auto* main = new MDIMain;
        main->Load();
    });
    splash->show();
    return app.exec();
}
