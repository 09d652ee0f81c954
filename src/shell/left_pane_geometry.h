#pragma once

// Measures of the left pane, in twips.
namespace tsn::left_pane {

inline constexpr double kShownWidth = 3660;
inline constexpr double kSplitterWidth = 60;

// The tab control's height: the main window's outer height less the control's top and 1000,
// but never past the bottom of the pane that holds it (Qt's frame, menu bar and toolbar take more
// than the 1000 twips allowed for them, and a taller control would hide the trees' last rows).
// A negative result means "leave the height as it is".
double tabHeight(double outerHeight, double tabTop, double paneHeight);

} // namespace tsn::left_pane
