#include "shell/left_pane_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(LeftPaneGeometry, TabControlIs1000ShorterThanTheWindowButStaysInItsPane)
{
    using tsn::left_pane::tabHeight;
    struct Case {
        double outer, top, pane, expected;
    } cases[] = {
        {9000, 0, 9000, 8000}, // fits: outer - top - 1000
        {9000, 200, 9000, 7800},
        {9000, 0, 7000, 7000}, // the frame took more than 1000: the pane's bottom limits it
        {1000, 0, 500, 0},     // nothing left
        {900, 0, 500, -1},     // minimised or tiny: leave the height alone
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(tabHeight(c.outer, c.top, c.pane), c.expected) << c.outer << " " << c.pane;
}

} // namespace
