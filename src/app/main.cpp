// Tessellon: the splash first, then the main window, which logs in.
#include "dbaccess/login_command_line.h"
#include "platform/application.h"
#include "shell/artwork.h"
#include "shell/frm_splash.h"
#include "shell/mdi_main.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The password leaves the arguments before anything else reads them: the process list shows
    // a fixed mask, Qt gets masked copies, and the login keeps the password sealed.
    tsn::LoginArguments arguments(argc, argv);
    tsn::setProcessTitle(argc, argv, arguments.processTitle());

    QApplication app(arguments.qtArgc(), arguments.qtArgv());
    QApplication::setApplicationName(tsn::application::title());
    QApplication::setApplicationVersion(tsn::application::versionText().mid(8));
    QApplication::setWindowIcon(tsn::artwork::applicationIcon());
    arguments.storeCommandLine();

    auto* splash = new frmSplash([] {
        auto* main = new MDIMain;
        main->Load();
    });
    splash->show();
    return app.exec();
}
