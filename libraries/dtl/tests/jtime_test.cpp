/*
 * Checks the conversions between date text, timestamp_t and jtime_c, which holds whole seconds
 * counted from 1970-01-01. Text goes in through the jtime_c constructor and comes back as a
 * timestamp_t, which CompareTimestamp checks against a value built with Ts. TimestampText covers
 * the way back to text and also labels failures. The accepted range, 1970-01-01 to 2090-01-01
 * 00:00:00 inclusive, is probed on both sides of each limit.
 */
#include <tdr/dtl/jtime.h>

#include <gtest/gtest.h>

#include "dtl_test_support.h"

namespace jtime_test {

using namespace dtl;
using dtl_test::Ts;

TEST(JTime, ReadsDateTexts) {
    struct Case {
        const char* text;
        timestamp_t expected;
    };
    // Two-digit years turn at 70: "5/1/70" is 2070 but "5/1/71" is 1971.
    const Case cases[] = {
        {"1/5/2024", Ts(2024, 1, 5)},
        {"5-JAN-2024", Ts(2024, 1, 5)},
        {"jan.5.2024 13:04:05", Ts(2024, 1, 5, 13, 4, 5)},
        {"JAN-05-2024 13:04:05", Ts(2024, 1, 5, 13, 4, 5)},
        {"JANUARY-5-2024", Ts(2024, 1, 5)},
        {"5/1/70", Ts(2070, 5, 1)},
        {"5/1/71", Ts(1971, 5, 1)},
        {"1/1/00", Ts(2000, 1, 1)},
        {"2/29/2024", Ts(2024, 2, 29)},
        {"2/29/2000", Ts(2000, 2, 29)},
        {"1/1/1970", Ts(1970, 1, 1)},
        {"1/1/2090", Ts(2090, 1, 1)},
        {"12/31/2089 23:59:59", Ts(2089, 12, 31, 23, 59, 59)},
        {"3/4/2021 7", Ts(2021, 3, 4, 7)},  // missing minute and second read as 0
        {"  7//8,,1999  ", Ts(1999, 7, 8)},  // runs of separators count as one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const timestamp_t got = jtime_c(tstring(c.text));
        EXPECT_TRUE(CompareTimestamp(got, c.expected)) << TimestampText(got);
    }
}

TEST(JTime, RejectsInvalidDates) {
    // Near misses of accepted texts: 1900 is no leap year although 2000 is, and one second past
    // 2090-01-01 is already too late.
    const char* invalid[] = {"2/29/2023",  "13/1/2024",  "12/31/1969",           "1/2/2090",
                             "5-XYZ-2024", "JAN-FEB-2024", "1/5",                 "",
                             "4/31/2024",  "2/29/1900",  "1/1/2090 00:00:01",     "1/5/2024 24:00:00",
                             "0/5/2024",   "1/0/2024",   "1/5/2024 12:60:00"};
    for (const char* text : invalid) {
        try {
            // The braces matter: with parentheses this would declare a function taking a tstring
            // named text, and nothing would be constructed.
            jtime_c t{tstring(text)};
            ADD_FAILURE() << text << " was accepted as " << t.Seconds();
        } catch (const RootException& ex) {
            EXPECT_EQ(ex.ExceptionType(), "RootException");
            EXPECT_EQ(ex.Method(), "jtime_c::jtime_c(const tstring &)");
            EXPECT_EQ(ex.Message(), "Invalid date " + tstring(text) + " passed to jtime_c constructor!");
        }
    }
}

TEST(JTime, TimestampRoundTripAndRange) {
    EXPECT_EQ(jtime_c(Ts(1970, 1, 1)).Seconds(), 0u);
    EXPECT_EQ(jtime_c(Ts(1970, 1, 2, 0, 0, 1)).Seconds(), 86401u);
    // 120 years of 365 days plus 30 leap days make 43830 days. The product, 3786912000, is beyond
    // a signed 32-bit integer, hence the unsigned factors.
    EXPECT_EQ(jtime_c(Ts(2090, 1, 1)).Seconds(), 43830u * 86400u);

    const timestamp_t samples[] = {Ts(1970, 1, 1), Ts(2000, 2, 29, 23, 59, 59),
                                   Ts(2024, 1, 5, 13, 4, 5), Ts(2090, 1, 1)};
    for (const timestamp_t& t : samples) {
        const timestamp_t back = jtime_c(t);
        EXPECT_TRUE(CompareTimestamp(back, t)) << TimestampText(t);
    }
    // The fraction is not held.
    EXPECT_EQ(jtime_c(Ts(2024, 1, 5, 0, 0, 0, 500)).Seconds(), jtime_c(Ts(2024, 1, 5)).Seconds());

    // Both directions accept the same range: nothing after 2090-01-01 00:00:00 is built.
    try {
        jtime_c t(Ts(2090, 1, 1, 0, 0, 1));
        ADD_FAILURE() << "accepted " << t.Seconds();
    } catch (const RootException& ex) {
        EXPECT_EQ(ex.Method(), "jtime_c::jtime_c(timestamp t&)");
        EXPECT_EQ(ex.Message(), "Invalid time passed to constructor");
    }
    EXPECT_THROW(jtime_c(Ts(2023, 2, 29)), RootException);
    EXPECT_THROW(jtime_c(Ts(1969, 12, 31, 23, 59, 59)), RootException);
}

TEST(JTime, WritesTimestampText) {
    struct Case {
        timestamp_t t;
        const char* text;
    };
    // The time part depends on hour, minute and second alone, so a fraction of 500 at midnight
    // still gives the bare date. A month outside 1 to 12 leaves its name empty but keeps the dash.
    const Case cases[] = {
        {Ts(2024, 1, 5, 13, 4, 5), "JAN-05-2024 13:04:05"},
        {Ts(2024, 1, 5), "JAN-05-2024"},
        {Ts(2024, 1, 5, 0, 0, 0, 500), "JAN-05-2024"},
        {Ts(999, 12, 31, 0, 0, 1), "DEC-31-0999 00:00:01"},
        {Ts(2024, 0, 5), "-05-2024"},
        {Ts(2024, 13, 5), "-05-2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimestampText(c.t), c.text);
}

TEST(JTime, CompareTimestampIncludesFraction) {
    EXPECT_TRUE(CompareTimestamp(Ts(2024, 1, 5), Ts(2024, 1, 5)));
    // Unlike jtime_c, which drops the fraction, this comparison tells the two values apart.
    EXPECT_FALSE(CompareTimestamp(Ts(2024, 1, 5, 0, 0, 0, 500), Ts(2024, 1, 5)));
    EXPECT_FALSE(CompareTimestamp(Ts(2024, 1, 5, 0, 0, 1), Ts(2024, 1, 5)));
}

} // namespace jtime_test
