#pragma once

#include <QRect>

// Where the help window goes when it opens beside a modal dialog: at the side of the dialog with
// more room on the screen, so that both can be read. Rectangles in screen pixels, window frames
// included; no widget involved.
namespace tsn::help {

// Narrower than this, the contents and a page no longer fit side by side.
inline constexpr int kMinimumWidthBeside = 560;
inline constexpr int kGapBeside = 8;

// The help window's new frame; `help` itself when it does not cover the dialog, or when neither
// side of the dialog has room for it.
QRect besideDialog(const QRect& help, const QRect& dialog, const QRect& screen);

} // namespace tsn::help
