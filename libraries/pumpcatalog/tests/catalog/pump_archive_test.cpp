/*
 * Checks the stored form of pumps: what is written must come back equal, older versions must still
 * load, and damaged input must end in an archive exception. A fully filled pump goes through the
 * text and XML archives and is compared by value, by dynamic type and in one place by pointer.
 * Fixtures are read as plain strings, so a test can alter the text before parsing it. Two small
 * holder types with the same layout show that the bounded vector has the same stored form as the
 * standard one.
 */
#include "archive_helpers.h"
#include "test_curves.h"

#include <tdr/pumpcatalog/archive/bounded_collections.h>
#include <tdr/pumpcatalog/motors/motor_list.h>
#include <tdr/pumpcatalog/pump_kinds.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/text_iarchive.hpp>
#include <boost/optional/optional_io.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace pump_archive_test {

using namespace pumpcatalog_test;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::Disc_Pump;
using tdr::pump_catalog::pumps::regenerative_turbine;
using pump_list = std::vector<std::shared_ptr<CPump>>;

namespace {

// Returns the raw bytes, with no line-end conversion. A file that can't be opened gives an empty
// string and no error at this point.
std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(VORTANO_TEST_DATA) + "/catalog/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads with the catalog's own text archive and not with the plain Boost one. Exceptions from it
// pass through to the calling test.
pump_list text_pumps(const std::string& text)
{
    std::istringstream in(text);
    tdr::pump_catalog::catalog::catalog_text_iarchive ar(in);
    pump_list pumps;
    ar >> pumps;
    return pumps;
}

// Every stored member set, a speed container with 1750 rpm, and a default material that is
// also a key of the casing map.
template <class Kind>
std::shared_ptr<CPump> full_pump(const char* type)
{
    // The object is of the derived kind but is returned through a base pointer, so the archive has
    // to record the kind to be able to recreate it.
    auto pump = std::make_shared<Kind>();
    pumps::catalog_speeds speeds;
    // Speeds are held in revolutions per second: 1800 rpm is 30 and 1750 rpm is 29.1666...
    speeds.synch = si<speed_quantity>(1800.0 / 60.0);
    speeds.test = si<speed_quantity>(1750.0 / 60.0);
    auto container = std::make_shared<pumps::diameter_curve_container>(speeds);
    pump_hydraulics h;
    performance_curve c(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 10.0), 1750u, false, ""), 0, {});
    c.push_back(point(0.0, 50.0, 0.0, 3000.0));
    c.push_back(point(0.02, 38.0, 75.0, 9000.0));
    h.Curves.push_back(c);
    container->set_hydraulics(h);
    pump->set_curves(container);

    pump->props.mfg_type = type;
    pump->props.size = "3x4-10";
    pump->props.note_language_map.set("de", "Notiz");
    pump->props.rated_flow = Q(0.03);
    pump->props.number_of_poles = 4;
    pump->props.impeller_material = std::string("Bronze");
    pump->props.thrust_factor = si<thrust_factor_quantity>(-175.1);
    auto steel = std::make_shared<materials::material>(materials::material{"SS", "Stainless", "316"});
    pump->materials.casing[steel] = materials::correction_factors{0.98};
    // The same pointer serves as map key and as default. A reader that made two equal materials
    // would pass a comparison by value, so the round-trip test compares the pointers as well.
    pump->materials.default_casing = steel;
    // One stage has both optional values empty and the other has both set, so each state is
    // stored. The gap at stage 2 shows that the numbers are keys and not positions.
    pump->stages[1] = pumps::stage(boost::none, boost::none);
    pump->stages[3] = pumps::stage(1.5, 2.0);
    pump->vt_config_constraints = pumps::vt_config_constraints({"6", "150", "4", "100"}, H(0.04), boost::none);
    pump->motor_key = "TEFC-1800";
    pump->pump_specific_speed = pumps::specific_speed(1500, 0.0194, 0);
    pump->id = boost::uuids::string_generator()("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    // Negative and too large for 32 bits, so a loss of sign or width in the archive would show.
    pump->date_modified = -1234567890123;
    pump->circulator_mode = CPump::proportional_pressure;
    // The second list is left empty on purpose, as an empty list must come back as well as a
    // filled one.
    pump->circulator_aux_points = {{point(0.0, 10.0), point(0.01, 8.0)}, {}};
    pump->twin_head_curve_points = CPump::point_list{point(0.0, 12.0)};
    pump->pump_relationship_key = "family-7";
    pump->min_speed_eff_derate = 2.5;
    pump->nol_power_table.insert(1, {{100.0, UnitValue<POWER>(1, 12.5)}});
    pump->maximum_nol_power = P(15000.0);
    pump->low_npsh_pump_guids = {"11111111-2222-3333-4444-555555555555"};
    pump->custom_fields["Seal"] = "Mechanical";
    const Motor motor(1750, 10.0, 7.5, "215T", 1.15, "NEMA", "TEFC", 40.0);
    // A default-constructed motor stands before the real one, so unset motor fields pass through
    // the archive too.
    pump->set_mfg_motor_list(make_motor_list({Motor(), motor}));
    return pump;
}

} // namespace

TEST(PumpArchive, KindsAndEveryStoredMemberSurviveBothArchives)
{
    const pump_list pumps{full_pump<CPump>("ANSI"), full_pump<Disc_Pump>("Disc"),
                          full_pump<regenerative_turbine>("Regen")};
    for (const auto& loaded : {text_round_trip(pumps), xml_round_trip(pumps)}) {
        // Stops before the loop below would index past the end of a shorter list.
        ASSERT_EQ(loaded.size(), pumps.size());
        for (std::size_t i = 0; i < pumps.size(); ++i) {
            // Applied to the dereferenced pointer, typeid gives the dynamic type, so a derived
            // pump that came back as a plain CPump fails here.
            EXPECT_EQ(typeid(*loaded[i]), typeid(*pumps[i])) << i;
            EXPECT_TRUE(loaded[i]->equals(*pumps[i])) << i;
        }
        const auto& m = loaded[0]->materials;
        EXPECT_EQ(m.default_casing, m.casing.begin()->first) << "a shared material stays one object";
        EXPECT_EQ(loaded[0]->props.note_language_map.get("de"), "Notiz");
    }
}

TEST(PumpArchive, SpeedsAreStoredInRevolutionsPerSecondAndIdsInLowerCase)
{
    const std::string xml = to_xml(pump_list{full_pump<CPump>("ANSI")}, "pumps");
    EXPECT_NE(xml.find("<test_speed>\n"), std::string::npos);
    // 1750 rpm is 29.1666... revolutions per second, written with an exponent. The search text
    // leaves out the last digits, which depend on rounding.
    EXPECT_NE(xml.find("<value>2.91666666666666"), std::string::npos);
    EXPECT_NE(xml.find("<id>0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0</id>"), std::string::npos);
}

TEST(PumpArchive, ReadsAVersionZeroPumpWithItsOldProperties)
{
    // The same old pump is stored once as XML and once as text, and both must satisfy the same
    // expectations.
    for (const auto& pumps :
         {from_xml<pump_list>(fixture("pump_v0.xml"), "pumps"), text_pumps(fixture("pump_v0.txt"))}) {
        ASSERT_EQ(pumps.size(), 1u);
        const CPump& p = *pumps[0];
        EXPECT_EQ(p.props.size, "3x4-10");
        EXPECT_EQ(p.props.catalog_version, "2.1");
        // The single note of the old format ends up as the English entry, with no other language
        // added.
        EXPECT_EQ(p.props.note_language_map.texts(), (std::map<std::string, std::string>{{"en", "Close-coupled"}}));
        EXPECT_DOUBLE_EQ(p.props.npsh_affinity_exponent, 1.3);
        // An eighth of an inch in metres: 0.125 * 0.0254 = 0.003175.
        EXPECT_DOUBLE_EQ(p.props.cut_increment_us->value(), 0.003175);
        EXPECT_DOUBLE_EQ(p.props.thrust_factor->value(), -175.1);
        EXPECT_FALSE(p.props.min_motor_power);
        EXPECT_EQ(p.get_stage_eff_derate(2), boost::optional<double>(2.5));
        EXPECT_FALSE(p.stages.at(2).head_derate) << "a version-0 stage has no head derate";
        EXPECT_EQ(p.motor_key, "M1");
        EXPECT_DOUBLE_EQ(p.pump_specific_speed->get_conversion(), 0.0194);
        // The text comes back in lower case, although the XML fixture has the id in upper case.
        EXPECT_EQ(p.get_id_text(), "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
        EXPECT_EQ(p.get_date_modified(), 1234567890);
        // With nothing stored for these members, the pump has to end up in the plain state: no
        // circulator, no custom fields and no power table.
        EXPECT_EQ(p.circulator_mode, CPump::no_circulator);
        EXPECT_TRUE(p.custom_fields.empty());
        EXPECT_TRUE(p.nol_power_table.empty(1));
    }
}

TEST(PumpArchive, OldPropertiesKeepTheirNoteInEnglishOnly)
{
    const auto props = from_xml<PumpProperties>(fixture("pump_properties_v3.xml"), "props");
    EXPECT_EQ(props.note_language_map.texts(), (std::map<std::string, std::string>{{"en", "Bronze fitted"}}));
    // The power is in watts: 100 hp at 745.7 W each.
    EXPECT_DOUBLE_EQ(props.max_motor_power->value(), 74570.0);
    EXPECT_FALSE(props.rated_flow);

    std::string no_note = fixture("pump_properties_v3.xml");
    // The 13 characters are the whole note, so the element stays in place but is empty. An empty
    // note must add no English entry, which makes the map equal to a new one.
    no_note.replace(no_note.find("Bronze fitted"), 13, "");
    EXPECT_EQ(from_xml<PumpProperties>(no_note, "props").note_language_map, catalog::LanguageMap());
}

TEST(PumpArchive, DamagedArchivesThrowArchiveErrors)
{
    std::string bad_uuid = fixture("pump_v0.xml");
    // Only the dash moves, from before "4B5A" to after it. The length stays the same, so the id is
    // refused for its form and not for its size.
    bad_uuid.replace(bad_uuid.find("0F1E2D3C-4B5A"), 13, "0F1E2D3C4B5A-");
    EXPECT_THROW(from_xml<pump_list>(bad_uuid, "pumps"), boost::archive::archive_exception);

    std::string truncated = fixture("pump_v0.txt");
    // Cuts the text just before the motor key, so the input ends in the middle of a pump.
    truncated.resize(truncated.find("M1"));
    EXPECT_THROW(text_pumps(truncated), boost::archive::archive_exception);

    std::string unknown_kind = to_xml(pump_list{std::make_shared<Disc_Pump>()}, "pumps");
    // Quotes included, both names are 11 characters long. The XML stays well formed, and the
    // reader fails only because no such kind is registered.
    unknown_kind.replace(unknown_kind.find("\"Disc_Pump\""), 11, "\"Vane_Pump\"");
    EXPECT_THROW(from_xml<pump_list>(unknown_kind, "pumps"), boost::archive::archive_exception);

    // This failure comes while writing, so an unsupported kind is noticed before there is anything
    // to read back.
    EXPECT_THROW(to_xml(pump_list{std::make_shared<AODD_Pump>()}, "pumps"), boost::archive::archive_exception)
        << "air-operated pumps have no stored form";
}

// Serialized classes stay out of anonymous namespaces: their type registrations outlive them.
struct bounded_holder {
    std::vector<std::pair<std::string, std::string>> names;
    std::vector<double> numbers;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        // The wrappers are named locals because an archive reads into an lvalue. What is loaded
        // through them has to arrive in the members, which the round trip from plain to bounded
        // checks.
        tdr::pump_catalog::catalog::bounded_vector<std::pair<std::string, std::string>> n(names);
        tdr::pump_catalog::catalog::bounded_vector<double> d(numbers);
        ar& boost::serialization::make_nvp("names", n);
        ar& boost::serialization::make_nvp("numbers", d);
    }
};

// The reference layout: the same members under the same names, stored by the library's own vector
// code.
struct plain_holder {
    std::vector<std::pair<std::string, std::string>> names;
    std::vector<double> numbers;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp("names", names);
        ar& boost::serialization::make_nvp("numbers", numbers);
    }
};

TEST(BoundedVector, IsStoredAsTheLibrarysVector)
{
    // A space inside a string and an empty string are the cases in which a text format could lose
    // track of where a value ends.
    const plain_holder plain{{{"a", "b c"}, {"", "d"}}, {1.5, -2.0}};
    const bounded_holder bounded{plain.names, plain.numbers};
    std::ostringstream a, b;
    {
        // The inner scope ends the archive before its stream is read, so the compared text is
        // complete.
        boost::archive::text_oarchive ar(a);
        ar << plain;
    }
    {
        boost::archive::text_oarchive ar(b);
        ar << bounded;
    }
    EXPECT_EQ(a.str(), b.str());
    EXPECT_EQ(to_xml(plain, "h"), to_xml(bounded, "h"));
    // Written with the plain vectors and read with the bounded ones, so existing archives stay
    // readable.
    const auto loaded = from_xml<bounded_holder>(to_xml(plain, "h"), "h");
    EXPECT_EQ(loaded.names, plain.names);
    EXPECT_EQ(loaded.numbers, plain.numbers);
}

TEST(BoundedVector, ACraftedCountFailsAsAnArchiveErrorWithoutReserving)
{
    // Four billion elements announced, two present: the library's own vector reader would
    // reserve them all first. Read with the library's archive, which does not check counts.
    const std::string text = "22 serialization::archive 15 0 0 0 0 4000000000 0 0 0 1 a 1 b";
    std::istringstream in(text);
    boost::archive::text_iarchive ar(in);
    bounded_holder h;
    // The type of the exception matters: a failed allocation or a length error from the vector
    // would not satisfy this.
    EXPECT_THROW(ar >> h, boost::archive::archive_exception);
}

} // namespace pump_archive_test
