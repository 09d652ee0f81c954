#pragma once

#include <span>

// The main window's menu bar and toolbar as data: names, captions with their access keys,
// shortcuts, tooltips and images, in the order they stand.
namespace tsn {

struct MenuEntry {
    const char* name;     // objectName of the menu or action; nullptr for a separator
    const char* caption;  // "&" marks the access key
    const char* shortcut; // QKeySequence text, or ""
    bool isMenu;          // a menu of the bar, followed by its items up to the next menu
    const char* alternateShortcut = ""; // a second key for the same command, or ""
};

struct ToolbarEntry {
    const char* key; // objectName of the button's action
    const char* tooltip;
    const char* image; // key of its picture in the toolbar artwork
};

std::span<const MenuEntry> menuBarEntries();
std::span<const ToolbarEntry> toolbarEntries();

// The toolbar's drop-down item under "new".
inline constexpr const char* kBlankQueryWindowKey = "bqw";
inline constexpr const char* kBlankQueryWindowCaption = "Blank Query Window";

} // namespace tsn
