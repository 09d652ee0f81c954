#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

// The start-up window. It hands over to the main window once: on the first tick of Timer1 or on
// the first key press, whichever comes first, and then closes and deletes itself.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    // `handOver` runs once, while the splash is still on the screen; the main program passes
    // "show the main window and run its load".
    explicit frmSplash(std::function<void()> handOver, QWidget* parent = nullptr);

    QLabel* Picture1() const { return artwork_; }
    QLabel* Picture2() const { return logo_; }
    QLabel* lblVersion() const { return lblVersion_; }
    QTimer* Timer1() const { return handOverTimer_; }

    // True from the moment the hand-over has begun.
    bool finished() const { return finished_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finish();

    std::function<void()> handOver_;
    bool finished_ = false;
    QLabel* artwork_;
    QLabel* logo_;
    QLabel* lblVersion_;
    QTimer* handOverTimer_;
};
