/*
 * Converts between calendar timestamps, date text and a count of seconds since 1970-01-01 held in
 * 32 unsigned bits. Text is split into tokens by ParseDate and, like a timestamp, goes through
 * ToSeconds, which checks the ranges before DaysFromCivil does the arithmetic. The way back uses
 * CivilFromDays and the remainder of the day. No time zone or daylight saving enters into any of
 * this.
 */
#include <tdr/dtl/jtime.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>
#include <vector>

namespace dtl {
namespace {

const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

const long kLastDay = 43830;  // 2090-01-01, counted from 1970-01-01
// This is 3786912000, which fits in 32 unsigned bits but not in 32 signed ones, hence the unsigned
// arithmetic.
const std::uint32_t kLastSecond = 43830u * 86400u;

bool IsLeap(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be known to lie in 1..12, since it indexes the table directly.
int MonthLength(long y, long m) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : lengths[m - 1];
}

// Days from 1970-01-01 to the given civil date.
long DaysFromCivil(long y, long m, long d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end of the year.
    y -= m <= 2 ? 1 : 0;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Day of the March-based year, from 0. The factor 153/5 reproduces the pattern of 31 and 30
    // day months: 1 January gives (153 * 10 + 2) / 5 + 0 = 306.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days, and 719468 is the distance from 0000-03-01 to
    // 1970-01-01. For 1970-01-01, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Reverses DaysFromCivil step by step. Day 0 gives era 4, yoe 369, doy 306 and mp 10, hence 1
// January, and the year becomes 369 + 1600 + 1 = 1970.
void CivilFromDays(long z, long& y, long& m, long& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // Takes out the leap days passed so far, so that dividing by 365 gives a year of era from 0 to
    // 399 even on the last day of a leap year.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// Seconds of a date and time, or false when it is no valid date or lies outside
// 1970-01-01 00:00:00 .. 2090-01-01 00:00:00. The upper bound is the same one that the
// conversion back to a timestamp enforces, so every accepted value converts back.
bool ToSeconds(long y, long mo, long d, long h, long mi, long s, std::uint32_t& out) {
    if (mo < 1 || mo > 12 || y < 0 || y > 9999)
        return false;
    // Comes after the month test because MonthLength relies on a valid month.
    if (d < 1 || d > MonthLength(y, mo))
        return false;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    const long days = DaysFromCivil(y, mo, d);
    if (days < 0 || days > kLastDay)
        return false;
    const std::uint64_t secs = std::uint64_t(days) * 86400u + h * 3600u + mi * 60u + s;
    // The last day passes the day test above, so this one admits its midnight and rejects
    // 2090-01-01 00:00:01.
    if (secs > kLastSecond)
        return false;
    out = std::uint32_t(secs);
    return true;
}

// A decimal number read from the start of a token; a token without leading digits is 0.
long LeadingNumber(const std::string& tok) {
    long v = 0;
    for (char c : tok) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        // Stops before the multiplication could overflow. The caller's range checks then reject
        // the value.
        if (v > (LONG_MAX - 9) / 10)
            return LONG_MAX;  // far outside every valid field
        v = v * 10 + (c - '0');
    }
    return v;
}

// Compares the first three letters without regard to case, so "Mar" and "MARCH" both give 3.
// Returns 0 when nothing matches or the token is too short.
int MonthOfName(const std::string& tok) {
    if (tok.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i) {
        bool same = true;
        for (int k = 0; k < 3 && same; ++k)
            same = std::toupper(static_cast<unsigned char>(tok[k])) == kMonths[i][k];
        if (same)
            return i + 1;
    }
    return 0;
}

// Reads month, day, year and an optional time, or day and month swapped when the month is a name.
// For example, "5-MAR-99 13:30" becomes 1999-03-05 13:30:00. Tokens after the sixth are ignored,
// and out is set only on success.
bool ParseDate(const tstring& text, std::uint32_t& out) {
    static const char kSeparators[] = "-/., :";
    std::vector<std::string> tokens;
    std::string cur;
    for (char c : text) {
        // strchr also finds the terminating zero of the separator list, so a zero character in the
        // text has to be excluded explicitly.
        if (std::strchr(kSeparators, c) != nullptr && c != '\0') {
            if (!cur.empty())
                tokens.push_back(cur), cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        tokens.push_back(cur);
    if (tokens.size() < 3)
        return false;

    int name_month = 0, name_pos = -1;
    // Empty tokens are never stored, so reading the first character is valid. A second month name,
    // or a word that is no month, fails the parse.
    for (int i = 0; i < 2; ++i) {
        if (!std::isalpha(static_cast<unsigned char>(tokens[i][0])))
            continue;
        const int m = MonthOfName(tokens[i]);
        if (m == 0 || name_pos >= 0)
            return false;
        name_month = m;
        name_pos = i;
    }

    long month, day;
    if (name_pos < 0) {
        month = LeadingNumber(tokens[0]);
        day = LeadingNumber(tokens[1]);
    } else {
        month = name_month;
        day = LeadingNumber(tokens[name_pos == 0 ? 1 : 0]);
    }
    long year = LeadingNumber(tokens[2]);
    // Two-digit years fall in 1971..2070: 70 becomes 2070 and 71 becomes 1971.
    if (year < 100)
        year += year <= 70 ? 2000 : 1900;

    // A time given only in part reads its missing parts as 0.
    long hour = 0, minute = 0, second = 0;
    if (tokens.size() > 3)
        hour = LeadingNumber(tokens[3]);
    if (tokens.size() > 4)
        minute = LeadingNumber(tokens[4]);
    if (tokens.size() > 5)
        second = LeadingNumber(tokens[5]);
    return ToSeconds(year, month, day, hour, minute, second, out);
}

}  // namespace

// The fraction of the timestamp is not kept, so converting back yields whole seconds.
jtime_c::jtime_c(const timestamp_t& t) : seconds(0) {
    if (!ToSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second, seconds))
        Raise<RootException>(tstring("jtime_c::jtime_c(timestamp t&)"),
                             tstring("Invalid time passed to constructor"));
}

jtime_c::jtime_c(const tstring& text) : seconds(0) {
    if (!ParseDate(text, seconds))
        Raise<RootException>(tstring("jtime_c::jtime_c(const tstring &)"),
                             "Invalid date " + text + " passed to jtime_c constructor!");
}

jtime_c::operator timestamp_t() const {
    // The 32-bit field can hold values up to 4294967295, beyond the last convertible second, so
    // the limit is tested again here.
    if (seconds > kLastSecond)
        Raise<RootException>(tstring("jtime_c::operator timestamp_t()"),
                             tstring("Invalid time held by class."));
    long y, m, d;
    CivilFromDays(long(seconds / 86400u), y, m, d);
    const std::uint32_t rest = seconds % 86400u;
    timestamp_t t = {};
    t.year = SQLSMALLINT(y);
    t.month = SQLUSMALLINT(m);
    t.day = SQLUSMALLINT(d);
    t.hour = SQLUSMALLINT(rest / 3600u);
    t.minute = SQLUSMALLINT((rest % 3600u) / 60u);
    t.second = SQLUSMALLINT(rest % 60u);
    t.fraction = 0;
    return t;
}

// Writes for instance MAR-05-1999, followed by the time unless hour, minute and second are all
// zero; midnight therefore prints as a bare date. The fraction is not shown.
void WriteTimestamp(std::ostream& os, const timestamp_t& t) {
    // A month outside 1..12 has no abbreviation and writes none, like month 0.
    char buf[64];
    const char* month = t.month >= 1 && t.month <= 12 ? kMonths[t.month - 1] : "";
    int n = std::snprintf(buf, sizeof buf, "%s-%02u-%04d", month, unsigned(t.day), int(t.year));
    // Continues at offset n, the length of the date part. Even with the widest 16-bit values both
    // parts need fewer than 40 characters, so the buffer suffices.
    if (t.hour != 0 || t.minute != 0 || t.second != 0)
        std::snprintf(buf + n, sizeof buf - n, " %02u:%02u:%02u", unsigned(t.hour),
                      unsigned(t.minute), unsigned(t.second));
    os << buf;
}

tstring TimestampText(const timestamp_t& t) {
    std::ostringstream os;
    WriteTimestamp(os, t);
    return os.str();
}

// An equality test, not an ordering: true means that all seven fields match, the fraction
// included.
bool CompareTimestamp(const timestamp_t& a, const timestamp_t& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.fraction == b.fraction;
}

}  // namespace dtl
