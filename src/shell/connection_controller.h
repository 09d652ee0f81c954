#pragma once

#include "dbaccess/gateway.h"
#include "dbaccess/secret_text.h"
#include "platform/busy_pointer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;
class frmConnecting;
class frmLogin;

namespace tsn {

class Dialect;

// What the connection needs from the main window.
class ConnectionHost {
public:
    virtual ~ConnectionHost() = default;
    virtual void setPanelText(int panel, const QString& text) = 0;
    // Connect is enabled while not connected, Disconnect while connected.
    virtual void connectionChanged(bool connected) = 0;
    // A login succeeded and the plan table has been seen to: the window opens its first query
    // window and fills its trees.
    virtual void loggedIn() = 0;
};

// The values a login is asked with.
struct LoginRequest {
    QString service;
    QString user;
    QString password;
};

// Shows the connection problem message over the active window, with the failure's description
// (which holds no password) as its details.
void showConnectionProblem(const AppError& failure);

// The main window's connection: File > Connect... with the login dialog, the plan table at every
// login, File > Disconnect. It owns the gateway, which is the application's current one while
// the controller lives. Nothing here waits on a driver: the login and the plan table are
// requests whose answers come back later, while the window stays live.
class ConnectionController : public QObject {
    Q_OBJECT
public:
    ConnectionController(ConnectionHost& host, QWidget* window);
    ~ConnectionController() override;

    // Shows the login dialog, filled from the command line, and logs in with what it gives.
    void mnuFileConnect_Click();
    void mnuFileDisconnect_Click();
    // Closes what was open and starts the login with the request's values, showing the
    // connecting box; returns at once. The status bar, the commands and the window follow the
    // answer. Cancel in the box gives the login up and brings the dialog back with the values.
    void login(const LoginRequest& request);
    // From OK until the login has failed, been given up, or succeeded with its plan table seen
    // to and the window prepared.
    bool loginPending() const { return stage_ != Stage::None; }

    bool Connected() const { return gateway_.isOpen(); }
    // A batch has the connection.
    bool busy() const { return gateway_.inUse(); }
    // The connected server's dialect, nullptr when none.
    const Dialect* dialect() const;
    Gateway& gateway() { return gateway_; }
    frmLogin* loginDialog() const;
    // The box shown while the connection is being made; nullptr otherwise.
    frmConnecting* connectingBox() const;

private:
    enum class Stage { None, Opening, PlanTable };

    // Shows the dialog and, on OK, logs in with what it gives.
    void askForLogin();
    void loginFinished(const LoginOutcome& outcome);
    // Cancel in the connecting box: the late answer is dropped and its connection closed.
    void giveUpLogin();
    // The plan table the execution plan is explained into, made sure of at every login; the
    // window is prepared once the server has answered.
    void Create_Plan_Table();
    // The answer's meaning: true when the table is there now or was refused, which is how an
    // existing one answers; any other failure is reported.
    // Sends the creation statement where no plan table is visible.
    void createPlanTable(const QString& statement);
    bool planTableAnswered(const WorkOutcome& failure);
    void planTableDone();
    void showLoginWarnings();
    void closeConnectingBox();
    // Drops whatever the login has pending: the request, the box, the busy pointer, the password.
    void endLogin();

    ConnectionHost& host_;
    QWidget* window_;
    Gateway gateway_;
    QPointer<frmLogin> login_;
    QPointer<frmConnecting> connecting_;
    Stage stage_ = Stage::None;
    DbRequest request_;
    std::optional<BusyPointer> planBusy_;
    // What was typed, for the dialog when the login is given up.
    SealedText typedPassword_;
    // The login under way, for the status bar once it has succeeded.
    QString userId_;
    QString serviceName_;
};

} // namespace tsn
