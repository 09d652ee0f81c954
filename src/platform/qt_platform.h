#pragma once

#include "platform/platform.h"

#include <memory>

namespace tsn {

// The platform of the desktop: Qt's message boxes and dialogs, the desktop's mail program, the
// system's computer name and a steady clock.
std::unique_ptr<Platform> makeQtPlatform();

} // namespace tsn
