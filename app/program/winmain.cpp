// The entry point of Vortano.
#include "startup.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int)
{
    return RunVortano(instance, command_line);
}
