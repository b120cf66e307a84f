#include "catalog/every_kind_catalog.h"

#include <tdr/pumpcatalog/catalog/file/catalog_file.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace every_kind_fixtures_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::catalog;

namespace {

// Unencrypted, so that the text one stays readable and diffable. The XML one is compressed:
// plain, it is nine times the size of the text one.
std::string fixture_file(const CPumpCatalog& catalog, bool xml)
{
    file::catalog_file writer;
    writer.add_encrypter(0, std::make_unique<file::null_encrypter>());
    if (xml) {
        writer.add_compressor(1, std::make_unique<file::compressor_v1>());
        writer.add_serializer(0, std::make_unique<file::boost_serializer<file::xml_archive>>());
    } else {
        writer.add_compressor(0, std::make_unique<file::null_compressor>());
        writer.add_serializer(2, std::make_unique<file::boost_serializer<file::text_archive>>());
    }
    std::ostringstream out;
    writer.save(catalog, out);
    return out.str();
}

} // namespace

// The link test program loads these files; they must hold what every_kind_catalog builds.
TEST(CatalogLoading, EveryKindCatalogsInTheRepositoryAreCurrent)
{
    struct Case {
        const char* name;
        bool magnetic;
        bool xml;
    };
    const Case cases[] = {{"every_kind_text.PMP", false, false}, {"every_kind_xml.PMP", true, true}};
    for (const auto& c : cases) {
        const CPumpCatalog built = pumpcatalog_test::every_kind_catalog(c.magnetic);
        std::unique_ptr<CPumpCatalog> loaded;
        try {
            loaded = load_catalog(std::string(VORTANO_TEST_DATA) + "/catalog/" + c.name, false);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
        if (loaded && *loaded == built) continue;
        const std::string fresh = std::string(VORTANO_TEST_OUTPUT) + "/" + c.name;
        std::ofstream(fresh, std::ios::binary) << fixture_file(built, c.xml);
        ADD_FAILURE() << c.name << " is not the catalog it is written from; copy " << fresh
                      << " to tests/data/catalog.";
    }
}

} // namespace every_kind_fixtures_test
