/*
 * Checks the vertical turbine data: sleeve areas of shaft seals, equality of seals, lineshafts and
 * column data, and their way through text and XML archives. Two notions of sameness run through
 * it. Equality compares values, so separately built objects can be equal, but a listed seal finds
 * its sleeve area by the lineshaft object itself. An archive therefore has to restore shared
 * objects as shared, or the lookup would fail on loaded data that still compares equal. The last
 * test builds column data from a lineshaft XML file and a pipe table.
 */
#include "../archive_helpers.h"
#include "vt_fixtures.h"

#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <functional>

namespace vertical_turbine_data_test {

using namespace pumpcatalog_test;

namespace {

template <class T>
using round_trip = std::function<T(const T&)>;

// The name is printed with a failure, so a broken format can be told from the other one.
const std::pair<const char*, round_trip<vertical_turbine_data>> data_trips[] = {
    {"text", text_round_trip<vertical_turbine_data>}, {"xml", xml_round_trip<vertical_turbine_data>}};

// Relies on the fixture's order, with the listed seal second. The cast to a reference throws
// std::bad_cast if another type stands there.
const lineshaft_listed_seal& listed(const vertical_turbine_data& d)
{
    return dynamic_cast<const lineshaft_listed_seal&>(*d.seals[1]);
}

} // namespace

TEST(SealTypes, SleeveAreas)
{
    vt_fixture f;
    const auto& seal = listed(f.data);
    // Found by object: an equal copy of a listed lineshaft is not listed.
    EXPECT_DOUBLE_EQ(seal.sleeve_area(f.data.lineshafts[1])->value(), 0.0017);
    EXPECT_FALSE(seal.sleeve_area(std::make_shared<lineshaft>(*f.data.lineshafts[1])));
    EXPECT_FALSE(seal.sleeve_area(nullptr));

    // The stored number of the diameter (inches here) times the factor, as m².
    EXPECT_DOUBLE_EQ(f.data.seals[0]->sleeve_area(f.data.lineshafts[1])->value(), 1.5 * 0.002);
    // A factor of 0 gives an area that is present and 0, which differs from the missing area of an
    // unlisted or null lineshaft.
    function_seal zero("Z", "Z", "Z", 0.0);
    ASSERT_TRUE(zero.sleeve_area(f.data.lineshafts[0]));
    EXPECT_EQ(zero.sleeve_area(f.data.lineshafts[0])->value(), 0.0);
}

TEST(SealTypes, Equality)
{
    vt_fixture f;
    vt_fixture other;
    // Equal areas on equal lineshafts that are different objects.
    EXPECT_TRUE(f.data.seals[1]->equals(*other.data.seals[1]));
    EXPECT_TRUE(f.data.seals[0]->equals(*other.data.seals[0]));
    // Different seal types are unequal whichever side is asked, so neither type may accept the
    // other as its own.
    EXPECT_FALSE(f.data.seals[0]->equals(*f.data.seals[1]));
    EXPECT_FALSE(f.data.seals[1]->equals(*f.data.seals[0]));

    struct Case {
        const char* what;
        std::function<void(lineshaft_listed_seal&)> change;
    };
    const Case changes[] = {
        {"area", [](lineshaft_listed_seal& s) { s.sleeve_areas.begin()->second = area_quantity::from_value(1.0); }},
        {"entry dropped", [](lineshaft_listed_seal& s) { s.sleeve_areas.erase(s.sleeve_areas.begin()); }},
        {"lineshaft value",
         [](lineshaft_listed_seal& s) {
             // The copied seal still points to the fixture's lineshafts. Setting the diameter
             // through that pointer would change both sides of the comparison and leave them
             // equal, so the entry gets a lineshaft of its own.
             auto changed = std::make_shared<lineshaft>(*s.sleeve_areas.begin()->first);
             changed->diameter.set_value(9.0);
             // Read before the erase, which destroys the entry and leaves its iterator invalid.
             const auto area = s.sleeve_areas.begin()->second;
             s.sleeve_areas.erase(s.sleeve_areas.begin());
             s.sleeve_areas.emplace(changed, area);
         }},
        {"key", [](lineshaft_listed_seal& s) { s.key = "M2"; }},
    };
    for (const Case& c : changes) {
        lineshaft_listed_seal copy = listed(f.data);
        c.change(copy);
        EXPECT_FALSE(copy.equals(listed(f.data))) << c.what;
    }
    // The fixture's seal has the factor 0.002, as its area of 1.5 x 0.002 shows.
    function_seal factor("Pack A", "Packing", "P1", 0.003);
    EXPECT_FALSE(factor.equals(*f.data.seals[0]));
}

TEST(LineshaftData, EqualityComparesValuesAndUnitLabels)
{
    auto a = shaft(1.0, steel());
    struct Case {
        const char* what;
        std::function<void(lineshaft&)> change;
    };
    // The first change keeps the number 1.0 and alters just the unit, so a comparison of bare
    // numbers would miss it.
    const Case changes[] = {
        {"diameter unit", [](lineshaft& s) { s.diameter = UnitValue<LENGTH>(5, 1.0); }},
        {"minor size", [](lineshaft& s) { s.minor_size = tdr::pump_catalog::length_quantity::from_value(1.0); }},
        {"coupling mass", [](lineshaft& s) { s.coupling_mass_per_length = mass_per_length_quantity::from_value(0); }},
        {"material key", [](lineshaft& s) { s.material->key = "SS"; }},
    };
    for (const Case& c : changes) {
        lineshaft copy = *a;
        // Copying a lineshaft copies the pointer to its material. Without a separate material the
        // key change below would reach the original as well, and the two would stay equal.
        copy.material = std::make_shared<material>(*a->material);
        EXPECT_EQ(copy, *a);
        c.change(copy);
        EXPECT_NE(copy, *a) << c.what;
    }
    EXPECT_NEAR(a->diameter_m(), 0.0254, 1e-12);
}

TEST(VerticalTurbineArchive, RoundTripKeepsSharedObjectsShared)
{
    vt_fixture f;
    for (const auto& trip : data_trips) {
        const vertical_turbine_data loaded = trip.second(f.data);
        ASSERT_EQ(loaded.lineshafts.size(), 2u) << trip.first;
        ASSERT_EQ(loaded.seals.size(), 2u);
        ASSERT_EQ(loaded.materials.size(), 1u);
        // This compares pointers, not values: both lineshafts must refer to the one loaded
        // material. A format that wrote the material out per lineshaft would load equal copies and
        // fail here.
        EXPECT_EQ(loaded.lineshafts[0]->material, loaded.materials[0]) << trip.first;
        EXPECT_EQ(loaded.lineshafts[1]->material, loaded.materials[0]) << trip.first;
        EXPECT_EQ(*loaded.lineshafts[1], *f.data.lineshafts[1]) << trip.first;
        // The diameter keeps its unit as written and is not turned into metres on the way.
        EXPECT_EQ(loaded.lineshafts[0]->diameter.unit(), 4) << trip.first;
        EXPECT_TRUE(dynamic_cast<const function_seal*>(loaded.seals[0].get())) << trip.first;
        // The seal's keys are the very lineshafts of the list, so the lookup by object works.
        EXPECT_DOUBLE_EQ(loaded.seals[1]->sleeve_area(loaded.lineshafts[0])->value(), 0.0011) << trip.first;
        EXPECT_DOUBLE_EQ(loaded.seals[1]->sleeve_area(loaded.lineshafts[1])->value(), 0.0017) << trip.first;
        for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(loaded.seals[i]->equals(*f.data.seals[i])) << trip.first;
    }
    const std::string xml = to_xml(f.data, "vertical_turbine_archive");
    // The XML names the concrete class of each seal with its namespaces, so renaming or moving one
    // of these classes changes the file format.
    EXPECT_NE(xml.find("class_name=\"tdr::pump_catalog::vertical_turbine::function_seal\""), std::string::npos);
    EXPECT_NE(xml.find("class_name=\"tdr::pump_catalog::vertical_turbine::lineshaft_listed_seal\""),
              std::string::npos);
}

TEST(VerticalTurbineArchive, ColumnDataRoundTrip)
{
    vt_fixture f;
    column_data data(f.data.lineshafts, column_pipes(), f.data.seals);
    const column_data text = text_round_trip(data);
    const column_data xml = xml_round_trip(data);
    EXPECT_EQ(text, data);
    EXPECT_EQ(xml, data);
    EXPECT_EQ(xml.pipes.schedules[0].size_table[1].label_mm, L"200 mm");

    column_data changed = data;
    // The change sits deep inside the pipe table, so equality has to go down through the schedules
    // to the single sizes.
    changed.pipes.schedules[0].size_table[0].inside_diameter = tdr::pipe_table::si_length::from_value(0.15);
    EXPECT_NE(changed, data);
    changed = data;
    changed.seals.pop_back();
    EXPECT_NE(changed, data);
    // Compared by value, not by object.
    changed = data;
    changed.lineshafts[0] = std::make_shared<lineshaft>(*data.lineshafts[0]);
    EXPECT_EQ(changed, data);
}

TEST(VerticalTurbineArchive, ColumnDataFromLegacyFiles)
{
    tdr::testing::scratch_folder folder;
    // Both Z rows carry STD, and they load as one schedule with two sizes.
    folder.write("Column.ptbl", "M\r\nR\t0.00015\t0.045\t120\r\n"
                                "Z\tSTD\t6\t150\t6.065\t0.28\t154.1\t7.1\r\n"
                                "Z\tSTD\t8\t200\t7.981\t0.322\t202.7\t8.2\r\n");
    vt_fixture f;
    folder.write("shafts.xml", to_xml(f.data, "vertical_turbine_archive"));
    const auto made = make_column_data(folder.file("shafts.xml"), folder.file("Column.ptbl"));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->lineshafts.size(), 2u);
    EXPECT_EQ(*made->lineshafts[0], *f.data.lineshafts[0]);
    // The seal's keys must be the very lineshafts of the finished column data, not copies made
    // while it was put together.
    EXPECT_DOUBLE_EQ(made->seals[1]->sleeve_area(made->lineshafts[0])->value(), 0.0011);
    ASSERT_EQ(made->pipes.schedules.size(), 1u);
    EXPECT_EQ(made->pipes.schedules[0].size_table.size(), 2u);

    tdr::testing::log_capture log;
    vertical_turbine_data no_shafts = f.data;
    no_shafts.lineshafts.clear();
    // Drops the listed seal, which refers to the lineshafts through its keys. Left in, it would
    // carry them into the archive although the list itself is empty.
    no_shafts.seals.resize(1);
    folder.write("empty.xml", to_xml(no_shafts, "vertical_turbine_archive"));
    try {
        make_column_data(folder.file("empty.xml"), folder.file("Column.ptbl"));
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Vertical turbine lineshafts could not be loaded.");
    }
    EXPECT_TRUE(log.contains("Vertical turbine lineshafts could not be loaded."));
}

} // namespace vertical_turbine_data_test
