#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <utility>

// Where a centred window goes, reasoned in twips as all window geometry is; and where a new query
// window opens in the MDI area, in the area's pixels.
namespace tsn {

struct TwipsPosition {
    double left = 0;
    double top = 0;
};

// Rounded down to whole twips; a window larger than the screen gets a negative position.
inline TwipsPosition centredPosition(double screenWidth, double screenHeight, double windowWidth,
                                     double windowHeight)
{
    return {std::floor((screenWidth - windowWidth) / 2),
            std::floor((screenHeight - windowHeight) / 2)};
}

// The index-th query window (counting the windows already open) steps down and right by one
// title bar from the area's corner, so every title bar stays in sight. The steps start again at
// the corner where the next window would no longer fit in the area; a window that fits whole only
// at the corner, or nowhere, steps over the area's top third.
inline QPoint staggeredPosition(int index, QSize window, QSize area, int step)
{
    if (step <= 0 || index <= 0)
        return {0, 0};
    const int fitting = std::min(area.height() - window.height(), area.width() - window.width());
    int positions = fitting >= 0 ? fitting / step + 1 : 1;
    if (positions == 1)
        positions = std::max(1, std::min(area.height(), area.width()) / (3 * step));
    const int at = index % positions;
    return {at * step, at * step};
}

// Tiling as MDI does it: about the square root of the windows' number in rows, the rest in
// columns, the last column taking the windows left over; tiling horizontally swaps the two counts.
// Up to three windows so share the area in rows (horizontally) or columns (vertically); more make
// a grid, so that no window becomes a strip. The rectangles go column by column, top to bottom.
inline QList<QRect> tiledRects(int count, QSize area, bool horizontal)
{
    QList<QRect> rects;
    if (count <= 0)
        return rects;
    int rows = static_cast<int>(std::sqrt(static_cast<double>(count)));
    int columns = count / rows;
    if (horizontal)
        std::swap(rows, columns);
    for (int column = 0; column < columns; ++column) {
        const int here = column == columns - 1 ? count - static_cast<int>(rects.size()) : rows;
        const int left = area.width() * column / columns;
        const int right = area.width() * (column + 1) / columns;
        for (int row = 0; row < here; ++row) {
            const int top = area.height() * row / here;
            const int bottom = area.height() * (row + 1) / here;
            rects << QRect(left, top, right - left, bottom - top);
        }
    }
    return rects;
}

} // namespace tsn
