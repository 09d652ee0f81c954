/*
 * Pure arithmetic without widgets; a control starting below the pane's bottom gets zero, not a
 * negative height.
 */
#include "shell/left_pane_geometry.h"

#include <algorithm>

namespace tsn::left_pane {

double tabHeight(double outerHeight, double tabTop, double paneHeight)
{
    const double wanted = outerHeight - tabTop - 1000;
    if (wanted < 0)
        return -1;
    return std::max(0.0, std::min(wanted, paneHeight - tabTop));
}

} // namespace tsn::left_pane
