#include "main_window.h"

#include "program.h"
#include "resource.h"

#include <tdr/gui/about_box.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/text_utils.h>

#include <string>

namespace {

constexpr int LOCAL_APPLICATION_DATA = 1;

std::string string_resource(int number)
{
    char text[256] = "";
    LoadStringA(program().instance, number, text, sizeof text);
    return text;
}

} // namespace

void ShowAboutBox()
{
    const ProgramState& state = program();
    const std::string program_path = program_file(state.name + ".exe");
    CAboutBox box(state.instance, state.title.c_str(), image_file("aboutbox.bmp").c_str(), IDD_ABOUT,
                  &english_language());
    std::string build = "Build " + GetBuildVersion(program_path.c_str());
    const std::string suffix = string_resource(IDS_BUILD_SUFFIX);
    if (!suffix.empty()) build += " " + suffix;
    box.SetBuildText(build.c_str());
    box.AddFileLine(state.ini_path.c_str());
    box.AddFileLine(program_path.c_str());
    box.AddFileLine((GetDataFolder(TABLES_FOLDER) + "\\standard.mtbl").c_str());
    box.AddFileLine((GetDataFolder(LOCAL_APPLICATION_DATA) + "\tDAT path").c_str());
    box.DoModal(state.main_window);
}
