/*
 * Ties each Command to its objectName and lays out the menu bar and the toolbar as constant
 * tables. The name table follows the enum's order, so commandName() can index it by the command's
 * value, while commandNamed() searches the same table in the other direction. Two static_asserts
 * hold that order, the length and the uniqueness of the names at build time, so neither lookup
 * checks them when it runs. The menu and toolbar tables are handed out as spans for the caller to
 * walk from front to back. All of it is constexpr data, so no set-up call has to come first.
 */
#include "shell/command_table.h"

#include <array>

namespace tsn {
namespace {

// The command repeats what the row's position already says; this lets the build compare the two,
// and commandNamed() returns it.
struct CommandName {
    Command command;
    const char* name;
};

// The objectNames, one for each command in the order of the enum; the build checks both.
constexpr std::array kCommandNames{
    CommandName{Command::File, "mnuFile"},
    CommandName{Command::FileConnect, "mnuFileConnect"},
    CommandName{Command::FileDisconnect, "mnuFileDisconnect"},
    CommandName{Command::FileNew, "mnuFileNew"},
    CommandName{Command::FileOpen, "mnuFileOpen"},
    CommandName{Command::FileClose, "mnuFileClose"},
    CommandName{Command::FileSave, "mnuFileSave"},
    CommandName{Command::FileSaveAs, "mnuFileSaveAs"},
    CommandName{Command::FileSaveAll, "mnuFileSaveAll"},
    CommandName{Command::FileAddToFavourites, "mnuFileAddFav"},
    CommandName{Command::FilePrint, "mnuFilePrint"},
    CommandName{Command::FileExit, "mnuFileExit"},
    CommandName{Command::Edit, "mnuEdit"},
    CommandName{Command::EditCut, "mnuEditCut"},
    CommandName{Command::EditCopy, "mnuEditCopy"},
    CommandName{Command::EditPaste, "mnuEditPaste"},
    CommandName{Command::EditSelectAll, "mnuEditDSelectAll"},
    CommandName{Command::EditClearWindow, "mnuFileEditClearWin"},
    CommandName{Command::EditUndo, "mnuEditUndo"},
    CommandName{Command::EditRedo, "mnuEditRedo"},
    CommandName{Command::EditFind, "mnuEditFind"},
    CommandName{Command::EditFindNext, "mnuEditFindNext"},
    CommandName{Command::EditFindPrevious, "mnuEditFindPrevious"},
    CommandName{Command::EditReplace, "mnuEditReplace"},
    CommandName{Command::Query, "mnuQuery"},
    CommandName{Command::QueryExecute, "mnuQueryExecute"},
    CommandName{Command::QueryCancel, "mnuQueryCancel"},
    CommandName{Command::QueryResultsInGrid, "mnuQueryRGrid"},
    CommandName{Command::QueryResultsInText, "mnuQueryRText"},
    CommandName{Command::QueryResultsInFile, "mnuQueryRFile"},
    CommandName{Command::View, "mnuView"},
    CommandName{Command::ViewRefresh, "mnuViewRefresh"},
    CommandName{Command::ViewOptions, "mnuViewOptions"},
    CommandName{Command::Window, "mnuWindow"},
    CommandName{Command::WindowNewWindow, "mnuWindowNewWindow"},
    CommandName{Command::WindowCascade, "mnuWindowCascade"},
    CommandName{Command::WindowTileHorizontal, "mnuWindowTileHorizontal"},
    CommandName{Command::WindowTileVertical, "mnuWindowTileVertical"},
    CommandName{Command::Help, "mnuHelp"},
    CommandName{Command::HelpContents, "mnuHelpContents"},
    CommandName{Command::HelpSearch, "mnuHelpSearch"},
    CommandName{Command::HelpAbout, "mnuHelpAbout"},
    CommandName{Command::Popup1, "mnuPopup1"},
    CommandName{Command::Popup1Open, "mnuPopup1Open"},
    CommandName{Command::Popup2, "mnuPopup2"},
    CommandName{Command::Popup2OpenQuery, "mnuPopup2OpenQuery"},
    CommandName{Command::ToolNew, "new"},
    CommandName{Command::ToolOpen, "open"},
    CommandName{Command::ToolSave, "save"},
    CommandName{Command::ToolRun, "run"},
    CommandName{Command::ToolStop, "stop"},
    CommandName{Command::ToolCut, "cut"},
    CommandName{Command::ToolCopy, "copy"},
    CommandName{Command::ToolPaste, "paste"},
    CommandName{Command::ToolClear, "clear"},
    CommandName{Command::ToolUndo, "undo"},
    CommandName{Command::ToolBrowser, "browser"},
    CommandName{Command::BlankQueryWindow, kBlankQueryWindowKey},
};

// Swapping the rows of EditCut and EditCopy, for example, would put the command with value 14 at
// index 13 and stop the build. Without this check commandName() would quietly return another
// command's name.
constexpr bool oneNameForEachCommandInOrder()
{
    for (std::size_t i = 0; i < kCommandNames.size(); ++i) {
        // The null test has to come before the comparison below, since a string_view must not be
        // made from a null pointer. Rows before this one have already passed it.
        if (kCommandNames[i].command != static_cast<Command>(i) || !kCommandNames[i].name)
            return false;
        // Looking only at earlier rows still covers each pair once. The string_view makes this a
        // comparison of characters; two bare pointers would compare addresses. A repeated name
        // would matter to commandNamed(), which could find only its first row.
        for (std::size_t j = 0; j < i; ++j)
            if (std::string_view(kCommandNames[j].name) == kCommandNames[i].name)
                return false;
    }
    return true;
}
// Catches rows missing at the end, which the order check cannot see because it walks only the rows
// present. kCommandCount is taken from BlankQueryWindow, so that must remain the last enumerator
// or the count must change with it.
static_assert(kCommandNames.size() == kCommandCount, "a command without its objectName");
static_assert(oneNameForEachCommandInOrder(),
              "the objectNames stand in the order of the commands, each once");

// Whoever walks the menu table must test command before reading its value. The texts are empty
// strings, not null, and alternateShortcut falls back to its default "".
constexpr MenuEntry kSeparator{std::nullopt, "", "", false};

// The array takes its type and length from its elements, so a new line needs no count changed, but
// it must spell out MenuEntry. An item belongs to the nearest menu entry above it, so the first
// entry has to be a menu and moving a line past one moves it to another menu. Keep each shortcut
// to one command: Qt treats a key shared by two active actions as ambiguous and triggers neither.
// Cut, Copy and Paste have no key in this table; Qt's text widgets handle the usual ones
// themselves.
constexpr std::array kMenuBar{
    MenuEntry{Command::File, "&File", "", true},
    MenuEntry{Command::FileConnect, "&Connect...", "", false},
    MenuEntry{Command::FileDisconnect, "&Disconnect", "", false},
    kSeparator,
    MenuEntry{Command::FileNew, "&New", "Ctrl+N", false},
    MenuEntry{Command::FileOpen, "&Open", "Ctrl+O", false},
    MenuEntry{Command::FileClose, "&Close", "", false},
    kSeparator,
    MenuEntry{Command::FileSave, "&Save", "Ctrl+S", false},
    MenuEntry{Command::FileSaveAs, "Save &As...", "", false},
    MenuEntry{Command::FileSaveAll, "Save A&ll", "", false},
    kSeparator,
    MenuEntry{Command::FileAddToFavourites, "Add to Favourites...", "", false},
    kSeparator,
    MenuEntry{Command::FilePrint, "&Print...", "Ctrl+P", false},
    kSeparator,
    MenuEntry{Command::FileExit, "E&xit", "", false},
    MenuEntry{Command::Edit, "&Edit", "", true},
    MenuEntry{Command::EditCut, "Cu&t", "", false},
    MenuEntry{Command::EditCopy, "&Copy", "", false},
    MenuEntry{Command::EditPaste, "&Paste", "", false},
    kSeparator,
    MenuEntry{Command::EditSelectAll, "Select &All", "Ctrl+A", false},
    MenuEntry{Command::EditClearWindow, "Clear Window", "Ctrl+F12", false},
    kSeparator,
    MenuEntry{Command::EditUndo, "&Undo", "Ctrl+Z", false},
    MenuEntry{Command::EditRedo, "&Redo", "Ctrl+Y", false, "Ctrl+Shift+Z"},
    kSeparator,
    // Ctrl+F is Results in File.
    MenuEntry{Command::EditFind, "&Find...", "Ctrl+Shift+F", false},
    MenuEntry{Command::EditFindNext, "Find &Next", "F3", false},
    MenuEntry{Command::EditFindPrevious, "Find Pre&vious", "Shift+F3", false},
    MenuEntry{Command::EditReplace, "R&eplace...", "Ctrl+H", false},
    MenuEntry{Command::Query, "&Query", "", true},
    MenuEntry{Command::QueryExecute, "&Execute", "F5", false},
    MenuEntry{Command::QueryCancel, "&Cancel", "", false},
    kSeparator,
    MenuEntry{Command::QueryResultsInGrid, "Results in &Grid", "Ctrl+G", false},
    MenuEntry{Command::QueryResultsInText, "Results in &Text", "Ctrl+T", false},
    MenuEntry{Command::QueryResultsInFile, "Results in &File", "Ctrl+F", false},
    MenuEntry{Command::View, "&View", "", true},
    MenuEntry{Command::ViewRefresh, "&Refresh", "", false},
    MenuEntry{Command::ViewOptions, "&Options...", "", false},
    MenuEntry{Command::Window, "&Window", "", true},
    MenuEntry{Command::WindowNewWindow, "&New Window", "", false},
    MenuEntry{Command::WindowCascade, "&Cascade", "", false},
    MenuEntry{Command::WindowTileHorizontal, "Tile &Horizontal", "", false},
    MenuEntry{Command::WindowTileVertical, "Tile &Vertical", "", false},
    MenuEntry{Command::Help, "&Help", "", true},
    MenuEntry{Command::HelpContents, "&Contents", "", false},
    MenuEntry{Command::HelpSearch, "&Search For Help On...", "", false},
    kSeparator,
    MenuEntry{Command::HelpAbout, "&About...", "", false},
};

// These are commands of their own, apart from the menu's: ToolStop and QueryCancel are two values
// with two names, and MDIMain::updateStopCommands() sets both. A key in a tooltip is only text and
// binds nothing. The image key may differ from the objectName: ToolNew is "new" there, but its
// picture is "newquery".
constexpr std::array kToolbar{
    ToolbarEntry{Command::ToolNew, "New Query", "newquery"},
    ToolbarEntry{Command::ToolOpen, "Open Query", "open"},
    ToolbarEntry{Command::ToolSave, "Save Query", "save"},
    ToolbarEntry{Command::ToolRun, "Execute Query (F5)", "run"},
    ToolbarEntry{Command::ToolStop, "Stop Query (Esc)", "stop"},
    ToolbarEntry{Command::ToolCut, "Cut (Ctrl+X)", "cut"},
    ToolbarEntry{Command::ToolCopy, "Copy (Ctrl+C)", "copy"},
    ToolbarEntry{Command::ToolPaste, "Paste (Ctrl+V)", "paste"},
    ToolbarEntry{Command::ToolClear, "Clear Window", "clear"},
    ToolbarEntry{Command::ToolUndo, "Undo", "undo"},
    ToolbarEntry{Command::ToolBrowser, "Object Browser", "browser"},
};

} // namespace

// EditCut has the value 13 and stands in row 13, so no search is needed. The argument must be one
// of the enumerators, as the index is not checked. The pointer returned stays valid for the whole
// run.
const char* commandName(Command command)
{
    return kCommandNames[static_cast<std::size_t>(command)].name;
}

// The inverse of commandName(), by a search from the front. Names must match exactly, case
// included: "mnufile" finds nothing, and neither does an empty name. As the names are unique, the
// first match is the only one.
std::optional<Command> commandNamed(std::string_view name)
{
    for (const CommandName& entry : kCommandNames)
        if (name == entry.name)
            return entry.command;
    return std::nullopt;
}

// The span points into the constant table and copies nothing, so a caller may keep it as long as
// it likes.
std::span<const MenuEntry> menuBarEntries()
{
    return kMenuBar;
}
// Holds only the buttons, in table order; BlankQueryWindow, the drop-down item, has no entry and
// must be added separately from its key and caption constants.
std::span<const ToolbarEntry> toolbarEntries()
{
    return kToolbar;
}

} // namespace tsn
