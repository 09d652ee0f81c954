#include "shell/frm_options.h"

#include "support/form_helpers.h"
#include "support/line_breaks.h"
#include "support/options.h"
#include "support/options_file.h"
#include "support/options_store.h"
#include "support/output_mode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// A plain-text box that takes no more than a set number of characters from the user, by typing,
// pasting, dropping or input method; text set by the program is not cut. A line break counts as
// one character.
class LimitedTextEdit final : public QPlainTextEdit {
public:
    LimitedTextEdit(int maxLength, QWidget* parent) : QPlainTextEdit(parent), max_(maxLength) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        const bool breaks = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const bool inserts = !typed.isEmpty() && (typed.front().isPrint() || breaks);
        if (inserts && !isReadOnly() && room() < typed.size()) {
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        if (isReadOnly() || !source || !source->hasText())
            return;
        // CR LF would otherwise become two breaks, and count as two.
        QString text = tsn::withUnixLineBreaks(source->text());
        const qsizetype free = std::max<qsizetype>(room(), 0);
        if (text.size() > free) {
            text.truncate(free);
            if (!text.isEmpty() && text.back().isHighSurrogate())
                text.chop(1);
        }
        if (text.isEmpty())
            return;
        insertPlainText(text);
        ensureCursorVisible();
    }

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        const qsizetype free = std::max<qsizetype>(room(), 0);
        if (event->commitString().size() <= free) {
            QPlainTextEdit::inputMethodEvent(event);
            return;
        }
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(event->commitString().left(free), event->replacementStart(),
                            event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
        event->accept();
    }

private:
    // What may still go in where the selection is; negative when the program set a longer text.
    qsizetype room() const
    {
        const QTextCursor cursor = textCursor();
        const qsizetype length = document()->characterCount() - 1;
        const qsizetype selected = cursor.selectionEnd() - cursor.selectionStart();
        return max_ - (length - selected);
    }

    int max_;
};

QLabel* labelFor(QWidget* field, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(field);
    QString spoken = caption;
    if (spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    field->setAccessibleName(spoken);
    return label;
}

QCheckBox* checkBox(const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(caption);
    return box;
}

QPushButton* button(const char* name, const QString& caption)
{
    auto* push = new QPushButton(caption);
    push->setObjectName(QString::fromLatin1(name));
    push->setAccessibleName(caption);
    return push;
}

// Only exactly 1 is checked: the editor colours only then, and a stray value from a hand-edited
// file has no check state of its own.
Qt::CheckState checkState(std::int16_t value)
{
    return value == 1 ? Qt::Checked : Qt::Unchecked;
}

std::int16_t stateValue(const QCheckBox* box)
{
    return box->isChecked() ? 1 : 0;
}

} // namespace

frmOptions::frmOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setModal(true);
    setWindowTitle(tr("Options"));

    tabOptions_ = new QTabWidget;
    tabOptions_->setObjectName(QStringLiteral("tabOptions"));
    tabOptions_->addTab(buildGeneralTab(), tr("General"));
    tabOptions_->addTab(buildQueryTab(), tr("Query"));

    cmdOK_ = button("cmdOK", tr("OK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = button("cmdCancel", tr("Cancel"));
    connect(cmdOK_, &QPushButton::clicked, this, &frmOptions::accept);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmOptions::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabOptions_);
    layout->addLayout(buttons);

    adjustSize();
    load();
}

QWidget* frmOptions::buildGeneralTab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabGeneral"));

    cboResults_ = new QComboBox;
    cboResults_->setObjectName(QStringLiteral("cboResults"));
    cboResults_->setEditable(false);
    cboResults_->addItems(tsn::outputModeTexts());
    chkShowResults_ = checkBox("chkShowResults", tr("Show results"));
    chkShowPlan_ = checkBox("chkShowPlan", tr("Show execution plan"));
    txtMaxRecords_ = new QLineEdit;
    txtMaxRecords_->setObjectName(QStringLiteral("txtMaxRecords"));
    txtMaxRecords_->setMaxLength(kMaxRecordsLength);
    // Five digits with room to spare for the frame and a wide style.
    const int digits = txtMaxRecords_->fontMetrics().horizontalAdvance(QStringLiteral("00000000"));
    txtMaxRecords_->setMaximumWidth(digits + 16);
    modFunctions::digitsOnly(txtMaxRecords_);
    chkColourCode_ = checkBox("chkColourCode", tr("Colour code script keywords"));

    auto* form = new QFormLayout(page);
    form->addRow(labelFor(cboResults_, "lblResults", tr("Default Output:")), cboResults_);
    form->addRow(chkShowResults_);
    form->addRow(chkShowPlan_);
    form->addRow(labelFor(txtMaxRecords_, "lblMaxRecords", tr("Record Limit:")), txtMaxRecords_);
    form->addRow(chkColourCode_);
    return page;
}

QWidget* frmOptions::buildQueryTab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabQuery"));

    auto* text = new LimitedTextEdit(kMaxDefaultText, nullptr);
    text->setObjectName(QStringLiteral("txtDefaultText"));
    // Tab leaves the box, as in every other field of the dialog.
    text->setTabChangesFocus(true);
    txtDefaultText_ = text;

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        labelFor(txtDefaultText_, "lblDefaultText", tr("Default script for new queries:")));
    layout->addWidget(txtDefaultText_, 1);
    return page;
}

void frmOptions::load()
{
    modFunctions::Centre_Form(this);
    const tsn::OptionsRecord& options = modFunctions::Options();
    const int item = cboResults_->findText(options.OutputResults);
    cboResults_->setCurrentIndex(item < 0 ? 0 : item);
    chkShowResults_->setCheckState(checkState(options.ShowResults));
    chkShowPlan_->setCheckState(checkState(options.ShowEP));
    txtDefaultText_->setPlainText(tsn::withUnixLineBreaks(options.QueryTemplate));
    const QString limit =
        options.RecordLimit == 0 ? QString() : QString::number(options.RecordLimit);
    // A longer limit from the file shows whole rather than cut to five digits.
    txtMaxRecords_->setMaxLength(std::max<int>(kMaxRecordsLength, limit.size()));
    txtMaxRecords_->setText(limit);
    chkColourCode_->setCheckState(checkState(options.ColourCodeScript));
}

void frmOptions::accept()
{
    tsn::OptionsRecord& options = modFunctions::Options();
    options.OutputResults = cboResults_->currentText();
    options.ShowResults = stateValue(chkShowResults_);
    options.ShowEP = stateValue(chkShowPlan_);
    options.QueryTemplate = txtDefaultText_->toPlainText();
    // Only a long limit loaded from the file lets the box hold enough digits to overflow.
    options.RecordLimit = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        tsn::options_file::leadingValue(txtMaxRecords_->text()),
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    options.ColourCodeScript = stateValue(chkColourCode_);
    // The record keeps the new choices for this run whether or not the file could take them.
    const tsn::FileReplaceResult saved = modFunctions::Save_Options(options);
    if (!saved.ok)
        tsn::showSaveFailure(this, modFunctions::optionsFilePath(), saved.error);
    cancelled_ = false;
    QDialog::accept();
}

void frmOptions::reject()
{
    cancelled_ = true;
    QDialog::reject();
}

void frmOptions::showModal(QWidget* parent)
{
    frmOptions dialog(parent);
    dialog.exec();
}
