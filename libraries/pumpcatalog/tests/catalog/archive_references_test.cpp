// Object and class references inside catalog archives: a stored class id or object reference
// that the archive cannot have written is refused, and a damaged catalog loads or throws.

#include "archive_helpers.h"
#include "catalog_invariants.h"
#include "test_curves.h"

#include <tdr/pumpcatalog/catalog/file/serializer.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/vector.hpp>
#include <gtest/gtest.h>

#include <sstream>

namespace archive_references_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::catalog;
using namespace pumpcatalog_test;
using tdr::testing::scratch_folder;

namespace reference_fixture {

// A tracked object kept by value and then named again through a pointer, as a member that
// another member points at.
struct item {
    int value = 0;
    template <class Archive>
    void serialize(Archive& ar, unsigned)
    {
        ar& BOOST_SERIALIZATION_NVP(value);
    }
};

struct holder {
    std::vector<item> items;
    item single;
    item* to_single = nullptr;
    item* to_element = nullptr;
    template <class Archive>
    void serialize(Archive& ar, unsigned)
    {
        ar& BOOST_SERIALIZATION_NVP(items) & BOOST_SERIALIZATION_NVP(single) & BOOST_SERIALIZATION_NVP(to_single) &
            BOOST_SERIALIZATION_NVP(to_element);
    }
};

} // namespace reference_fixture

namespace {

// One pump named twice in the pump list, so the archive holds a reference to an earlier object.
CPumpCatalog small_catalog()
{
    CPumpCatalog c;
    c.catalog_vendor = "Acme";
    auto container = std::make_shared<pumps::diameter_curve_container>();
    pump_hydraulics h;
    h.Curves = {curve_of({{0.0, 50.0, 0.0, 3000.0}, {0.01, 45.0, 60.0, 6000.0}})};
    container->set_hydraulics(h);
    auto pump = std::make_shared<CPump>();
    pump->set_curves(container);
    c.pumps = {pump, pump};
    return c;
}

std::unique_ptr<CPumpCatalog> load_bytes(const std::string& bytes)
{
    std::istringstream in(bytes);
    return load_catalog_from_stream(in);
}

std::string replaced_once(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " is not unique";
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string small_archive(char serializer_version)
{
    const CPumpCatalog c = small_catalog();
    return serializer_version == '\2' ? file::boost_serializer<file::text_archive>().save(&c)
                                      : file::boost_serializer<file::xml_archive>().save(&c);
}

const std::string container_key = "tdr::pump_catalog::pumps::diameter_curve_container";

} // namespace

TEST(CatalogArchiveReferences, ValidReferencesLoadToTheSameObjects)
{
    // The pump named twice comes back as one object.
    for (const char version : {'\2', '\0'}) {
        const auto loaded = load_bytes(archive_file(version, small_archive(version)));
        ASSERT_EQ(loaded->pumps.size(), 2u) << int(version);
        EXPECT_EQ(loaded->pumps[0], loaded->pumps[1]) << int(version);
        EXPECT_TRUE(*loaded == small_catalog()) << int(version);
    }

    // An object read by value and later reached through a pointer is the same object.
    reference_fixture::holder h;
    h.items = {{1}, {2}, {3}};
    h.single.value = 7;
    h.to_single = &h.single;
    h.to_element = &h.items[1];
    for (const auto& loaded : {text_round_trip(h), xml_round_trip(h)}) {
        ASSERT_EQ(loaded.items.size(), 3u);
        EXPECT_EQ(loaded.to_single, &loaded.single);
        EXPECT_EQ(loaded.to_element, &loaded.items[1]);
        EXPECT_EQ(loaded.single.value, 7);
        EXPECT_EQ(loaded.items[2].value, 3);
    }
}

TEST(CatalogArchiveReferences, ForeignClassIdsAndObjectReferencesAreRefusedThroughEveryLoadingEntry)
{
    const std::string text = small_archive('\2');
    const std::string xml = small_archive('\0');
    // In the text archive the container is the first object of class 11, the next free id, and
    // "9 1" after the empty guid list names pump object 1 again.
    struct crafted {
        const char* what;
        char version;
        std::string archive;
    };
    const crafted cases[] = {
        {"text: class id past the next one", '\2',
         replaced_once(text, " 11 50 " + container_key, " 14 50 " + container_key)},
        {"text: negative class id", '\2', replaced_once(text, " 11 50 " + container_key, " -5 50 " + container_key)},
        {"text: pump reference to the catalog", '\2', replaced_once(text, "\n3 0 0 0 0 9 1 ", "\n3 0 0 0 0 9 0 ")},
        {"text: pump reference to the curve container", '\2',
         replaced_once(text, "\n3 0 0 0 0 9 1 ", "\n3 0 0 0 0 9 2 ")},
        {"xml: class id past the next one", '\0',
         replaced_once(xml, "class_id=\"11\" class_name=\"" + container_key, "class_id=\"14\" class_name=\"" + container_key)},
        {"xml: negative class id", '\0',
         replaced_once(xml, "class_id=\"11\" class_name=\"" + container_key, "class_id=\"-5\" class_name=\"" + container_key)},
        {"xml: pump reference to the catalog", '\0',
         replaced_once(xml, "object_id_reference=\"_1\"", "object_id_reference=\"_0\"")},
        {"xml: pump reference to the curve container", '\0',
         replaced_once(xml, "object_id_reference=\"_1\"", "object_id_reference=\"_2\"")},
    };
    scratch_folder folder;
    for (const auto& c : cases) {
        const std::string bytes = archive_file(c.version, c.archive);
        folder.write("crafted.PMP", bytes);
        EXPECT_THROW(load_catalog(folder.file("crafted.PMP"), false), boost::archive::archive_exception) << c.what;
        EXPECT_THROW(load_bytes(bytes), boost::archive::archive_exception) << c.what;
    }
}

namespace {

enum class outcome { loaded, threw, failed, broken };

// Loads a damaged catalog; one that loads must save again, so a pointer to an object of the
// wrong class shows even when nothing else touched it, and keep the invariants of a catalog.
outcome load_damaged(char version, const std::string& archive, std::string& broken)
{
    try {
        const auto loaded = load_bytes(archive_file(version, archive));
        if (!loaded) return outcome::failed;
        broken = catalog_invariants::broken_invariant(*loaded);
        return broken.empty() ? outcome::loaded : outcome::broken;
    } catch (const std::exception&) {
        return outcome::threw;
    } catch (...) {
        return outcome::failed;
    }
}

struct damage_count {
    int loaded = 0, threw = 0;
};

// Each of `positions` changed to the digit above and below it, or to a digit and a space where
// it is not one.
damage_count damage_each(char version, const std::string& archive, const std::vector<std::size_t>& positions)
{
    damage_count count;
    for (const std::size_t at : positions) {
        const char was = archive[at];
        const bool digit = was >= '0' && was <= '9';
        const char changes[] = {digit ? char('0' + (was - '0' + 1) % 10) : '1',
                                digit ? char('0' + (was - '0' + 9) % 10) : ' '};
        for (const char to : changes) {
            if (to == was) continue;
            std::string damaged = archive;
            damaged[at] = to;
            std::string broken;
            switch (load_damaged(version, damaged, broken)) {
            case outcome::loaded: ++count.loaded; break;
            case outcome::threw: ++count.threw; break;
            case outcome::failed: ADD_FAILURE() << int(version) << ": no catalog and no exception, byte " << at; break;
            case outcome::broken: ADD_FAILURE() << int(version) << ": byte " << at << ": " << broken; break;
            }
        }
    }
    return count;
}

} // namespace

TEST(CatalogArchiveReferences, DamagedCatalogsLoadOrThrow)
{
    // Every position of the text catalog.
    const std::string text = small_archive('\2');
    std::vector<std::size_t> every(text.size());
    for (std::size_t i = 0; i < every.size(); ++i) every[i] = i;
    const damage_count text_count = damage_each('\2', text, every);

    // The XML catalog is mostly element names and long numbers: every position inside its tags'
    // attributes, where the class ids and object references are, and a stride over the rest.
    const std::string xml = small_archive('\0');
    std::vector<std::size_t> sample;
    bool in_tag = false, in_value = false;
    for (std::size_t i = 0; i < xml.size(); ++i) {
        if (xml[i] == '<') in_tag = true;
        if (xml[i] == '>') in_tag = false;
        if (in_tag && xml[i] == '"') in_value = !in_value;
        if ((in_tag && in_value) || i % 17 == 0) sample.push_back(i);
    }
    const damage_count xml_count = damage_each('\0', xml, sample);

    // Both kinds of damage happen: numbers that still make a catalog, and breaks that do not.
    EXPECT_GT(text_count.loaded, 0);
    EXPECT_GT(text_count.threw, 0);
    EXPECT_GT(xml_count.loaded, 0);
    EXPECT_GT(xml_count.threw, 0);
}

} // namespace archive_references_test
