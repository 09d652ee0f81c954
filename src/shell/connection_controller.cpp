#include "shell/connection_controller.h"

#include "dbaccess/db_connection.h"
#include "dbaccess/dialect.h"
#include "dbaccess/login_command_line.h"
#include "dbaccess/secret_text.h"
#include "dbaccess/shown_service.h"
#include "platform/application.h"
#include "platform/busy_pointer.h"
#include "platform/platform.h"
#include "shell/frm_connecting.h"
#include "shell/frm_login.h"
#include "support/mod_functions.h"
#include "support/report_error.h"

#include <QLineEdit>
#include <QTimer>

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

ConnectionController::ConnectionController(ConnectionHost& host, QWidget* window)
    : QObject(window), host_(host), window_(window)
{
    modDatabase::addCurrentGateway(&gateway_);
}

ConnectionController::~ConnectionController()
{
    endLogin();
    modDatabase::removeCurrentGateway(&gateway_);
}

frmLogin* ConnectionController::loginDialog() const
{
    return login_;
}

frmConnecting* ConnectionController::connectingBox() const
{
    return connecting_;
}

void ConnectionController::mnuFileConnect_Click()
{
    // The connecting box keeps the user from here; a call from code must not start a second.
    if (loginPending())
        return;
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
    askForLogin();
}

void ConnectionController::askForLogin()
{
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
    endLogin();
    gateway_.close();
    userId_ = request.user;
    serviceName_ = request.service;
    // The gateway keeps the password sealed, and so does the controller until the answer.
    gateway_.setLogin(serviceName_, userId_, request.password);
    typedPassword_.seal(request.password);
    host_.setPanelText(1, modFunctions::Get_Computer_Name());
    stage_ = Stage::Opening;
    request_ = gateway_.requestOpen(this, [this](const LoginOutcome& outcome) {
        request_ = {};
        loginFinished(outcome);
    });
    connecting_ = new frmConnecting(shownService(serviceName_), window_);
    connect(connecting_, &QDialog::rejected, this, &ConnectionController::giveUpLogin);
    connecting_->show();
}

void ConnectionController::loginFinished(const LoginOutcome& outcome)
{
    closeConnectingBox();
    typedPassword_.clear();
    window_->activateWindow();
    if (outcome) {
        showConnectionProblem(*outcome);
        host_.setPanelText(2, QString());
        host_.setPanelText(3, QString());
        stage_ = Stage::None;
        return;
    }
    host_.connectionChanged(true);
    host_.setPanelText(2, shownService(serviceName_));
    host_.setPanelText(3, userId_);
    stage_ = Stage::PlanTable;
    Create_Plan_Table();
}

void ConnectionController::giveUpLogin()
{
    if (stage_ != Stage::Opening)
        return;
    QString password = typedPassword_.reveal();
    endLogin();
    gateway_.close();
    host_.setPanelText(2, QString());
    host_.setPanelText(3, QString());
    if (!login_)
        login_ = new frmLogin(window_);
    login_->txtUserId()->setText(userId_);
    login_->setPassword(password);
    wipe(password);
    login_->txtServiceName()->setText(serviceName_);
    // Off the box's own Cancel, which is still on the stack.
    QTimer::singleShot(0, this, [this] {
        if (login_ && !loginPending())
            askForLogin();
    });
}

void ConnectionController::endLogin()
{
    request_.cancel();
    request_ = {};
    closeConnectingBox();
    planBusy_.reset();
    typedPassword_.clear();
    stage_ = Stage::None;
}

void ConnectionController::closeConnectingBox()
{
    if (!connecting_)
        return;
    // Its rejection is no longer a Cancel.
    connecting_->disconnect(this);
    connecting_->hide();
    connecting_->deleteLater();
}

void ConnectionController::mnuFileDisconnect_Click()
{
    endLogin();
    host_.connectionChanged(false);
    gateway_.close();
    host_.setPanelText(2, QStringLiteral("DISCONNECTED"));
    host_.setPanelText(3, QString());
}

const Dialect* ConnectionController::dialect() const
{
    return gateway_.dialect();
}

// First the server is asked whether the session sees a plan table already; only where it sees
// none does the creation statement go out, and the server's refusal then counts as success. A
// server that explains without a table of the user's gets nothing, so nothing is written into its
// database.
void ConnectionController::Create_Plan_Table()
{
    planBusy_.emplace();
    try {
        const Dialect* dialect = gateway_.dialect();
        if (!dialect)
            throw closedConnection();
        const std::optional<QString> statement = dialect->planTableStatement();
        if (!statement) {
            planBusy_.reset();
            planTableDone();
            return;
        }
        const std::optional<QString> probe = dialect->planTableProbe();
        if (!probe) {
            createPlanTable(*statement);
            return;
        }
        modFunctions::Write_Trace(*probe);
        request_ = gateway_.requestExecute(
            *probe, this, [this, statement = *statement](const WorkOutcome& missing) {
                request_ = {};
                if (missing) {
                    createPlanTable(statement);
                    return;
                }
                planBusy_.reset();
                planTableDone();
            });
    } catch (...) {
        planTableAnswered(currentError());
        planTableDone();
    }
}

void ConnectionController::createPlanTable(const QString& statement)
{
    modFunctions::Write_Trace(statement);
    request_ = gateway_.requestExecute(statement, this, [this](const WorkOutcome& failure) {
        request_ = {};
        planTableAnswered(failure);
        planTableDone();
    });
}

bool ConnectionController::planTableAnswered(const WorkOutcome& failure)
{
    planBusy_.reset();
    if (!failure || failure->number() == kErrRejected)
        return true;
    AppError error = *failure;
    error.addSource("MDIMain.Create_Plan_Table");
    reportError(error);
    return false;
}

void ConnectionController::planTableDone()
{
    stage_ = Stage::None;
    host_.loggedIn();
    showLoginWarnings();
}

// What the server warned of as the session opened (a password about to expire): said once, over
// the first query window, as information; the login itself succeeded.
void ConnectionController::showLoginWarnings()
{
    const QStringList warnings = gateway_.takeLoginWarnings();
    if (warnings.isEmpty())
        return;
    MessageRequest request;
    request.title = application::title();
    request.text = QStringLiteral("The server warned at login:\n") + warnings.join(u'\n');
    request.icon = MsgIcon::Information;
    request.buttons = MsgButtons::Ok;
    Platform::current().messages().showOverActiveWindow(request);
}

} // namespace tsn
