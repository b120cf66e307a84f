/*
 * Checks that coupling selectors compare by content and survive being stored in text and XML
 * archives through a pointer to their base class. Helpers build magnetic selectors from a one-row
 * table, and the vertical turbine selector gets its data from the shared fixture. Each selector is
 * saved, loaded and compared with equals, so the equality test underpins the round trips.
 * Hand-written archives cover the earlier stored form of the magnetic selector, and a stored pair
 * checks that a selector and a coupling still share one table after loading.
 */
#include "../archive_helpers.h"
#include "../vertical_turbine/vt_fixtures.h"

#include <tdr/pumpcatalog/configuration/coupling_selector.h>
#include <tdr/pumpcatalog/coupling/magnetic_coupling.h>

#include <boost/serialization/utility.hpp>

#include <gtest/gtest.h>

namespace coupling_selector_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::configuration;

namespace {

using selector_ptr = std::shared_ptr<coupling_selector>;

// Only the AddedHP cell varies, so two tables are equal exactly when they were built from the same
// text.
std::shared_ptr<CTextTable> magnet_table(const char* added)
{
    auto t = std::make_shared<CTextTable>();
    t->LoadText(std::string("TYPE\tSPEED\tAddedHP\nMD\t1750\t") + added + "\n", '\t');
    return t;
}

selector_ptr magnetic(std::shared_ptr<CTextTable> table, std::map<std::string, std::string> settings)
{
    auto s = std::make_shared<magnetic_coupling_selector>();
    s->hp_table = std::move(table);
    s->settings = std::move(settings);
    return s;
}

// Plain functions with the same signature, so the round-trip test can loop over both archive kinds
// in one braced list.
selector_ptr text_trip(const selector_ptr& p) { return text_round_trip(p); }
selector_ptr xml_trip(const selector_ptr& p) { return xml_round_trip(p); }

} // namespace

TEST(CouplingSelectors, Equality)
{
    const std::map<std::string, std::string> settings = {{"AddedHP", "AddedHP"}, {"VendorID", "Magnet"}};
    const selector_ptr a = magnetic(magnet_table("0.5"), settings);
    EXPECT_TRUE(a->equals(*a));
    // The two selectors hold separate table objects with the same content, so equality cannot rest
    // on the pointer.
    EXPECT_TRUE(a->equals(*magnetic(magnet_table("0.5"), settings)));
    EXPECT_FALSE(a->equals(*magnetic(magnet_table("0.75"), settings)));
    // A missing table differs from a present one whichever side it is on, and two missing tables
    // are equal. Both directions are tested because either side's pointer may be null.
    EXPECT_FALSE(a->equals(*magnetic(nullptr, settings)));
    EXPECT_FALSE(magnetic(nullptr, settings)->equals(*a));
    EXPECT_TRUE(magnetic(nullptr, settings)->equals(*magnetic(nullptr, settings)));
    EXPECT_FALSE(a->equals(*magnetic(magnet_table("0.5"), {{"AddedHP", "AddedHP"}})));

    vt_fixture f;
    auto data = std::make_shared<column_data>(f.data.lineshafts, column_pipes(), f.data.seals);
    const vertical_turbine_coupling_selector vt(data);
    // By value: another copy of the same data is equal.
    EXPECT_TRUE(vt.equals(vertical_turbine_coupling_selector(std::make_shared<column_data>(*data))));
    auto fewer = std::make_shared<column_data>(*data);
    // Removes the lineshaft from the copy's own list only; the data behind vt keeps all of its
    // lineshafts.
    fewer->lineshafts.pop_back();
    EXPECT_FALSE(vt.equals(vertical_turbine_coupling_selector(fewer)));
    // Selectors of different types are unequal in both directions, so equals has to check the type
    // of its argument before comparing members.
    EXPECT_FALSE(vt.equals(*a));
    EXPECT_FALSE(a->equals(vt));
}

TEST(CouplingSelectors, RoundTripThroughTheBasePointer)
{
    vt_fixture f;
    // The second entry has neither table nor settings, so a null table pointer goes through both
    // archives as well.
    const selector_ptr selectors[] = {
        magnetic(magnet_table("0.5"), {{"AddedHP", "AddedHP"}}),
        magnetic(nullptr, {}),
        std::make_shared<vertical_turbine_coupling_selector>(
            std::make_shared<column_data>(f.data.lineshafts, column_pipes(), f.data.seals)),
    };
    for (const selector_ptr& s : selectors) {
        for (auto trip : {text_trip, xml_trip}) {
            const selector_ptr loaded = trip(s);
            ASSERT_TRUE(loaded);
            // The archive sees only a base pointer, so this confirms that the derived type was
            // recreated and not just some selector.
            EXPECT_EQ(typeid(*loaded), typeid(*s));
            EXPECT_TRUE(loaded->equals(*s));
        }
    }
    // The class names are stored in the archives and are how the right type is found on loading.
    // Renaming or moving a class without keeping its stored name would make existing archives
    // unreadable, so the exact text is pinned, for the magnetic selector together with class
    // version 1.
    const std::string xml = to_xml(selectors[2], "coupling_selector");
    EXPECT_NE(xml.find("class_name=\"tdr::pump_catalog::configuration::vertical_turbine_coupling_selector\""),
              std::string::npos);
    EXPECT_NE(to_xml(selectors[0], "coupling_selector")
                  .find("class_name=\"tdr::pump_catalog::configuration::magnetic_coupling_selector\" "
                        "tracking_level=\"1\" version=\"1\""),
              std::string::npos);
}

TEST(CouplingSelectors, VersionZeroMagneticSelectorHoldsOnlyItsBase)
{
    // In the text form a string is preceded by its length: 60 is the number of characters in the
    // class name, and the two must be changed together. The 1 0 after the name are the tracking
    // level and class version 0.
    const std::string text = "22 serialization::archive 15 0 1 1 60 "
                             "tdr::pump_catalog::configuration::magnetic_coupling_selector 1 0\n0 0 0\n";
    std::istringstream in(text);
    tdr::pump_catalog::catalog::catalog_text_iarchive ar(in);
    selector_ptr from_text;
    ar >> from_text;

    // The version="0" on px is what makes loading stop after the base part; the record has no
    // table or settings elements to read.
    const selector_ptr from_xml_archive = from_xml<selector_ptr>(
        xml_archive("<coupling_selector class_id=\"0\" tracking_level=\"0\" version=\"1\">"
                    "<px class_id=\"1\" class_name=\"tdr::pump_catalog::configuration::magnetic_coupling_selector\" "
                    "tracking_level=\"1\" version=\"0\" object_id=\"_0\">"
                    "<coupling_selector class_id=\"2\" tracking_level=\"0\" version=\"0\"></coupling_selector>"
                    "</px></coupling_selector>"),
        "coupling_selector");

    for (const selector_ptr& s : {from_text, from_xml_archive}) {
        const auto* m = dynamic_cast<const magnetic_coupling_selector*>(s.get());
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->hp_table);
        EXPECT_TRUE(m->settings.empty());
        // Members absent from the old record must keep their default values.
        EXPECT_TRUE(m->equals(magnetic_coupling_selector()));
    }
}

TEST(CouplingSelectors, MagnetTableStaysSharedWithTheCouplingsMadeFromIt)
{
    const auto table = magnet_table("0.5");
    auto coupling = std::make_shared<tdr::pump_catalog::coupling::magnetic_coupling>();
    coupling->hp_table = table;
    using stored = std::pair<selector_ptr, std::shared_ptr<tdr::pump_catalog::coupling::coupling>>;
    // Both objects go into one archive, where pointer tracking writes the shared table once.
    // Stored in separate archives, each would come back with a table of its own.
    const stored original(magnetic(table, {{"AddedHP", "AddedHP"}}), coupling);
    for (const stored& loaded : {text_round_trip(original), xml_round_trip(original)}) {
        const auto& s = dynamic_cast<const magnetic_coupling_selector&>(*loaded.first);
        const auto& c = dynamic_cast<const tdr::pump_catalog::coupling::magnetic_coupling&>(*loaded.second);
        ASSERT_TRUE(s.hp_table);
        // Pointer identity: one table object after loading. The next check compares its content
        // with the source table.
        EXPECT_EQ(s.hp_table, c.hp_table);
        EXPECT_EQ(*s.hp_table, *table);
    }
}

} // namespace coupling_selector_test
