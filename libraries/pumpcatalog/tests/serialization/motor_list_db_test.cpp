/*
 * Stores lists of motors under a 32-bit hash and finds them again, through the store's memory or
 * through the MOTORS and MOTOR_LISTS tables. When a hash is taken by another list, the store moves
 * on to the next number of a chain, and the tests force this by passing in a hash function that
 * returns a constant. A new motor_list_db plays the part of a later process, because it knows
 * nothing but what the tables hold. Row counts show whether an add wrote anything.
 */
#include <tdr/pumpcatalog/serialization/motor_list_db.h>
#include <tdr/pumpcatalog/serialization/motor_serializer.h>

#include "custom_print_test_support.h"

#include <limits>

namespace motor_list_db_test {

using namespace tdr::pump_catalog::serialization;
using namespace custom_print_test;

namespace {

// A motor without a temperature limit (infinity) whose curve is made from its rated power and the
// efficiencies at full, three-quarter, half and quarter load, in that order.
Motor rated(std::uint32_t speed, double hp, double kW, const char* frame)
{
    Motor motor(speed, hp, kW, frame, 1.0, "NEMA", "TEFC", std::numeric_limits<double>::infinity());
    motor.set_motor_curve(tdr::pump_catalog::motors::make_motor_curve(
        tdr::pump_catalog::motors::rated_curve_power(hp, kW), 91, 90.2, 89, 85));
    return motor;
}

// The second motor states one rating only: the table gives it back without its curve.
const motor_list list_a = {rated(3600, 10, 7.5, "215T"), rated(1200, 5, 0, "184T"), rated(1800, 20, 15, "256T")};
// Differs from list_a in length and content, so with both lists stored MOTORS holds 3 + 1 = 4
// rows.
const motor_list list_b = {rated(1800, 1, 0.75, "143T")};

class MotorLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        drop_custom_print_tables();
        create_motors_table(dsn());
        create_motor_lists_table(dsn());
    }
    static std::string count(const char* table) { return scalar(std::string("SELECT COUNT(*) FROM ") + table); }
    // The frames within list_a are all different, so comparing them checks the order of the motors
    // as well as their presence.
    static std::vector<std::string> frames(const motor_list& list)
    {
        std::vector<std::string> out;
        for (const Motor& m : list)
            out.push_back(m.get_frame());
        return out;
    }
};

} // namespace

TEST(MotorListHash, IsFnv1aAndChainsByTheDecimalText)
{
    // 2166136261 is the FNV-1a starting value, which is what a text without characters hashes to;
    // an empty list therefore gets the same number.
    EXPECT_EQ(fnv1a(""), 2166136261u);
    EXPECT_EQ(list_hash({}), 2166136261u);
    EXPECT_EQ(next_in_chain(2166136261u), 874472305u);
    // The next number is the hash of the current one written in decimal: 42 becomes the text "42",
    // whose FNV-1a hash is 2279835011.
    EXPECT_EQ(next_in_chain(42), 2279835011u);
    // The fields follow each other without separators: NEMA, TEFC, 1800, 1, 0.75, 143T, four
    // zeros, then the limit 180 and the margin 1. Changing the order or the number format changes
    // the hashes, and lists already stored would no longer be found under them.
    EXPECT_EQ(motor_list_hash_text({Motor(1800, 1, 0.75, "143T", 1.0, "NEMA", "TEFC", 180)}),
              "NEMATEFC180010.75143T00001801")
        << "no curve: four efficiencies of 0";
    EXPECT_EQ(motor_lists_create_statement(),
              "CREATE TABLE MOTOR_LISTS ( HASH                  BIGINT, MOTOR_ID              INTEGER, "
              "LIST_POSITION         INTEGER )");
}

TEST_F(MotorLists, EmptyListWritesNothing)
{
    motor_list_db db;
    EXPECT_EQ(db.add_list({}, dsn(), false), 2166136261u);
    EXPECT_EQ(count("MOTORS"), "0");
    EXPECT_EQ(count("MOTOR_LISTS"), "0");
    // Reading the number of the empty list gives an empty list, so a caller need not treat it
    // specially.
    EXPECT_TRUE(motor_list_db().get_list(2166136261u, dsn()).empty());
}

TEST_F(MotorLists, ListIsStoredOnceAndFoundByALaterProcessInItsOrder)
{
    std::uint32_t hash = 0;
    {
        motor_list_db first;
        hash = first.add_list(list_a, dsn(), false);
        EXPECT_EQ(hash, list_hash(list_a));
        EXPECT_EQ(first.add_list(list_a, dsn(), false), hash);
        EXPECT_EQ(count("MOTORS"), "3") << "the second add wrote nothing";
    }
    // A later process has an empty cache: it reads the list, rebuilt from its rows, and
    // knows it for the caller's.
    motor_list_db later;
    EXPECT_EQ(later.add_list(list_a, dsn(), false), hash);
    EXPECT_EQ(count("MOTORS"), "3");
    EXPECT_EQ(count("MOTOR_LISTS"), "3");
    // Read through yet another new store, so the list comes from the tables and not from the
    // memory of later.
    const motor_list read = motor_list_db().get_list(hash, dsn());
    EXPECT_EQ(frames(read), std::vector<std::string>({"215T", "184T", "256T"}));
    // Has to hold although the second motor lost its curve in the table; otherwise a later process
    // would take its own list for a different one and store it again.
    EXPECT_TRUE(same_stored_list(read, list_a));
    ASSERT_EQ(read[0].get_motor_curve().size(), 4u);
    // The first point is quarter load: 7480 W / 4 = 1870 W output at 85 % efficiency needs 2200 W
    // input.
    EXPECT_NEAR(read[0].get_motor_curve()[0].input.value(), 2200, 1e-6);
}

TEST_F(MotorLists, CollidingListGoesOneStepDownTheChain)
{
    // Gives each list the same hash, so that the second list is certain to find its number taken.
    const auto collide = [](const motor_list&) { return 4000000000u; };
    motor_list_db db(collide);
    EXPECT_EQ(db.add_list(list_a, dsn(), false), 4000000000u);
    // list_a holds 4000000000, so list_b goes to the next number, 2324194313. Adding it again
    // walks the same way, recognises the list there and returns the same number.
    EXPECT_EQ(db.add_list(list_b, dsn(), false), next_in_chain(4000000000u));
    EXPECT_EQ(db.add_list(list_b, dsn(), false), next_in_chain(4000000000u));
    // Hashes above 2^31 are stored as they are, so that a later process finds them.
    EXPECT_EQ(scalar("SELECT MIN(HASH) FROM MOTOR_LISTS"), "2324194313");
    EXPECT_EQ(scalar("SELECT MAX(HASH) FROM MOTOR_LISTS"), "4000000000");

    motor_list_db later(collide);
    EXPECT_EQ(frames(later.get_list(4000000000u, dsn())), frames(list_a));
    EXPECT_EQ(frames(later.get_list(next_in_chain(4000000000u), dsn())), frames(list_b));
    // A new store has to follow the chain through the tables: it reads list_a at the first number,
    // sees that it differs and finds list_b at the second, so no motors are added.
    EXPECT_EQ(motor_list_db(collide).add_list(list_b, dsn(), false), next_in_chain(4000000000u));
    EXPECT_EQ(count("MOTORS"), "4");
}

TEST_F(MotorLists, KnownEmptyNumberIsSteppedOver)
{
    motor_list_db db;
    const std::uint32_t hash = list_hash(list_b);
    // Reading a number with no list makes the store remember it as empty. The add that follows
    // passes over it, although the tables hold nothing there, so a read before an add changes the
    // number the list gets.
    EXPECT_TRUE(db.get_list(hash, dsn()).empty());
    EXPECT_EQ(db.add_list(list_b, dsn(), false), next_in_chain(hash));
}

TEST_F(MotorLists, FullChainIsAnError)
{
    const auto collide = [](const motor_list&) { return 7u; };
    // The second argument limits the chain to three numbers.
    motor_list_db db(collide, 3);
    std::uint32_t slot = 7;
    // Reads the three numbers of the chain starting at 7, which marks each as known and empty and
    // leaves the add no place to go.
    for (int i = 0; i < 3; ++i, slot = next_in_chain(slot))
        db.get_list(slot, dsn());
    try {
        db.add_list(list_a, dsn(), false);
        ADD_FAILURE();
    } catch (const std::runtime_error& ex) {
        // The message names the number the chain started from, not the last one tried.
        EXPECT_STREQ(ex.what(), "gack! filled motor list hash chain loop from: 7");
    }
    EXPECT_EQ(count("MOTORS"), "0");
}

TEST_F(MotorLists, BadCurveIsRefusedBeforeAnythingIsWritten)
{
    motor_list list = list_a;
    // An empty curve is allowed, so the refusal comes from the three-point curve of the last
    // motor. The count of 0 shows that the good first motor was not written ahead of it.
    list[1].set_motor_curve({});
    list[2].set_motor_curve(std::vector<tdr::pump_catalog::motors::motor_curve_point>(3));
    motor_list_db db;
    EXPECT_THROW(db.add_list(list, dsn(), false), std::runtime_error);
    EXPECT_EQ(count("MOTORS"), "0");
}

TEST_F(MotorLists, DeletingAListTakesItsMotorsAndLinksTogether)
{
    motor_list_db db;
    const std::uint32_t a = db.add_list(list_a, dsn(), false);
    const std::uint32_t b = db.add_list(list_b, dsn(), false);
    {
        dtl::DBConnection connection;
        connection.EnsureConnected(dsn());
        motor_list_db::delete_list_from_db(a, connection);
        // The delete runs on the caller's connection. It is committed here because the counts
        // below open connections of their own.
        connection.CommitAll();
    }
    EXPECT_EQ(count("MOTORS"), "1");
    EXPECT_EQ(count("MOTOR_LISTS"), "1");
    // New stores are used for reading, because db may still remember the deleted list.
    EXPECT_TRUE(motor_list_db().get_list(a, dsn()).empty());
    EXPECT_EQ(frames(motor_list_db().get_list(b, dsn())), frames(list_b));

    // Replacing a list that is not stored yet runs the same deletes before it writes.
    motor_list_db fresh;
    EXPECT_EQ(fresh.add_list(list_a, dsn(), true), a);
    // The one motor of list_b that was left, and the three of list_a written anew.
    EXPECT_EQ(count("MOTORS"), "4");
}

TEST_F(MotorLists, ProcessWideStore)
{
    const std::uint32_t hash = add_motor_list(list_b, dsn());
    EXPECT_EQ(frames(get_motor_list(hash, dsn())), frames(list_b));
}

} // namespace motor_list_db_test
