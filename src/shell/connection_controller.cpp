#include "shell/connection_controller.h"

#include "dbaccess/db_connection.h"
#include "dbaccess/dialect.h"
#include "dbaccess/login_command_line.h"
#include "dbaccess/secret_text.h"
#include "dbaccess/shown_service.h"
#include "platform/application.h"
#include "platform/busy_pointer.h"
#include "platform/platform.h"
#include "shell/frm_login.h"
#include "support/mod_functions.h"
#include "support/report_error.h"

#include <QLineEdit>

namespace tsn {

void showConnectionProblem(const AppError& failure)
{
    MessageRequest request;
    request.title = application::title();
    request.text = QStringLiteral("Database connection problem encountered.  Please review your "
                                  "SQLNet/Net8 service name and login credentials.");
    request.icon = MsgIcon::Exclamation;
    request.buttons = MsgButtons::Ok;
    request.details = failure.description();
    Platform::current().messages().showOverActiveWindow(request);
}

bool openShowingProblem(Gateway& gateway)
{
    const LoginOutcome outcome = gateway.open();
    if (outcome)
        showConnectionProblem(*outcome);
    return !outcome;
}

ConnectionController::ConnectionController(ConnectionHost& host, QWidget* window)
    : QObject(window), host_(host), window_(window)
{
    modDatabase::addCurrentGateway(&gateway_);
}

ConnectionController::~ConnectionController()
{
    modDatabase::removeCurrentGateway(&gateway_);
}

frmLogin* ConnectionController::loginDialog() const
{
    return login_;
}

void ConnectionController::mnuFileConnect_Click()
{
    if (!login_)
        login_ = new frmLogin(window_);
    QString line = commandLine();
    LoginPrefill prefill = splitLoginCommandLine(line);
    wipe(line);
    if (prefill.user)
        login_->txtUserId()->setText(*prefill.user);
    if (prefill.password) {
        login_->setPassword(*prefill.password);
        wipe(*prefill.password);
    }
    if (prefill.service)
        login_->txtServiceName()->setText(*prefill.service);

    login_->exec();
    // The keyboard comes back to the main window (and so to the new query window's script), also
    // where no window manager hands it back after a modal dialog.
    window_->activateWindow();
    if (!login_ || login_->Cancelled())
        return;
    // The password is copied, not shared: the dialog wipes its own as it goes, so that the next
    // Connect starts from an empty one.
    const QString typed = login_->txtPassword()->text();
    LoginRequest request{login_->txtServiceName()->text(), login_->txtUserId()->text(),
                         QString(typed.constData(), typed.size())};
    delete login_;
    login(request);
    wipe(request.password);
}

void ConnectionController::login(const LoginRequest& request)
{
    gateway_.close();
    userId_ = request.user;
    serviceName_ = request.service;
    // The gateway keeps the password sealed.
    gateway_.setLogin(serviceName_, userId_, request.password);
    host_.setPanelText(1, modFunctions::Get_Computer_Name());
    loginFinished(gateway_.open());
}

void ConnectionController::loginFinished(const LoginOutcome& outcome)
{
    if (outcome) {
        showConnectionProblem(*outcome);
        host_.setPanelText(2, QString());
        host_.setPanelText(3, QString());
        return;
    }
    host_.connectionChanged(true);
    host_.setPanelText(2, shownService(serviceName_));
    host_.setPanelText(3, userId_);
    Create_Plan_Table();
    host_.loggedIn();
}

void ConnectionController::mnuFileDisconnect_Click()
{
    host_.connectionChanged(false);
    gateway_.close();
    host_.setPanelText(2, QStringLiteral("DISCONNECTED"));
    host_.setPanelText(3, QString());
}

const Dialect* ConnectionController::dialect() const
{
    return gateway_.dialect();
}

// The table is never looked for: the creation statement goes out on every login, and the server's
// refusal (normally because the table is there already) counts as success. A server that explains
// without a table of the user's gets nothing, so nothing is written into its database.
bool ConnectionController::Create_Plan_Table()
{
    BusyPointer busy;
    try {
        const Dialect* dialect = gateway_.dialect();
        if (!dialect)
            throw AppError(kErrDataAccess, QStringLiteral("Tessellon.Connection"),
                           QStringLiteral("Operation is not allowed when the object is closed."));
        if (const std::optional<QString> statement = dialect->planTableStatement()) {
            modFunctions::Write_Trace(*statement);
            if (const WorkOutcome failure = gateway_.execute(*statement))
                throw *failure;
        }
        busy.release();
        return true;
    } catch (...) {
        busy.release();
        AppError error = currentError();
        if (error.number() == kErrRejected)
            return true;
        error.addSource("MDIMain.Create_Plan_Table");
        reportError(error);
        return false;
    }
}

} // namespace tsn
