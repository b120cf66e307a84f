/*
 * Checks how a configured pump record copies its parts and how it shows them to visitors. A helper
 * builds records with or without a motor, and small visitors log each part they are handed. A
 * visitor states the parts it wants through its visitor_of bases, and accept passes over the
 * others. The logs therefore check both the selection of parts and their order.
 */
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace configured_pump_test {

using tdr::pump_catalog::configured_pump;
using tdr::pump_catalog::calcs::configured_hydraulics;
using tdr::pump_catalog::configuration::options;
namespace utility = tdr::utility;

namespace {

configured_pump record(bool with_motor)
{
    configured_hydraulics h;
    h.options = std::make_shared<options>();
    // Gives the options a set value that can be read back through an assigned record.
    h.options->trim_in_inches = true;
    boost::optional<Motor> motor;
    if (with_motor) motor = Motor(1750, 10.0, 7.5, "215T", 1.15, "NEMA", "TEFC", 40.0);
    return configured_pump(h, motor);
}

// Records what it is shown, in order.
struct hydraulics_only : utility::visitor, utility::visitor_of<const configured_hydraulics> {
    void visit(const configured_hydraulics&) override { seen.push_back("hydraulics"); }
    std::vector<std::string> seen;
};

struct motor_only : utility::visitor, utility::visitor_of<const Motor> {
    // The frame is logged to show that the record's own motor is passed on, not just some motor.
    void visit(const Motor& m) override { seen.push_back("motor " + m.get_frame()); }
    std::vector<std::string> seen;
};

// Handles each part a record can offer, so its log gives the full order of the visit: the parts
// first, the whole record last.
struct everything : utility::visitor,
                    utility::visitor_of<const options>,
                    utility::visitor_of<const configured_hydraulics>,
                    utility::visitor_of<const Motor>,
                    utility::visitor_of<const configured_pump> {
    void visit(const options&) override { seen.push_back("options"); }
    void visit(const configured_hydraulics&) override { seen.push_back("hydraulics"); }
    void visit(const Motor&) override { seen.push_back("motor"); }
    void visit(const configured_pump&) override { seen.push_back("record"); }
    std::vector<std::string> seen;
};

} // namespace

TEST(ConfiguredPump, CopiesKeepTheMotorOnlyWhenThereIsOneAndShareTheOptions)
{
    for (const bool with_motor : {false, true}) {
        const configured_pump source = record(with_motor);
        const configured_pump copy(source);
        EXPECT_EQ(bool(copy.motor), with_motor);
        // Pointers are compared, so a change made through one record's options is seen through the
        // other's.
        EXPECT_EQ(copy.get_options(), source.get_options()) << "one options object, not a copy";

        // Assignment over a record that has a motor drops it when the source has none.
        configured_pump target = record(true);
        target = source;
        EXPECT_EQ(bool(target.motor), with_motor);
        EXPECT_EQ(target.get_options(), source.get_options());
        EXPECT_TRUE(target.get_options()->trim_in_inches);
    }
}

TEST(ConfiguredPump, VisitorsSeeOnlyThePartsTheyHandle)
{
    for (const bool with_motor : {false, true}) {
        const configured_pump p = record(with_motor);

        hydraulics_only h;
        p.accept(h);
        EXPECT_EQ(h.seen, std::vector<std::string>{"hydraulics"});

        motor_only m;
        p.accept(m);
        // Without a motor the visitor is not called at all, rather than called with a default
        // motor.
        EXPECT_EQ(m.seen, with_motor ? std::vector<std::string>{"motor 215T"} : std::vector<std::string>{});

        everything all;
        p.accept(all);
        const std::vector<std::string> order =
            with_motor ? std::vector<std::string>{"options", "hydraulics", "motor", "record"}
                       : std::vector<std::string>{"options", "hydraulics", "record"};
        EXPECT_EQ(all.seen, order);
    }
}

TEST(ConfiguredPump, ARecordWithoutOptionsHasNone)
{
    const configured_pump empty;
    EXPECT_EQ(empty.get_options(), nullptr);
    // This visitor does handle options, so their absence from the log means that accept skips a
    // null options pointer. The hydraulics are shown even in an empty record.
    everything all;
    empty.accept(all);
    EXPECT_EQ(all.seen, (std::vector<std::string>{"hydraulics", "record"}));
}

} // namespace configured_pump_test
