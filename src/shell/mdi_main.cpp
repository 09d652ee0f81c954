#include "shell/mdi_main.h"

#include "browser/dictionary_tree.h"
#include "browser/schema_tree.h"
#include "dbaccess/frm_login.h"
#include "dbaccess/gateway.h"
#include "dbaccess/login_command_line.h"
#include "dbaccess/report_error.h"
#include "dbaccess/secret_text.h"
#include "platform/application.h"
#include "platform/twips.h"
#include "query/frm_query.h"
#include "shell/command_table.h"
#include "shell/frm_about.h"
#include "shell/frm_options.h"
#include "shell/frm_trace.h"
#include "shell/help_topics.h"
#include "shell/left_pane_geometry.h"
#include "shell/unload_all_forms.h"
#include "support/artwork.h"
#include "support/form_helpers.h"
#include "support/mod_functions.h"
#include "support/options.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace tsn;

MDIMain::MDIMain()
{
    setObjectName(QStringLiteral("MDIMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(artwork::applicationIcon());
    helpFile_ = help::collectionFile(application::dataFolder());
    buildMenus();
    buildToolbar();
    buildStatusBar();
    buildLeftPane();
    favourites_ =
        new tsn::FavouritesCommands(*this, trvQueries_, action(QStringLiteral("mnuPopup2"))->menu(),
                                    action(QStringLiteral("mnuPopup2OpenQuery")), this);
    wireCommands();
}

MDIMain::~MDIMain() = default;

void MDIMain::buildMenus()
{
    QMenu* current = nullptr;
    for (const MenuEntry& entry : menuBarEntries()) {
        if (entry.isMenu) {
            current = menuBar()->addMenu(QString::fromUtf8(entry.caption));
            current->setObjectName(QString::fromUtf8(entry.name));
            actions_[current->objectName()] = current->menuAction();
            continue;
        }
        if (!entry.name) {
            current->addSeparator();
            continue;
        }
        QAction* item = current->addAction(QString::fromUtf8(entry.caption));
        item->setObjectName(QString::fromUtf8(entry.name));
        if (*entry.shortcut)
            item->setShortcut(QKeySequence(QString::fromUtf8(entry.shortcut)));
        actions_[item->objectName()] = item;
    }
    action(QStringLiteral("mnuFileDisconnect"))->setEnabled(false);
    // Enabled while the active query window runs a batch.
    action(QStringLiteral("mnuQueryCancel"))->setEnabled(false);
    // Enabled while the active query window has a file name.
    action(QStringLiteral("mnuFileAddFav"))->setEnabled(false);

    // The left pane's context menus never show in the menu bar.
    auto* popup1 = new QMenu(this);
    popup1->setObjectName(QStringLiteral("mnuPopup1"));
    popup1->addAction(tr("Open"))->setObjectName(QStringLiteral("mnuPopup1Open"));
    auto* popup2 = new QMenu(this);
    popup2->setObjectName(QStringLiteral("mnuPopup2"));
    popup2->addAction(tr("Open Query"))->setObjectName(QStringLiteral("mnuPopup2OpenQuery"));
    for (QMenu* popup : {popup1, popup2}) {
        actions_[popup->objectName()] = popup->menuAction();
        const QList<QAction*> items = popup->actions();
        actions_[items.front()->objectName()] = items.front();
    }
}

void MDIMain::buildToolbar()
{
    toolbar_ = addToolBar(tr("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("Toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(16, 16));
    for (const ToolbarEntry& entry : toolbarEntries()) {
        const QString key = QString::fromUtf8(entry.key);
        const QString tooltip = QString::fromUtf8(entry.tooltip);
        auto* button =
            new QAction(artwork::toolbarIcon(QString::fromUtf8(entry.image)), tooltip, this);
        button->setObjectName(key);
        button->setToolTip(tooltip);
        actions_[key] = button;
        if (key == QLatin1String("browser")) {
            button->setCheckable(true);
            button->setChecked(true);
        }
        if (key == QLatin1String("stop"))
            button->setEnabled(false);
        toolbar_->addAction(button);
        if (key == QLatin1String("new")) {
            auto* dropDown = new QMenu(this);
            QAction* blank = dropDown->addAction(QString::fromUtf8(kBlankQueryWindowCaption));
            blank->setObjectName(QString::fromUtf8(kBlankQueryWindowKey));
            actions_[blank->objectName()] = blank;
            button->setMenu(dropDown);
            if (auto* tool = qobject_cast<QToolButton*>(toolbar_->widgetForAction(button)))
                tool->setPopupMode(QToolButton::MenuButtonPopup);
            connect(dropDown, &QMenu::triggered, this, [this](QAction* chosen) {
                if (chosen->objectName() == QLatin1String(kBlankQueryWindowKey))
                    New_Query();
            });
        }
        if (QWidget* tool = toolbar_->widgetForAction(button))
            tool->setAccessibleName(tooltip);
        connect(button, &QAction::triggered, this, [this, key] { Toolbar_ButtonClick(key); });
    }
}

void MDIMain::buildStatusBar()
{
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(twips::toPixels(1440, this));
        // A screen reader reads the panel's text as its name; what the text is goes beside it.
        const char* const meanings[] = {"Computer", "Service", "User", ""};
        panel->setAccessibleDescription(tr(meanings[i]));
        bar->addPermanentWidget(panel, i == 0 ? 3 : 1);
        panels_[i] = panel;
    }
    setStatusBar(bar);
}

void MDIMain::buildLeftPane()
{
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    buildBrowserPane(central);

    mdiArea_ = new QMdiArea(central);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (auto* query = sub ? qobject_cast<frmQuery*>(sub->widget()) : nullptr) {
            followActiveFileName();
            query->activated();
        }
        updateStopCommands();
    });

    row->addWidget(picLeft_);
    row->addWidget(picVBar_);
    row->addWidget(mdiArea_, 1);
    setCentralWidget(central);
}

void MDIMain::wireCommands()
{
    auto on = [this](const char* name, auto slot) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    on("mnuFileConnect", [this] { mnuFileConnect_Click(); });
    on("mnuFileDisconnect", [this] { mnuFileDisconnect_Click(); });
    on("mnuFileNew", [this] { New_Query(); });
    on("mnuFileOpen", [this] { Open_Query(); });
    on("mnuFileClose", [this] { Close_Query(); });
    on("mnuFileSave", [this] { Save_File(false); });
    on("mnuFileSaveAs", [this] { Save_File(true); });
    on("mnuFileSaveAll", [this] { Save_All(); });
    on("mnuFilePrint", [this] { Print_Query(); });
    on("mnuWindowNewWindow", [this] { New_Query(); });
    on("mnuFileExit", [this] { close(); });
    on("mnuFileAddFav", [this] { favourites_->Add_To_Favourites(); });
    on("mnuViewOptions", [this] { frmOptions::showModal(this); });
    on("mnuHelpAbout", [this] { frmAbout::showModal(this); });
    wireQueryCommands();
    wireBrowserCommands();
    wireHelpCommands();
}

QAction* MDIMain::action(const QString& name) const
{
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QString MDIMain::panelText(int panel) const
{
    return panels_[panel - 1]->text();
}

void MDIMain::setPanelText(int panel, const QString& text)
{
    panels_[panel - 1]->setText(text);
}

bool MDIMain::Connected() const
{
    return modDatabase::isOpen();
}

void MDIMain::Load()
{
    trace_ = modFunctions::Load_Trace_Window();
    setWindowTitle(application::productName());
    modFunctions::Centre_Form(this);
    Initialise_Form();
    show();
    mnuFileConnect_Click();
}

void MDIMain::Initialise_Form()
{
    reportFailures("MDIMain.Initialise_Form", [this] {
        helpFile_ = help::collectionFile(application::dataFolder());
        optionsFile_ = application::settingsFolder() + QStringLiteral("/Options.DAT");
        modFunctions::setOptionsFilePath(optionsFile_);
        tabLeft_->move(0, 0);
        setWindowState(windowState() | Qt::WindowMaximized);
        MDIForm_Resize();
        tabLeft_->setCurrentIndex(0);
        modFunctions::Load_Options();
        Show_Browser(true);
    });
}

void MDIMain::MDIForm_Resize()
{
    const double outer = twips::fromPixels(frameGeometry().height(), this);
    const double top = twips::fromPixels(tabLeft_->y(), this);
    const double pane = twips::fromPixels(picLeft_->height(), this);
    const double height = left_pane::tabHeight(outer, top, pane);
    if (height >= 0)
        tabLeft_->resize(tabLeft_->width(), twips::toPixels(height, this));
}

void MDIMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    MDIForm_Resize();
}

void MDIMain::Toolbar_ButtonClick(const QString& key)
{
    if (key == QLatin1String("new"))
        New_Query();
    else if (key == QLatin1String("open"))
        Open_Query();
    else if (key == QLatin1String("save"))
        Save_File(false);
    else if (key == QLatin1String("run"))
        Execute();
    else if (key == QLatin1String("stop"))
        Cancel_Query();
    else if (key == QLatin1String("cut"))
        Cut();
    else if (key == QLatin1String("copy"))
        Copy();
    else if (key == QLatin1String("paste"))
        Paste();
    else if (key == QLatin1String("clear"))
        Clear_Window();
    else if (key == QLatin1String("undo"))
        Undo();
    else if (key == QLatin1String("browser"))
        Show_Browser(action(key)->isChecked());
}

void MDIMain::mnuFileConnect_Click()
{
    if (!login_)
        login_ = new frmLogin(this);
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
    activateWindow();
    if (!login_ || login_->Cancelled())
        return;

    modDatabase::Close_Connection();
    userId_ = login_->txtUserId()->text();
    serviceName_ = login_->txtServiceName()->text();
    // The gateway keeps the password sealed; the dialog's copy goes with the dialog, so that
    // the next Connect starts from an empty one.
    modDatabase::Set_Connection_String(serviceName_, userId_, login_->txtPassword()->text());
    delete login_;

    setPanelText(1, modFunctions::Get_Computer_Name());
    if (!modDatabase::Open_Connection()) {
        setPanelText(2, QString());
        setPanelText(3, QString());
        return;
    }
    action(QStringLiteral("mnuFileDisconnect"))->setEnabled(true);
    action(QStringLiteral("mnuFileConnect"))->setEnabled(false);
    setPanelText(2, serviceName_);
    setPanelText(3, userId_);
    Create_Plan_Table();
    New_Query();
    Initialise_Schema_Tree();
    Initialise_Query_Tree();
}

void MDIMain::mnuFileDisconnect_Click()
{
    action(QStringLiteral("mnuFileDisconnect"))->setEnabled(false);
    action(QStringLiteral("mnuFileConnect"))->setEnabled(true);
    modDatabase::Close_Connection();
    setPanelText(2, QStringLiteral("DISCONNECTED"));
    setPanelText(3, QString());
}

void MDIMain::Initialise_Query_Tree()
{
    favourites_->Initialise_Query_Tree();
}

void MDIMain::closeEvent(QCloseEvent* event)
{
    // Every query window is asked before any closes: a Cancel (a Yes whose save fails is one)
    // leaves all of them open with what they hold. No To All holds for this closing only.
    closingWindows_ = true;
    const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList();
    bool cancelled = false;
    for (QMdiSubWindow* sub : subs) {
        auto* query = qobject_cast<frmQuery*>(sub->widget());
        if (query &&
            query->Query_Unload(frmQuery::CloseReason::Other) == frmQuery::CloseAnswer::Cancel) {
            cancelled = true;
            break;
        }
    }
    if (!cancelled) {
        for (QMdiSubWindow* sub : subs) {
            if (auto* query = qobject_cast<frmQuery*>(sub->widget()))
                query->closeAsAnswered();
            if (!sub->close()) {
                cancelled = true;
                break;
            }
        }
    }
    closingWindows_ = false;
    noToAll_ = false;
    if (cancelled) {
        event->ignore();
        return;
    }
    event->accept();
    modFunctions::Unload_All_Forms(this);
}
