/*
 * Starts Gridsmith with its default start environment and returns the run's exit code to Windows.
 */
#include <gridsmith/program.h>

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return gridsmith::Run(gridsmith::DefaultStartEnvironment());
}
