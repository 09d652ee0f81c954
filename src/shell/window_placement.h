#pragma once

#include <cmath>

// Where a centred window goes, reasoned in twips as all window geometry is.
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

} // namespace tsn
