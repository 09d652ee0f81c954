#include "shell/command_table.h"

#include <array>

namespace tsn {
namespace {

constexpr MenuEntry kSeparator{nullptr, "", "", false};

constexpr std::array kMenuBar{
    MenuEntry{"mnuFile", "&File", "", true},
    MenuEntry{"mnuFileConnect", "&Connect...", "", false},
    MenuEntry{"mnuFileDisconnect", "&Disconnect", "", false},
    kSeparator,
    MenuEntry{"mnuFileNew", "&New", "Ctrl+N", false},
    MenuEntry{"mnuFileOpen", "&Open", "Ctrl+O", false},
    MenuEntry{"mnuFileClose", "&Close", "", false},
    kSeparator,
    MenuEntry{"mnuFileSave", "&Save", "Ctrl+S", false},
    MenuEntry{"mnuFileSaveAs", "Save &As...", "", false},
    MenuEntry{"mnuFileSaveAll", "Save A&ll", "", false},
    kSeparator,
    MenuEntry{"mnuFileAddFav", "Add to Favourites...", "", false},
    kSeparator,
    MenuEntry{"mnuFilePrint", "&Print...", "Ctrl+P", false},
    kSeparator,
    MenuEntry{"mnuFileExit", "E&xit", "", false},
    MenuEntry{"mnuEdit", "&Edit", "", true},
    MenuEntry{"mnuEditCut", "Cu&t", "", false},
    MenuEntry{"mnuEditCopy", "&Copy", "", false},
    MenuEntry{"mnuEditPaste", "&Paste", "", false},
    kSeparator,
    MenuEntry{"mnuEditDSelectAll", "Select &All", "Ctrl+A", false},
    MenuEntry{"mnuFileEditClearWin", "Clear Window", "Ctrl+F12", false},
    kSeparator,
    MenuEntry{"mnuEditUndo", "&Undo", "Ctrl+Z", false},
    MenuEntry{"mnuEditRedo", "&Redo", "Ctrl+Y", false, "Ctrl+Shift+Z"},
    kSeparator,
    // Ctrl+F is Results in File.
    MenuEntry{"mnuEditFind", "&Find...", "Ctrl+Shift+F", false},
    MenuEntry{"mnuEditFindNext", "Find &Next", "F3", false},
    MenuEntry{"mnuEditFindPrevious", "Find Pre&vious", "Shift+F3", false},
    MenuEntry{"mnuEditReplace", "R&eplace...", "Ctrl+H", false},
    MenuEntry{"mnuQuery", "&Query", "", true},
    MenuEntry{"mnuQueryExecute", "&Execute", "F5", false},
    MenuEntry{"mnuQueryCancel", "&Cancel", "", false},
    kSeparator,
    MenuEntry{"mnuQueryRGrid", "Results in &Grid", "Ctrl+G", false},
    MenuEntry{"mnuQueryRText", "Results in &Text", "Ctrl+T", false},
    MenuEntry{"mnuQueryRFile", "Results in &File", "Ctrl+F", false},
    MenuEntry{"mnuView", "&View", "", true},
    MenuEntry{"mnuViewRefresh", "&Refresh", "", false},
    MenuEntry{"mnuViewOptions", "&Options...", "", false},
    MenuEntry{"mnuWindow", "&Window", "", true},
    MenuEntry{"mnuWindowNewWindow", "&New Window", "", false},
    MenuEntry{"mnuWindowCascade", "&Cascade", "", false},
    MenuEntry{"mnuWindowTileHorizontal", "Tile &Horizontal", "", false},
    MenuEntry{"mnuWindowTileVertical", "Tile &Vertical", "", false},
    MenuEntry{"mnuHelp", "&Help", "", true},
    MenuEntry{"mnuHelpContents", "&Contents", "", false},
    MenuEntry{"mnuHelpSearch", "&Search For Help On...", "", false},
    kSeparator,
    MenuEntry{"mnuHelpAbout", "&About...", "", false},
};

constexpr std::array kToolbar{
    ToolbarEntry{"new", "New Query", "newquery"},
    ToolbarEntry{"open", "Open Query", "open"},
    ToolbarEntry{"save", "Save Query", "save"},
    ToolbarEntry{"run", "Execute Query (F5)", "run"},
    ToolbarEntry{"stop", "Stop Query (Esc)", "stop"},
    ToolbarEntry{"cut", "Cut (Ctrl+X)", "cut"},
    ToolbarEntry{"copy", "Copy (Ctrl+C)", "copy"},
    ToolbarEntry{"paste", "Paste (Ctrl+V)", "paste"},
    ToolbarEntry{"clear", "Clear Window", "clear"},
    ToolbarEntry{"undo", "Undo", "undo"},
    ToolbarEntry{"browser", "Object Browser", "browser"},
};

} // namespace

std::span<const MenuEntry> menuBarEntries()
{
    return kMenuBar;
}
std::span<const ToolbarEntry> toolbarEntries()
{
    return kToolbar;
}

} // namespace tsn
