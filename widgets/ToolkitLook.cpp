#include "widgets/ToolkitLook.h"

ToolkitLook& toolkitLook()
{
    static ToolkitLook look;
    return look;
}
