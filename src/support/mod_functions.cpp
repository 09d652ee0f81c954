#include "support/mod_functions.h"

#include "platform/platform.h"

namespace modFunctions {

ushort Digits_Only(ushort code)
{
    constexpr ushort kBackspace = 8;
    if (code == kBackspace || (code >= '0' && code <= '9'))
        return code;
    return 0;
}

QString Get_Computer_Name()
{
    // The system reads the name into 32 characters, one of them the terminator.
    constexpr qsizetype kMaxName = 31;
    try {
        return tsn::Platform::current().system().computerName().left(kMaxName);
    } catch (...) {
        return {};
    }
}

} // namespace modFunctions
