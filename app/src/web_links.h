#pragma once
// The web and document commands of the main window: what each opens and where it comes from.

#include <string>

// What command 55, 56, 57, 82 or 84 opens now; empty when it has nothing to open.
std::string WebCommandTarget(int command);
// Opens it through the shell: web addresses (http and https) and existing documents only.
void RunWebCommand(int command);
// True when the Manufacturer's Website command has somewhere to go: the ini key "Weblink" or
// the current catalog's web address.
bool HasWebsite();
// The update page's version part: the file version with every "." made "_".
std::string UpdatePageVersion(const std::string& file_version);
// Where RunWebCommand sends its target; null restores OpenDocument. Tests record the targets.
using WebOpener = void (*)(const std::string& target);
void SetWebOpener(WebOpener opener);
