// Edit > Find..., Find Next, Find Previous and Replace...: the find window searches the active
// query window's script.
#include "shell/mdi_main.h"

#include "editor/frm_find.h"
#include "query/frm_query.h"

#include <QPlainTextEdit>
#include <QTextCursor>

using namespace tsn;

namespace {

// The selection offered as the text to find: a part of one line.
QString selectionToFind(const frmQuery* query)
{
    const QString selected = query->txtSQL()->textCursor().selectedText();
    return selected.contains(QChar::ParagraphSeparator) ? QString() : selected;
}

} // namespace

frmFind* MDIMain::findDialog() const
{
    return find_;
}

frmFind* MDIMain::openFindWindow()
{
    if (!find_)
        find_ = new frmFind(this, [this]() -> QPlainTextEdit* {
            frmQuery* query = activeQueryWindow();
            return query ? query->txtSQL() : nullptr;
        });
    return find_;
}

void MDIMain::Find()
{
    if (const frmQuery* query = activeQueryWindow())
        openFindWindow()->showFind(selectionToFind(query));
}

void MDIMain::Replace()
{
    if (const frmQuery* query = activeQueryWindow())
        openFindWindow()->showReplace(selectionToFind(query));
}

void MDIMain::Find_Next()
{
    findAgain(false);
}

void MDIMain::Find_Previous()
{
    findAgain(true);
}

void MDIMain::findAgain(bool backward)
{
    if (!activeQueryWindow())
        return;
    if (!find_ || find_->searchText().isEmpty())
        Find();
    else
        find_->findNext(backward);
}
