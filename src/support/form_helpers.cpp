#include "support/form_helpers.h"

#include "platform/twips.h"
#include "support/mod_functions.h"
#include "support/window_placement.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>

namespace modFunctions {
namespace {

bool isKeyboardFocus(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

void selectLineEdit(QLineEdit* box, bool keyboard)
{
    if (!keyboard) {
        box->deselect(); // keeps the caret
        return;
    }
    const QString text = box->text();
    const auto length = static_cast<int>(text.size());
    // The frame and the box's inner margins take a few pixels; erring towards "too long" only puts
    // the caret at the start, which keeps the beginning in view either way.
    constexpr int kFrameAndMargins = 8;
    const QMargins margins = box->textMargins();
    const int room =
        box->contentsRect().width() - margins.left() - margins.right() - kFrameAndMargins;
    if (box->fontMetrics().horizontalAdvance(text) > room)
        box->setSelection(length, -length); // caret at 0, so the box scrolls to the start
    else
        box->setSelection(0, length);
}

template <typename Edit> void selectTextEdit(Edit* edit, bool keyboard)
{
    QTextCursor cursor = edit->textCursor();
    if (keyboard) {
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    } else {
        cursor.clearSelection();
    }
    edit->setTextCursor(cursor);
}

// Runs before the control's own focus-in handler. QLineEdit selects all there only when nothing is
// selected yet, so ours stands; a mouse press places the caret after the focus-in, which leaves our
// empty selection empty. The event goes on, so other filters and the control still see it.
class FocusSelector final : public QObject {
public:
    FocusSelector(QWidget* window, QWidget* control) : QObject(control), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            Select_On_Focus(window_, qobject_cast<QWidget*>(watched),
                            static_cast<QFocusEvent*>(event)->reason());
        return false;
    }

private:
    QPointer<QWidget> window_;
};

class DigitsFilter final : public QObject {
public:
    explicit DigitsFilter(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl and Meta make shortcuts (select all, copy, paste); Ctrl+Alt is AltGr typing.
        const Qt::KeyboardModifiers mods = key->modifiers();
        const bool shortcut =
            (mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier);
        if (shortcut)
            return false;
        for (const QChar c : key->text()) {
            if (c.isPrint() && Digits_Only(c.unicode()) == 0)
                return true;
        }
        return false;
    }
};

} // namespace

void Centre_Form(QWidget* window)
{
    if (!window)
        return;
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Before the window is first shown the frame is not known and equals the client area.
    const QSize size = window->frameGeometry().size();
    const tsn::TwipsPosition place = tsn::centredPosition(
        tsn::twips::fromPixels(area.width(), window), tsn::twips::fromPixels(area.height(), window),
        tsn::twips::fromPixels(size.width(), window),
        tsn::twips::fromPixels(size.height(), window));
    window->move(area.left() + tsn::twips::toPixels(place.left, window),
                 area.top() + tsn::twips::toPixels(place.top, window));
}

void Select_On_Focus(QWidget* window, QWidget* control, Qt::FocusReason reason)
{
    // The control's own font is the one its text is drawn in; the window is where it lives.
    Q_UNUSED(window);
    const bool keyboard = isKeyboardFocus(reason);
    if (auto* line = qobject_cast<QLineEdit*>(control))
        selectLineEdit(line, keyboard);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        selectTextEdit(plain, keyboard);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        selectTextEdit(rich, keyboard);
}

void selectOnFocus(QWidget* window, QWidget* control)
{
    if (control)
        control->installEventFilter(new FocusSelector(window, control));
}

void digitsOnly(QLineEdit* box)
{
    if (box)
        box->installEventFilter(new DigitsFilter(box));
}

} // namespace modFunctions
