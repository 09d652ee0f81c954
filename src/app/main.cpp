// Tessellon: the splash first, then the main window, which logs in.
#include "dbaccess/connection_worker.h"
#include "dbaccess/login_command_line.h"
#include "platform/application.h"
#include "platform/program_options.h"
#include "platform/qt_platform.h"
#include "shell/frm_splash.h"
#include "shell/mdi_main.h"
#include "support/allocator_tuning.h"
#include "support/artwork.h"
#include "support/core_dumps.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    tsn::preventCoreDumps();
    tsn::tuneAllocator();
    // Answered before Qt starts, so they work without a screen.
    if (const auto answer = tsn::programOptionAnswer(QStringList(argv + 1, argv + argc))) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return 0;
    }

    // The password leaves the arguments before anything else reads them: the process list shows
    // a fixed mask, Qt gets masked copies, and the login keeps the password sealed.
    tsn::LoginArguments arguments(argc, argv);
    tsn::setProcessTitle(argc, argv, arguments.processTitle());

    QApplication app(arguments.qtArgc(), arguments.qtArgv());
    tsn::Platform::install(tsn::makeQtPlatform());
    QApplication::setApplicationName(tsn::application::title());
    QApplication::setApplicationVersion(tsn::application::version());
    QApplication::setWindowIcon(tsn::artwork::applicationIcon());
    QApplication::setDesktopFileName(tsn::application::desktopId());
    arguments.storeCommandLine();

    auto* splash = new frmSplash([] {
        auto* main = new MDIMain;
        main->Load();
    });
    splash->show();
    const int code = app.exec();
    // A driver that does not answer keeps its connection's thread; the program ends all the same,
    // without running the destructors that thread may still need. A running batch has had a
    // second already, as its window closed: two in all.
    if (!tsn::ConnectionWorker::waitForEnded(std::chrono::seconds(1))) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
