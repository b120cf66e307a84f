// What the web and document commands open.
#include "main_window.h"
#include "program.h"
#include "resource.h"
#include "web_links.h"

#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/shell.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace web_links_test {

namespace {

using tdr::pump_catalog::catalog::DocumentLink;
using tdr::pump_catalog::catalog::DocumentProvider;

// A catalog's documents with a web address of their own.
class web_documents : public DocumentProvider {
public:
    bool equals(const DocumentProvider&) const override { return false; }
    bool has_web_link() const override { return true; }
    DocumentLink catalog_web_link() const override { return {"https://maker.example/catalog", "Catalog"}; }
    std::unique_ptr<DocumentProvider> clone() const override { return std::make_unique<web_documents>(); }
    std::shared_ptr<tdr::pump_catalog::catalog::document_factory> make_document_factory(const std::string&) const override
    {
        return nullptr;
    }
};

class WebLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        OverrideIniFilePath(ini().c_str());
        WritePrivateProfileStringA("ID", "Catalogs", folder_.file("Catalogs").c_str(), ini().c_str());
        program().name = "Vortano";
        program().folder = VORTANO_PROGRAM_DIR;
        program().ini_path = ini();
        program().catalog = std::make_shared<tdr::pump_catalog::CPumpCatalog>();
    }
    void TearDown() override { OverrideIniFilePath(nullptr); }
    std::string ini() const { return folder_.file("Orva.ini"); }
    void set(const char* key, const char* value) { WritePrivateProfileStringA("Vortano", key, value, ini().c_str()); }

    tdr::testing::scratch_folder folder_;
};

} // namespace

TEST_F(WebLinks, TheCatalogsOwnAddressComesBeforeTheSetting)
{
    EXPECT_EQ(WebCommandTarget(IDM_WEBSITE), "");
    set("Weblink", "https://reseller.example");
    EXPECT_EQ(WebCommandTarget(IDM_WEBSITE), "https://reseller.example");
    program().catalog->set_document_provider(web_documents());
    EXPECT_EQ(WebCommandTarget(IDM_WEBSITE), "https://maker.example/catalog");
}

TEST_F(WebLinks, CatalogInformationIsAFullPathOrANameInTheCatalogsFolder)
{
    const struct {
        const char* value;
        std::string expected;
    } cases[] = {
        {"D:\\Documents\\info.pdf", "D:\\Documents\\info.pdf"},
        {"info.pdf", folder_.file("Catalogs") + "\\info.pdf"},
        {"\\info.pdf", folder_.file("Catalogs") + "\\\\info.pdf"},
        {"", ""},
    };
    for (const auto& c : cases) {
        set("CatalogInfo", c.value);
        EXPECT_EQ(WebCommandTarget(IDM_CATALOG_INFO), c.expected) << c.value;
    }
}

TEST_F(WebLinks, FixedPagesAreSecureAddressesOnTheConfiguredSites)
{
    EXPECT_EQ(UpdatePageVersion("17.0.3.4"), "17_0_3_4");
    EXPECT_EQ(WebCommandTarget(IDM_UPDATES), "https://www.tandrel.example/update/VORTANO10_7.htm");
    EXPECT_EQ(WebCommandTarget(IDM_CATALOGS_PAGE), "https://www.tandrel.example/pml");
    EXPECT_EQ(WebCommandTarget(IDM_SUPPORT), "https://www.vortano.example/solutions/support");
    set("ProductSite", "https://support.example");
    EXPECT_EQ(WebCommandTarget(IDM_SUPPORT), "https://support.example/solutions/support");
}

TEST_F(WebLinks, ProgramsNamedBySettingsAreNeverStarted)
{
    // The shell would be handed nothing for a program, an unknown scheme or a missing file.
    for (const char* value : {"C:\\windows\\system32\\notepad.exe", "file:///C:/windows/notepad.exe",
                              "javascript:alert(1)", "C:\\missing\\report.pdf"}) {
        set("Weblink", value);
        EXPECT_EQ(tdr::utility::detail::shell_open_target(WebCommandTarget(IDM_WEBSITE)), "") << value;
    }
    set("Weblink", "https://maker.example");
    EXPECT_EQ(tdr::utility::detail::shell_open_target(WebCommandTarget(IDM_WEBSITE)), "https://maker.example");
}

namespace {
std::vector<std::string> opened;
void record_opening(const std::string& target) { opened.push_back(target); }
} // namespace

TEST_F(WebLinks, DispatchedCommandsHandTheirTargetToTheShell)
{
    SetWebOpener(record_opening);
    opened.clear();
    // Catalog Information is carried out although its menu item is always grayed.
    DispatchCommand(nullptr, IDM_CATALOG_INFO, 0);
    set("CatalogInfo", "info.pdf");
    DispatchCommand(nullptr, IDM_CATALOG_INFO, 0);
    set("Weblink", "https://reseller.example");
    program().catalog->set_document_provider(web_documents());
    DispatchCommand(nullptr, IDM_WEBSITE, 0);
    SetWebOpener(nullptr);
    const std::vector<std::string> expected = {folder_.file("Catalogs") + "\\info.pdf", "https://maker.example/catalog"};
    EXPECT_EQ(opened, expected);
}

} // namespace web_links_test
