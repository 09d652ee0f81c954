// The main window's help: the Help menu's two commands and F1, all showing the one help window.
#include "shell/mdi_main.h"

#include "platform/platform.h"
#include "shell/help_topics.h"
#include "shell/help_window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTreeWidget>

using namespace tsn;

namespace {

// F1 is taken before any window sees it, so that it works in every window and dialog, also
// while a modal dialog blocks the main window (and with it any shortcut of the main window).
class HelpKey : public QObject {
public:
    explicit HelpKey(MDIMain* main) : QObject(main), main_(main) {}

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->isAutoRepeat() ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The key goes to the control that has the focus; before that it passes the window.
        QWidget* focused = qobject_cast<QWidget*>(receiver);
        if (!focused)
            focused = QApplication::focusWidget();
        if (!focused)
            focused = QApplication::activeModalWidget();
        if (!focused)
            focused = QApplication::activeWindow();
        main_->showHelpFor(focused);
        return true;
    }

private:
    MDIMain* main_;
};

} // namespace

void MDIMain::wireHelpCommands()
{
    onTriggered(Command::HelpContents, [this] { showHelpContents(); });
    onTriggered(Command::HelpSearch, [this] { showHelpSearch(); });
    qApp->installEventFilter(new HelpKey(this));
}

HelpWindow* MDIMain::helpWindow() const
{
    return help_;
}

HelpWindow* MDIMain::openHelpWindow()
{
    // F1 pressed on the warning itself must not stack another one on it.
    static bool warning = false;
    if (!help_ && !warning) {
        QString problem;
        help_ = HelpWindow::open(helpFile_, this, &problem);
        if (!help_) {
            QWidget* over = QApplication::activeModalWidget();
            warning = true;
            showWarning(over ? over : this, problem);
            warning = false;
        }
    }
    return help_;
}

void MDIMain::showHelpContents()
{
    if (HelpWindow* help = openHelpWindow()) {
        help->showContents();
        help->present();
    }
}

void MDIMain::showHelpSearch()
{
    if (HelpWindow* help = openHelpWindow()) {
        help->present();
        help->showSearch();
    }
}

void MDIMain::showHelpFor(QWidget* focused)
{
    QStringList names;
    for (QWidget* w = focused; w; w = w->parentWidget()) {
        // The left pane's tab bar stands for the tree of its selected tab.
        if (w == tabLeft_ && tabLeft_->currentIndex() >= 0) {
            const QTreeWidget* trees[] = {trvObjects_, trvDictionary_, trvQueries_};
            names << trees[qBound(0, tabLeft_->currentIndex(), 2)]->objectName();
        }
        names << w->objectName();
    }
    if (HelpWindow* help = openHelpWindow()) {
        help->showPage(help::pageFor(names));
        help->present();
    }
}
