#include "query/frm_query.h"

#include "platform/application.h"
#include "platform/busy_pointer.h"
#include "platform/platform.h"
#include "platform/twips.h"
#include "query/batch_run.h"
#include "query/flex_grid.h"
#include "query/layout_now.h"
#include "query/option_strip.h"
#include "query/query_host.h"
#include "query/query_layout.h"
#include "query/query_splitter.h"
#include "query/query_status_bar.h"
#include "query/result_text_view.h"
#include "query/results_pane.h"
#include "support/app_error.h"
#include "support/form_helpers.h"
#include "support/frm_save_prompt.h"
#include "support/options.h"
#include "support/output_mode.h"
#include "support/report_error.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>
#include <optional>
#include <utility>

namespace ql = tsn::querylayout;

namespace {

// The layout rules count in the outer measures of a sizeable child window. This widget is only the
// client area, so the frame is added back as the system's own: 60 twips of border on each side,
// and below the results pane 690 twips for status bar and frame. The height fed to the rules is
// the client height less the real status bar plus those 690, so the results pane always ends
// exactly at the top of the status bar, whatever frame the MDI area draws around us.
constexpr float kSideFrames = 120;
// The window's designed outer height: the height it opens with, outside maximised.
constexpr float kDesignHeight = 6000;

// The output-mode menu check rule: the index of the command that matches, -1 for none.
int outputModeCommand(const QString& mode)
{
    const std::optional<tsn::OutputMode> known = tsn::outputModeOf(mode);
    return known ? tsn::outputModeIndex(*known) : -1;
}

} // namespace

frmQuery::frmQuery(tsn::QueryHost& host, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(QStringLiteral("frmQuery"));
    buildControls();
    load();
}

frmQuery::~frmQuery() = default;

void frmQuery::buildControls()
{
    optionStrip_ = new tsn::OptionStrip(this);
    chkShowResults_ = optionStrip_->chkShowResults();
    chkShowPlan_ = optionStrip_->chkShowPlan();
    cboResults_ = optionStrip_->cboResults();
    txtMaxRecords_ = optionStrip_->txtMaxRecords();
    connect(txtMaxRecords_, &QLineEdit::textChanged, this, &frmQuery::maxRecordsEdited);
    connect(chkShowResults_, &QCheckBox::clicked, this, &frmQuery::chkShowResults_Click);
    connect(chkShowPlan_, &QCheckBox::clicked, this, &frmQuery::chkShowPlan_Click);

    // The editor pane. Only the user's own edits count as changes.
    scriptPane_ = new tsn::ScriptPane([this] { return host_.scriptDialect(); }, this);
    connect(scriptPane_, &tsn::ScriptPane::userEdited, this, [this] { unSavedChanges_ = true; });
    statusBar1_ = new tsn::QueryStatusBar(this);
    connect(scriptPane_, &tsn::ScriptPane::caretMoved, this, &frmQuery::showCaretPlace);
    showCaretPlace();
    // The results pane, which batches report to.
    resultsPane_ = new tsn::ResultsPane(host_, *statusBar1_, this);
    connect(resultsPane_, &tsn::ResultsPane::finished, this, &frmQuery::batchEnded);
    splitter_ = new tsn::QuerySplitter(scriptPane_, resultsPane_, this);

    // Top to bottom: the option strip, the panes' column with the margins of the window's rules
    // either side, the status bar. The rules' sizes and limits are the splitter's.
    const ql::Horizontal column = ql::layoutHorizontal(kSideFrames);
    auto* panes = new QHBoxLayout;
    panes->setContentsMargins(tsn::twips::toPixels(column.left, this), 0,
                              tsn::twips::toPixels(-column.left - column.width, this), 0);
    panes->addWidget(splitter_);
    auto* window = new QVBoxLayout(this);
    window->setSizeConstraint(QLayout::SetNoConstraint);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(optionStrip_);
    window->addLayout(panes, 1);
    window->addWidget(statusBar1_);
    statusBar1_->setFixedHeight(statusBarPixels());

    // Form_KeyDown sees every key before the control that has the focus.
    for (QWidget* control : std::initializer_list<QWidget*>{
             txtSQL(), cboResults_, chkShowResults_, chkShowPlan_, txtMaxRecords_, grdResults(),
             grdEP(), txtResults(), txtMessage(), lvwStats(), TabStrip1()})
        control->installEventFilter(this);
}

void frmQuery::load()
{
    tsn::BusyPointer busy;
    setMinimumWidth(tsn::twips::toPixels(ql::kMinWindowWidth - kSideFrames, this));
    resize(sizeHint());
    // A new window lets every window ask again.
    host_.setNoToAll(false);
    Form_Resize();
    // No record limit and empty result panes until the options say otherwise.
    setMaxRecords(0);
    Reset();
    // "Grid", with what its handler shows, before the options choose the window's own mode.
    {
        const QSignalBlocker quiet(cboResults_);
        cboResults_->setCurrentIndex(0);
    }
    cboResults_Click();
    connect(cboResults_, &QComboBox::currentIndexChanged, this, &frmQuery::cboResults_Click);
    // The runner holds the text modes' accumulator.
    runner_ = std::make_unique<tsn::BatchRun>(*resultsPane_, host_.gateway());
    // The window is built; the options follow with the default pointer.
    busy.release();
    applyOptions();
}

void frmQuery::applyOptions()
{
    const tsn::OptionsRecord options = modFunctions::Options();
    // Each step on its own: a failure falls back to "Grid" and the load goes on.
    const auto step = [this](auto&& body) {
        try {
            body();
        } catch (...) {
            cboResults_->setCurrentIndex(0);
        }
    };
    const auto checkState = [](std::int16_t value) {
        if (value != 0 && value != 1)
            throw tsn::AppError(380, QStringLiteral("frmQuery"),
                                QStringLiteral("Invalid property value"));
        return value == 1;
    };
    step([&] {
        const int at = cboResults_->findText(options.OutputResults, Qt::MatchExactly);
        if (at < 0)
            throw tsn::AppError(383, QStringLiteral("frmQuery"),
                                QStringLiteral("'Text' property is read-only"));
        cboResults_->setCurrentIndex(at);
    });
    step([&] {
        chkShowResults_->setChecked(checkState(options.ShowResults));
        chkShowResults_Click();
    });
    step([&] {
        chkShowPlan_->setChecked(checkState(options.ShowEP));
        chkShowPlan_Click();
    });
    step([&] { txtMaxRecords_->setText(QString::number(options.RecordLimit)); });
    step([&] {
        {
            const QSignalBlocker quiet(TabStrip1());
            TabStrip1()->setCurrentIndex(0);
        }
        TabStrip1_Click();
    });
    // The template is kept as the script it gives, without the line break that ends a script's
    // file: an empty template gives an empty script with the caret on line 1, and a template that
    // should leave the caret on a line of its own ends with a line break.
    step([&] { setScriptText(options.QueryTemplate); });
    step([&] {
        txtSQL()->setFocus(Qt::OtherFocusReason);
        txtSQL()->selectAll();
    });
    showCaretPlace();
}

void frmQuery::setFileName(const QString& value)
{
    fileName_ = value;
    if (!value.isEmpty()) {
        setWindowTitle(QStringLiteral("Query - ") + value);
        host_.setAddToFavouritesEnabled(true);
    } else {
        host_.setAddToFavouritesEnabled(false);
    }
}

void frmQuery::setMaxRecords(long value)
{
    maxRecords_ = value;
    setPanelText(3, value != 0 ? QString::number(value) + QStringLiteral(" Record Restriction  ")
                               : QStringLiteral("No Record Restriction  "));
}

void frmQuery::maxRecordsEdited()
{
    // The value of the leading digits. The limit is a signed 32-bit number and nothing says
    // what a longer one means; we hold it at 2147483647 rather than wrap or fail, which as a
    // record limit means what the user typed.
    constexpr long long kMax = std::numeric_limits<std::int32_t>::max();
    long long value = 0;
    for (const QChar ch : txtMaxRecords_->text()) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            break;
        value = qMin(kMax, value * 10 + (ch.unicode() - '0'));
    }
    setMaxRecords(static_cast<long>(value));
}

QString frmQuery::scriptText() const
{
    return scriptPane_->scriptText();
}

int frmQuery::scriptEnd() const
{
    return scriptPane_->scriptEnd();
}

void frmQuery::finishScriptColouring()
{
    scriptPane_->finishColouring();
}

bool frmQuery::scriptColouringPending() const
{
    return scriptPane_->colouringPending();
}

void frmQuery::setScriptText(const QString& text)
{
    scriptPane_->setScriptText(text);
}

void frmQuery::Clear_Window()
{
    scriptPane_->clear();
}

void frmQuery::txtSQL_Change()
{
    // Whatever the rebuild does to the document is the program's edit.
    scriptPane_->rebuild();
}

void frmQuery::Reset()
{
    resultsPane_->Reset();
}

bool frmQuery::BatchHasErrors() const
{
    return resultsPane_->BatchHasErrors();
}

void frmQuery::setBatchHasErrors(bool value)
{
    resultsPane_->setBatchHasErrors(value);
}

const frmQuery::QueryStatistics& frmQuery::QueryStats() const
{
    return resultsPane_->QueryStats();
}

void frmQuery::Load_Recordset_Into_Grid(tsn::Recordset* rs, tsn::FlexGrid* grid, bool saveStats)
{
    resultsPane_->Load_Recordset_Into_Grid(rs, grid, saveStats);
}

QString frmQuery::selectedTabKey() const
{
    return resultsPane_->selectedTabKey();
}

void frmQuery::selectTab(const QString& key)
{
    resultsPane_->selectTab(key);
}

void frmQuery::TabStrip1_Click()
{
    resultsPane_->TabStrip1_Click();
}

void frmQuery::chkShowResults_Click()
{
    resultsPane_->showResultsChecked(chkShowResults_->isChecked());
}

void frmQuery::chkShowPlan_Click()
{
    resultsPane_->showPlanChecked(chkShowPlan_->isChecked());
}

void frmQuery::cboResults_Click()
{
    tsn::reportFailures("frmQuery.cboResults_Click", [&] {
        resultsPane_->setOutputMode(cboResults_->currentText());
        const int command = outputModeCommand(cboResults_->currentText());
        if (command >= 0)
            host_.checkResultsCommand(command);
        Reset();
    });
}

void frmQuery::activated()
{
    const int command = outputModeCommand(cboResults_->currentText());
    if (command >= 0)
        host_.checkResultsCommand(command);
    txtSQL()->setFocus(Qt::OtherFocusReason);
    txtSQL()->moveCursor(QTextCursor::End);
    txtSQL_Change();
    showCaretPlace();
}

void frmQuery::showCaretPlace()
{
    statusBar1_->caretPanel()->setText(scriptPane_->caretPlace());
}

QString frmQuery::panelText(int panel) const
{
    return statusBar1_->panelText(panel);
}

void frmQuery::setPanelText(int panel, const QString& text)
{
    statusBar1_->setPanelText(panel, text);
}

QString frmQuery::panelText(const QString& key) const
{
    return statusBar1_->panelText(key);
}

void frmQuery::setPanelText(const QString& key, const QString& text)
{
    statusBar1_->setPanelText(key, text);
}

QStatusBar* frmQuery::StatusBar1() const
{
    return statusBar1_;
}

QLabel* frmQuery::runningPanel() const
{
    return statusBar1_->runningPanel();
}

QLabel* frmQuery::caretPanel() const
{
    return statusBar1_->caretPanel();
}

QSize frmQuery::minimumSizeHint() const
{
    return {};
}

QSize frmQuery::sizeHint() const
{
    return QSize(tsn::twips::toPixels(ql::kInitialWindowWidth - kSideFrames, this),
                 tsn::twips::toPixels(kDesignHeight - ql::kBelowResultsPane, this) +
                     statusBarPixels());
}

int frmQuery::statusBarPixels() const
{
    return qMax(tsn::twips::toPixels(ql::kStatusBarHeight, this), statusBar1_->sizeHint().height());
}

float frmQuery::layoutWidth() const
{
    return float(tsn::twips::fromPixels(width(), this)) + kSideFrames;
}

float frmQuery::layoutHeight() const
{
    return float(tsn::twips::fromPixels(height() - statusBarPixels(), this)) +
           ql::kBelowResultsPane;
}

void frmQuery::Form_Resize()
{
    if (layingOut_)
        return;
    const QScopedValueRollback<bool> busy(layingOut_, true);
    if (layoutWidth() < ql::kMinWindowWidth)
        resize(tsn::twips::toPixels(ql::formWidth(layoutWidth()) - kSideFrames, this), height());
    Layout_Horizontal();
    float y = splitter_->top();
    Layout_Vertical(y);
}

void frmQuery::Layout_Horizontal()
{
    tsn::layoutNow(this);
    tsn::layoutNow(optionStrip_);
}

void frmQuery::Layout_Vertical(float& y)
{
    splitter_->layOut(y, layoutWidth(), layoutHeight());
}

float frmQuery::splitterTop() const
{
    return splitter_->top();
}

bool frmQuery::isDragging() const
{
    return splitter_->isDragging();
}

QWidget* frmQuery::imgSplitterVertical() const
{
    return splitter_->hitArea();
}

QWidget* frmQuery::picSplitterVertical() const
{
    return splitter_->dragBar();
}

QLabel* frmQuery::Label1() const
{
    return optionStrip_->Label1();
}

bool frmQuery::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers shift =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_F12 && shift == Qt::ControlModifier)
        Clear_Window();
    else if (key == Qt::Key_F8 && shift == (Qt::ControlModifier | Qt::ShiftModifier))
        host_.showTraceWindow();
    else if (key == Qt::Key_Escape && shift == Qt::NoModifier && isRunning()) {
        Cancel_Queries();
        return true;
    }
    return false;
}

bool frmQuery::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The key goes on to the control unless it stopped a batch.
        return Form_KeyDown(key->key(), key->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

void frmQuery::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

frmQuery::CloseAnswer frmQuery::Query_Unload(CloseReason reason)
{
    discardOnClose_ = false;
    if (host_.NoToAll() || !unSavedChanges_)
        return CloseAnswer::Close;
    const QString name = fileName_.isEmpty() ? windowTitle() : fileName_;
    int answer = frmSavePrompt::Cancel;
    if (reason == CloseReason::OwnCloseBox) {
        tsn::MessageRequest request;
        request.text = QStringLiteral("The query '") + name +
                       QStringLiteral("' has unsaved changes.") + QStringLiteral("\r\n") +
                       QStringLiteral("Do you wish to save the changes ?");
        request.title = tsn::application::title();
        request.icon = tsn::MsgIcon::Exclamation;
        request.buttons = tsn::MsgButtons::YesNoCancel;
        answer = static_cast<int>(tsn::Platform::current().messages().show(this, request));
    } else {
        answer = frmSavePrompt::ask(this, QStringLiteral("The query '") + name +
                                              QStringLiteral("' has unsaved changes.  "));
    }
    switch (answer) {
    case frmSavePrompt::Yes:
        // A save that was cancelled or failed keeps the window and its script.
        if (!host_.saveQueryWindow(this, fileName_.isEmpty()))
            return CloseAnswer::Cancel;
        unSavedChanges_ = false;
        return CloseAnswer::Close;
    case frmSavePrompt::No:
        discardOnClose_ = true;
        return CloseAnswer::Close;
    case frmSavePrompt::NoToAll:
        host_.setNoToAll(true);
        return CloseAnswer::Close;
    default:
        // Cancel, and any answer we do not know, keeps the window.
        return CloseAnswer::Cancel;
    }
}

void frmQuery::closeEvent(QCloseEvent* event)
{
    const CloseReason reason = std::exchange(closeReason_, CloseReason::OwnCloseBox);
    if (!std::exchange(answered_, false) && Query_Unload(reason) == CloseAnswer::Cancel) {
        event->ignore();
        return;
    }
    if (discardOnClose_)
        unSavedChanges_ = false;
    event->accept();
    // The answer comes first; then the batch is stopped before the window goes.
    Stop_Queries();
    unload();
}

void frmQuery::unload()
{
    runner_.reset();
}
