#pragma once

#include "sql/script_dialect.h"

#include <QString>

class QWidget;

// What a query window needs from the main window that holds it. The main window implements it;
// tests may give a window a host of their own.
namespace tsn {

class Gateway;

class QueryHost {
public:
    virtual ~QueryHost() = default;

    // The "No To All" answer of a save prompt, cleared by every newly loaded query window.
    virtual bool NoToAll() const = 0;
    virtual void setNoToAll(bool value) = 0;
    // Saves this query window's script as File > Save (or Save As when saveAs is true) would;
    // true when the file was written. A cancelled dialog or a failed write gives false.
    virtual bool saveQueryWindow(QWidget* queryWindow, bool saveAs) = 0;
    // A window's file name became non-empty (true) or empty; File > Add to Favourites... follows
    // the active window's file name.
    virtual void setAddToFavouritesEnabled(bool enabled) = 0;
    // Checks exactly one of Results in Grid / Text / File (index 0, 1, 2).
    virtual void checkResultsCommand(int index) = 0;
    // Brings the trace log window to the front.
    virtual void showTraceWindow() = 0;
    // The main window's one file dialog offers the name it was last given, whichever window
    // used it.
    virtual QString dialogFileName() const = 0;
    virtual void setDialogFileName(const QString& fileName) = 0;
    // The rules of the connected server that scripts are read by; after a disconnect, those of
    // the server last connected to, and Oracle's before any login.
    virtual ScriptDialect scriptDialect() const = 0;
    // The connection the window's batches run on.
    virtual Gateway& gateway() = 0;
};

} // namespace tsn
