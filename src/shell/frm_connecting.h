#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QPushButton;

// Stands in the login dialog's place while the connection is being made: where to, the seconds
// gone by, and Cancel. Cancel, Esc and the close box all reject it; the caller gives the login up.
// It never runs an event loop of its own: the window behind it stays live.
class frmConnecting : public QDialog {
    Q_OBJECT
public:
    // The service as it may be shown (no password in it).
    frmConnecting(const QString& shownService, QWidget* parent);

    QString connectingText() const;
    QString elapsedText() const;
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void showElapsed();

    QLabel* lblConnecting_ = nullptr;
    QLabel* lblElapsed_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QElapsedTimer clock_;
    QTimer tick_;
};
