/*
 * Turns the main window's web and document commands into an address or file path and opens it.
 * RunWebCommand asks WebCommandTarget for the target, which the helpers build from program
 * settings, the current catalog and the executable's version information. An empty target means
 * there is nothing to open. Any other target goes to the shared opener when one is set, otherwise
 * to OpenDocument.
 */
#include "web_links.h"

#include "program.h"
#include "resource.h"

#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/shell.h>
#include <tdr/utility/text_utils.h>

#include <algorithm>

namespace {

constexpr int CATALOGS_FOLDER = 5;

WebOpener opener = nullptr;

// The maker's and the product's sites are settings, so that a reseller can point them elsewhere.
std::string maker_site()
{
    return program_setting("MakerSite", "https://www.tandrel.example", 259);
}

std::string product_site()
{
    return program_setting("ProductSite", "https://www.vortano.example", 259);
}

std::string website()
{
    // With no catalog the provider stays null and the Weblink setting decides.
    const auto* documents = program().catalog ? program().catalog->get_document_provider() : nullptr;
    if (documents != nullptr && documents->has_web_link()) return documents->catalog_web_link().path;
    return program_setting("Weblink", "", 259);
}

std::string catalog_information()
{
    const std::string value = program_setting("CatalogInfo", "", 259);
    if (value.empty()) return value;
    // The size check guards value[1]. "C:\docs\a.pdf" is returned as it is, while "a.pdf" is put
    // under the catalogs folder.
    if (value.size() > 1 && value[1] == ':') return value;
    return GetDataFolder(CATALOGS_FOLDER) + "\\" + value;
}

} // namespace

std::string UpdatePageVersion(const std::string& file_version)
{
    std::string version = file_version;
    std::replace(version.begin(), version.end(), '.', '_');
    return version;
}

std::string WebCommandTarget(int command)
{
    switch (command) {
    case IDM_WEBSITE:
        return website();
    case IDM_CATALOG_INFO:
        return catalog_information();
    case IDM_CATALOGS_PAGE:
        return maker_site() + "/pml";
    case IDM_UPDATES: {
        const std::string version =
            GetVersionInfoString(program_file(program().name + ".exe").c_str(), "FileVersion");
        return maker_site() + "/update/VORTANO" + UpdatePageVersion(version) + ".htm";
    }
    case IDM_SUPPORT:
        return product_site() + "/solutions/support";
    default:
        return std::string();
    }
}

void RunWebCommand(int command)
{
    const std::string target = WebCommandTarget(command);
    // Whatever the ini file or a catalog names is opened only as a web page or a document.
    if (target.empty()) return;
    if (opener != nullptr)
        opener(target);
    else
        OpenDocument(target);
}

void SetWebOpener(WebOpener replacement) { opener = replacement; }

bool HasWebsite()
{
    // Only emptiness counts here, so the sources may be asked in another order than in website(),
    // where the catalog comes first.
    if (!program_setting("Weblink", "", 9).empty()) return true;
    const auto* documents = program().catalog ? program().catalog->get_document_provider() : nullptr;
    return documents != nullptr && documents->has_web_link();
}
