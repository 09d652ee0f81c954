#pragma once

#include <QString>
#include <Qt>

class QLineEdit;
class QWidget;

// The general module every window shares: file reading, window placement, focus and key helpers,
// the computer's name, the trace log and the error report.
namespace modFunctions {

struct ReadResult {
    QString content;
    bool ok = false;
    // The platform's description of the failure; empty on success.
    QString error;
};

// The whole file: UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped), Windows-1252
// otherwise. Line breaks come back as they are stored.
ReadResult Read_File(const QString& path);

// Places the window in the middle of its screen. Never fails.
void Centre_Form(QWidget* window);

// Selects the control's whole text, beginning in view, when the focus came by keyboard; otherwise
// clears the selection and leaves the caret. Never fails.
void Select_On_Focus(QWidget* window, QWidget* control, Qt::FocusReason reason);
// Calls Select_On_Focus on every focus-in of the control, with that focus event's reason.
void selectOnFocus(QWidget* window, QWidget* control);

// The key code to use instead of the typed one: backspace and the digits pass, anything else is 0.
ushort Digits_Only(ushort code);
// Drops typed characters Digits_Only rejects; editing keys and pasted text are left alone.
void digitsOnly(QLineEdit* box);

// The local computer's name, at most 31 characters; empty when the system gives none.
QString Get_Computer_Name();

// Adds an entry at the top of the run's trace log. Never fails.
void Write_Trace(const QString& text);

// Shows the error report modally with the default pointer, then destroys it.
void Show_Error_Report(const QString& number, const QString& source, const QString& description);

} // namespace modFunctions
