/*
 * Checks how a motor list is parsed from a tab-separated section, searched, built from motors and
 * stored. Most tests parse the same small section and name its motors by index, where 0 is the
 * placeholder and so also stands for no motor. The searches differ in what they return: find_motor
 * gives one motor for a required power, suitable_motors gives those within the limits,
 * check_motors gives a verdict on the list, and find_by_rating matches the rating as text. The
 * last tests cover damaged input, from unreadable rows to archives that announce more motors than
 * they hold.
 */
#include <tdr/pumpcatalog/motors/motor_list.h>

#include "../archive_helpers.h"

#include <boost/archive/archive_exception.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace motor_list_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::motors;

namespace {

const double inf = std::numeric_limits<double>::infinity();

// A section as it stands after its "DATA" word.
const char* const section_text =
    "\tNEMA\tTEFC\t\t\n"
    "HP\tkW\tFL Speed\tSize\tEff - FL\tEff - 3/4L\tEff - 1/2L\tEff - 1/4L\n"
    "5\t3.7\t1800\t184T\t87.5\t87.4\t86.1\t78\n"
    "7.5\t5.6\t1800\t213T\t89.5\t89.6\t88.7\t81\n"
    "10\t7.5\t1800\t215T\t89.5\t90.3\t89.5\t81.7\t140\n"
    "\n"
    "10\t7.5\t1800\t215T\t89.5\t90.3\t89.5\t81.7\n"
    "15\t11.2\t1800\t254T\t91\t91.2\t90.6\t85\n"
    "10\t7.5\t3600\t215T\t89.3\t89.7\t88.6\t79.3\n";

// The indexes in the tests follow the rows: 1 is 5 hp, 2 is 7.5 hp, 3 is the 10 hp motor limited
// to 140 F, 4 is the same rating without the limit, 5 is 15 hp, and 6 is 10 hp at 3600 rpm. Adding
// or moving a row shifts the expected indexes below.
CMotorList section()
{
    std::istringstream in(section_text);
    CMotorList list;
    EXPECT_EQ(list.Parse(in), 0);
    return list;
}

UnitValue<TEMPERATURE> degF(double value)
{
    return UnitValue<TEMPERATURE>(0, value);
}

power_quantity hp(double value)
{
    // One hp is 746 W here, so hp(8) is 5968 W.
    return power_quantity::from_value(value * 746.0);
}

// The quantity holds revolutions per second, so 1800 rpm is stored as 30. The result is optional
// so that the case tables can put boost::none beside it.
boost::optional<speed_quantity> rpm(double value)
{
    return speed_quantity::from_value(value / 60.0);
}

} // namespace

TEST(MotorList, ParsesASectionBehindAPlaceholder)
{
    const CMotorList list = section();
    EXPECT_EQ(list.standard(), "NEMA");
    EXPECT_EQ(list.enclosure(), "TEFC");
    ASSERT_EQ(list.size(), 7u); // the blank line is no motor
    EXPECT_EQ(list.motor_at(0), Motor());
    EXPECT_EQ(list.motor_at(1).get_frame(), "184T");
    EXPECT_EQ(list.motor_at(3).get_max_temperature().value(), 140.0);
    EXPECT_EQ(list.motor_at(6).get_speed(), 3600u);
    EXPECT_EQ(list.motor_at(6).get_standard(), "NEMA");

    // An index past the end gives a default motor instead of an error: speed 0, no temperature
    // limit and a margin of 1.
    const Motor past_end = list.motor_at(99);
    EXPECT_EQ(past_end.get_speed(), 0u);
    EXPECT_EQ(past_end.get_max_temperature().value(), inf);
    EXPECT_EQ(past_end.get_motor_margin(), 1.0);
    EXPECT_EQ(list.index_of(list.motor_at(4)), 4u);
    // A motor that is not in the list gets index 0, the same as the placeholder, so 0 cannot be
    // told apart from not found.
    EXPECT_EQ(list.index_of(parse_motor_line("20\t15\t1800\t256T\t91\t91\t91\t91", "NEMA", "TEFC")), 0u);
}

TEST(MotorList, ParseStopsAtTheNextSectionWord)
{
    std::istringstream in("\tA\tB\nheadings\n1\t0.75\t1800\t143T\t80\t80\t80\t80\nDATA\tC\tD\n");
    CMotorList list;
    list.Parse(in);
    // The placeholder and the one row before the next section.
    EXPECT_EQ(list.size(), 2u);
    std::string rest;
    std::getline(in, rest);
    // Parse consumes the word DATA but leaves the rest of its line, which is where the next call
    // to Parse has to start.
    EXPECT_EQ(rest, "\tC\tD");
}

TEST(MotorList, ARowThatCannotBeReadStopsTheSectionWithItsPlace)
{
    struct Case {
        const char* text;
        const char* line;
    };
    // The first text has a speed that is no number, the second a row that lacks its last
    // efficiency. The quoted line starts after the 7.5, because the first field has already been
    // read when the row fails.
    const Case cases[] = {
        {"\tA\tB\nheadings\n1\t0.75\t1800\t143T\t80\t80\t80\t80\n7.5\t5.6\t18x0\t213T\t89\t89\t88\t81\n",
         ". line = \t5.6\t18x0\t213T\t89\t89\t88\t81."},
        {"\tA\tB\nheadings\n7.5\t5.6\t1800\t213T\t89\t89\t88\n", ". line = \t5.6\t1800\t213T\t89\t89\t88."},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        CMotorList list;
        try {
            list.Parse(in);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(" CMotorList::Parse() bad lexical cast at file offset: "), std::string::npos)
                << message;
            EXPECT_NE(message.find(c.line), std::string::npos) << message;
            // The place in the text comes earlier in the message, so the faulty line must be the
            // very end of it.
            EXPECT_EQ(message.substr(message.size() - std::strlen(c.line)), c.line);
        }
    }
}

TEST(MotorList, FindMotorTakesTheFirstThatFits)
{
    const CMotorList list = section();
    const optional_power none;
    struct Case {
        unsigned speed;
        double required_hp, fluid_degF;
        bool ignore_speed;
        optional_power min_hp, max_hp;
        int unit_system;
        int index; // 0: no motor
    };
    // The required power is converted at 746 W per hp. In the last row 10.05 hp becomes 7497.3 W,
    // more than 10 hp but within the 7.5 kW rating that unit system 2 compares with.
    const Case cases[] = {
        {1800, 4, 60, false, none, none, 1, 1},
        {1800, 6, 60, false, none, none, 1, 2},  // the two smaller ones fail on power
        {1800, 9, 60, false, none, none, 1, 3},  // limited to 140 F, but the fluid is cooler
        {1800, 9, 150, false, none, none, 1, 4}, // the same rating again without a limit
        {1800, 30, 60, false, none, none, 1, 0},
        {1800, 0, 60, false, none, none, 1, 0},  // nothing required: no motor
        {1800, 4, 60, false, hp(7), none, 1, 2}, // below the pump's minimum
        {1800, 9, 60, false, none, hp(8), 1, 0}, // the fitting ones are above the pump's maximum
        {3600, 9, 60, false, none, none, 1, 6},
        // With the speed ignored the retry still wants the requested speed, so the
        // limited motor at 1800 stays.
        {3600, 9, 150, true, none, none, 1, 3},
        {1800, 10.05, 60, false, none, none, 2, 3}, // 7500 W fits the kW rating
    };
    for (const auto& c : cases) {
        const auto found = list.find_motor(c.speed, UnitValue<POWER>(2, c.required_hp * 746.0), degF(c.fluid_degF),
                                           c.ignore_speed, c.min_hp, c.max_hp, none, none, c.unit_system, 1.0);
        if (c.index == 0) {
            EXPECT_FALSE(found) << c.required_hp << " hp";
        } else {
            ASSERT_TRUE(found) << c.required_hp << " hp";
            EXPECT_EQ(list.index_of(*found), static_cast<unsigned>(c.index)) << c.required_hp << " hp";
        }
    }
}

TEST(MotorList, FindMotorKeepsTheLimitedMotorWhenTheNextRatingDiffers)
{
    const Motor placeholder;
    const Motor limited = parse_motor_line("10\t7.5\t1800\t215T\t89\t90\t89\t81\t140", "NEMA", "TEFC");
    // Same hp and speed as the limited motor, but 7.46 kW instead of 7.5, which is enough to make
    // it another rating.
    const Motor other_kw = parse_motor_line("10\t7.46\t1800\t215T\t89\t90\t89\t81", "NEMA", "TEFC");
    const auto list = make_motor_list({placeholder, limited, other_kw});
    const auto found = list->find_motor(1800, UnitValue<POWER>(1, 9), degF(150), false, boost::none, boost::none,
                                        boost::none, boost::none, 1, 1.0);
    ASSERT_TRUE(found);
    // The fluid at 150 F is above the motor's limit of 140 F, and the motor is still returned. A
    // result from find_motor therefore does not mean that the limit is kept.
    EXPECT_EQ(*found, limited);
    // A list built from motors has no placeholder, yet its first motor is never searched.
    const auto first_only = make_motor_list({other_kw});
    EXPECT_FALSE(first_only->find_motor(1800, UnitValue<POWER>(1, 1), degF(60), false, boost::none, boost::none,
                                        boost::none, boost::none, 1, 1.0));
}

TEST(MotorList, CheckMotorsJudgesTheWholeList)
{
    const CMotorList list = section();
    const optional_power none;
    const auto required = UnitValue<POWER>(1, 9);
    // Stops at the first motor above the pump's maximum; the last one would say "wrong speed".
    EXPECT_EQ(list.check_motors(1800, required, degF(60), false, none, hp(8), none, none, 1), motor_above_pump_maximum);
    // For this same need find_motor returns motor 3, so the verdict does not tell whether a motor
    // can be found. Only with the speed ignored, as in the next check, does it become motor_fits.
    EXPECT_EQ(list.check_motors(1800, required, degF(60), false, none, none, none, none, 1), motor_too_small);
    EXPECT_EQ(list.check_motors(1800, required, degF(60), true, none, none, none, none, 1), motor_fits);
    // A required power of zero counts as too small, in line with find_motor, which returns no
    // motor for it.
    EXPECT_EQ(list.check_motors(1800, UnitValue<POWER>(1, 0), degF(60), true, none, none, none, none, 1),
              motor_too_small);

    // With nothing but the placeholder the searches must come back empty and the verdict must be
    // too small, even with the speed ignored.
    const CMotorList only_placeholder = *make_motor_list({Motor()});
    EXPECT_EQ(only_placeholder.check_motors(1800, required, degF(60), true, none, none, none, none, 1), motor_too_small);
    EXPECT_FALSE(only_placeholder.find_motor(1800, required, degF(60), true, none, none, none, none, 1, 1.0));
    EXPECT_TRUE(only_placeholder.suitable_motors(rpm(1800), degF(60), false, none, none, none, none, true, 1.0).empty());
}

TEST(MotorList, SuitableMotorsIncludeTheTemperatureLimited)
{
    const CMotorList list = section();
    const optional_power none;
    struct Case {
        boost::optional<speed_quantity> speed;
        bool ignore_speed;
        optional_power max_hp;
        std::vector<unsigned> indexes;
    };
    // The fluid is at 150 F, yet motor 3 with its limit of 140 F is in the results. A missing
    // speed matches nothing unless the speed is ignored, and then the 3600 rpm motor joins the
    // others.
    const Case cases[] = {
        {rpm(1800), false, none, {1, 2, 3, 4, 5}},
        {rpm(1800), false, hp(8), {1, 2}},
        {rpm(3600), false, none, {6}},
        {boost::none, false, none, {}},
        {boost::none, true, none, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        const auto found = list.suitable_motors(c.speed, degF(150), c.ignore_speed, none, c.max_hp, none, none, true, 1.0);
        std::vector<unsigned> indexes;
        for (const auto& m : found) indexes.push_back(list.index_of(m));
        EXPECT_EQ(indexes, c.indexes);
    }
}

TEST(MotorList, FindByRatingText)
{
    const CMotorList list = section();
    struct Case {
        boost::optional<speed_quantity> speed;
        const char* hp;
        const char* kw;
        unsigned index; // 0: none
    };
    // Ratings are compared as written: 7.50 does not match 7.5, although the numbers are equal.
    // One matching text is enough, so 7.50 with 5.6 kW still finds motor 2, and two empty texts
    // find nothing.
    const Case cases[] = {
        {rpm(1800), "7.5", "", 2},  {rpm(1800), "", "5.6", 2},   {rpm(1800), "7.50", "", 0},
        {rpm(1800), "7.50", "5.6", 2}, {rpm(3600), "10", "", 6}, {rpm(1200), "10", "", 0},
        {boost::none, "10", "", 0}, {rpm(1800), "", "", 0},
    };
    for (const auto& c : cases) {
        const auto found = list.find_by_rating(c.speed, c.hp, c.kw);
        EXPECT_EQ(found ? list.index_of(*found) : 0u, c.index) << c.hp << "/" << c.kw;
    }
    // Speeds that do not come back whole from revolutions per second are rounded.
    const auto odd_speed = make_motor_list({Motor(), parse_motor_line("3\t2.2\t965\t213T\t85\t84\t82\t77", "N", "T")});
    EXPECT_TRUE(odd_speed->find_by_rating(rpm(965), "3", ""));
    EXPECT_EQ(odd_speed->suitable_motors(rpm(965), degF(60), false, boost::none, boost::none, boost::none,
                                         boost::none, true, 1.0)
                  .size(),
              1u);
    // This overload takes the speed as a whole number of rpm, not as a quantity in revolutions per
    // second.
    ASSERT_TRUE(list.find_by_rating(1800u, "5", ""));
    EXPECT_EQ(list.find_by_rating(1800u, "5", "")->get_frame(), "184T");
}

TEST(MotorList, BuiltFromMotorsIsNamedAfterTheLast)
{
    const Motor a = parse_motor_line("1\t0.75\t1800\t143T\t80\t80\t80\t80", "NEMA", "TEFC");
    const Motor b = parse_motor_line("1\t0.75\t1500\t80A\t80\t80\t80\t80", "IEC", "ODP");
    const auto list = make_motor_list({a, b});
    // The motors disagree on standard and enclosure, and the list takes both from b. An empty list
    // has no last motor, so its names stay empty.
    EXPECT_EQ(list->key(), std::make_pair(std::string("IEC"), std::string("ODP")));
    EXPECT_EQ(list->motors(), (std::vector<Motor>{a, b}));
    const auto empty = make_motor_list({});
    EXPECT_EQ(empty->standard(), "");
    EXPECT_EQ(empty->size(), 0u);
}

TEST(MotorList, EqualityAndStoredForms)
{
    const CMotorList list = section();
    EXPECT_EQ(*motor_list_from_string(motor_list_to_string(list)), list);
    EXPECT_EQ(pumpcatalog_test::xml_round_trip(list), list);
    EXPECT_EQ(pumpcatalog_test::text_round_trip(list), list);

    // Rebuilding gives an equal list because the last motor carries the NEMA and TEFC of the
    // section, and because motors() includes the placeholder.
    EXPECT_EQ(*make_motor_list(list.motors()), list);
    std::vector<Motor> fewer = list.motors();
    fewer.pop_back();
    EXPECT_NE(*make_motor_list(fewer), list);
    EXPECT_THROW(motor_list_from_string("not an archive"), boost::archive::archive_exception);
}

TEST(MotorList, ACraftedCountIsNotTakenOnTrust)
{
    // Four thousand million motors announced, none there: the reader fails on the first
    // missing motor instead of making room for all of them.
    const std::string xml = pumpcatalog_test::xml_archive(R"(<list class_id="0" tracking_level="0" version="0">
	<motors class_id="1" tracking_level="0" version="0"><count>4000000000</count><item_version>2</item_version></motors>
</list>)");
    // The type of the exception matters: making room for 4000000000 motors up front would fail
    // with a memory or length error, which this check does not accept.
    EXPECT_THROW(pumpcatalog_test::from_xml<CMotorList>(xml, "list"), boost::archive::archive_exception);
    const std::string text = "22 serialization::archive 15 0 0 0 0 4000000000 2 0 2 1800 10";
    EXPECT_THROW(motor_list_from_string(text), boost::archive::archive_exception);
    // The same for the points of a motor's curve.
    const std::string curve = "22 serialization::archive 15 0 0 0 0 1 2 0 2 1800 10 7.5 0 1 0 1 4 215T 4 NEMA 4 TEFC 0  0 0 "
                              "3000000000 1 0 1 0 0 2288 1870";
    EXPECT_THROW(motor_list_from_string(curve), boost::archive::archive_exception);
}

} // namespace motor_list_test
