#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

// The main window's commands, by name the compiler checks: every menu, menu item, context menu
// and toolbar button is a Command, and its objectName stands once, in the table commandName()
// reads. The menu bar and the toolbar are data over them: captions with their access keys,
// shortcuts, tooltips and images, in the order they stand.
namespace tsn {

enum class Command {
    // The menu bar.
    File,
    FileConnect,
    FileDisconnect,
    FileNew,
    FileOpen,
    FileClose,
    FileSave,
    FileSaveAs,
    FileSaveAll,
    FileAddToFavourites,
    FilePrint,
    FileExit,
    Edit,
    EditCut,
    EditCopy,
    EditPaste,
    EditSelectAll,
    EditClearWindow,
    EditUndo,
    EditRedo,
    EditFind,
    EditFindNext,
    EditFindPrevious,
    EditReplace,
    Query,
    QueryExecute,
    QueryCancel,
    QueryResultsInGrid,
    QueryResultsInText,
    QueryResultsInFile,
    View,
    ViewRefresh,
    ViewOptions,
    Window,
    WindowNewWindow,
    WindowCascade,
    WindowTileHorizontal,
    WindowTileVertical,
    Help,
    HelpContents,
    HelpSearch,
    HelpAbout,
    // The left pane's context menus: the schema tree's and the favourites'.
    Popup1,
    Popup1Open,
    Popup2,
    Popup2OpenQuery,
    // The toolbar's buttons, and the item of the new button's drop-down.
    ToolNew,
    ToolOpen,
    ToolSave,
    ToolRun,
    ToolStop,
    ToolCut,
    ToolCopy,
    ToolPaste,
    ToolClear,
    ToolUndo,
    ToolBrowser,
    BlankQueryWindow,
};

inline constexpr std::size_t kCommandCount =
    static_cast<std::size_t>(Command::BlankQueryWindow) + 1;

// Results in Grid, Text and File, in the order of the output modes.
inline constexpr std::array kResultsCommands{
    Command::QueryResultsInGrid, Command::QueryResultsInText, Command::QueryResultsInFile};

// The objectName: "mnuFileConnect", "new", "bqw" ...
const char* commandName(Command command);
// The command with this objectName; none for any other name.
std::optional<Command> commandNamed(std::string_view name);

struct MenuEntry {
    std::optional<Command> command; // none for a separator
    const char* caption;            // "&" marks the access key
    const char* shortcut;           // QKeySequence text, or ""
    bool isMenu;                    // a menu of the bar, followed by its items up to the next menu
    const char* alternateShortcut = ""; // a second key for the same command, or ""
};

struct ToolbarEntry {
    Command command;
    const char* tooltip;
    const char* image; // key of its picture in the toolbar artwork
};

std::span<const MenuEntry> menuBarEntries();
std::span<const ToolbarEntry> toolbarEntries();

// The toolbar's drop-down item under "new".
inline constexpr const char* kBlankQueryWindowKey = "bqw";
inline constexpr const char* kBlankQueryWindowCaption = "Blank Query Window";

} // namespace tsn
