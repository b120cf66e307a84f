// Compact date-time values and the text form of ODBC timestamps.
#pragma once

#include <tdr/dtl/errors.h>

#include <cstdint>
#include <iosfwd>

namespace dtl {

// Seconds since 1970-01-01 00:00:00 (proleptic Gregorian, no time zone), valid up to
// 2090-01-01 00:00:00. Fractions of a second are not held.
class jtime_c {
public:
    jtime_c() : seconds(0) {}
    explicit jtime_c(const timestamp_t& t);
    explicit jtime_c(const tstring& text);

    std::uint32_t Seconds() const { return seconds; }
    operator timestamp_t() const;

    bool operator==(const jtime_c& o) const { return seconds == o.seconds; }
    bool operator!=(const jtime_c& o) const { return seconds != o.seconds; }

private:
    std::uint32_t seconds;
};

// Writes MON-DD-YYYY, with " HH:MM:SS" only when the time is not midnight.
void WriteTimestamp(std::ostream& os, const timestamp_t& t);
tstring TimestampText(const timestamp_t& t);

// True when all seven fields agree, the fraction included.
bool CompareTimestamp(const timestamp_t& a, const timestamp_t& b);

}  // namespace dtl
