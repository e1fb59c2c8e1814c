/*
 * Creates the single shared look on the first call.
 */
#include "widgets/ToolkitLook.h"

namespace kelvra {

ToolkitLook& toolkitLook()
{
    static ToolkitLook look;
    return look;
}

} // namespace kelvra
