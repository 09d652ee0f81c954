#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

// The functions of the general module that work on windows: placement, focus and key helpers, and
// the error report.
namespace modFunctions {

// Places the window in the middle of its screen. Never fails.
void Centre_Form(QWidget* window);

// Selects the control's whole text, beginning in view, when the focus came by keyboard; otherwise
// clears the selection and leaves the caret. Never fails.
void Select_On_Focus(QWidget* window, QWidget* control, Qt::FocusReason reason);
// Calls Select_On_Focus on every focus-in of the control, with that focus event's reason.
void selectOnFocus(QWidget* window, QWidget* control);

// Drops typed characters Digits_Only rejects; editing keys and pasted text are left alone.
void digitsOnly(QLineEdit* box);

// Shows the error report modally with the default pointer, then destroys it.
void Show_Error_Report(const QString& number, const QString& source, const QString& description);

} // namespace modFunctions
