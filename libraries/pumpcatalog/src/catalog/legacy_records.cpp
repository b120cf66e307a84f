/*
 * Decodes fixed-layout records of the legacy catalog: the file header, its date text and the older
 * form of the curve record. read_header_record takes the whole header apart, while
 * read_legacy_catalog_info reads it from disk and checks whether the program may use the catalog
 * before giving out a few texts. Fields are found by byte offset, so the numbers here must match
 * the layout on disk.
 */
#include <tdr/pumpcatalog/catalog/legacy_records.h>

#include "record_bytes.h"

#include <tdr/pumpcatalog/catalog/binary_io.h>
#include <tdr/utility/error.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tdr {
namespace pump_catalog {
namespace catalog {

// Numbers are compared exactly, without a tolerance, so a point holding a NaN is not even equal to
// itself.
bool legacy_curve_point::operator==(const legacy_curve_point& o) const
{
    return flow == o.flow && head == o.head && efficiency == o.efficiency &&
           overall_efficiency == o.overall_efficiency && npshr == o.npshr && power == o.power &&
           input_power == o.input_power;
}

bool legacy_curve_record::operator==(const legacy_curve_record& o) const
{
    return curve_type == o.curve_type && label == o.label && us_units == o.us_units && value == o.value &&
           speed == o.speed && points == o.points;
}

// The caller must supply at least legacy_header_size bytes.
legacy_catalog_header read_header_record(const unsigned char* bytes)
{
    const record_bytes r(bytes, legacy_header_size);
    legacy_catalog_header h;
    h.version = r.i16(0);
    h.program_version = r.i16(2);
    h.pump_count = r.i16(4);
    h.npsh_affinity_exponent = r.f32(8);
    h.specific_speed_conversion = r.f32(24);
    h.security = r.i16(28);
    h.efficiency_precision = r.i16(30);
    h.convert_power_to_efficiency = r.i16(34);
    for (int k = 0; k < 24; ++k) {
        const std::uint16_t speed = r.u16(48 + 2 * k);
        // Empty slots are skipped and don't end the table, so a speed after a gap is still found.
        if (speed != 0) h.sync_speeds.push_back(speed);
    }
    for (int k = 0; k < 50; ++k) {
        std::string name = r.text(96 + 32 * k, 32);
        // Here the first empty name does end the list. The 50 slots of 32 bytes from 96 on run up
        // to 1696, where the vendor text begins.
        if (name.empty()) break;
        h.type_names.push_back(std::move(name));
    }
    h.vendor = r.text(1696, 31);
    h.kind_letter = r.u8(1727);
    h.update_date = r.text(1728, 9);
    h.catalog_version = r.text(1737, 13);
    h.hertz_switch = r.i16(legacy_header_hertz_offset);
    h.head_tolerance = r.i16(legacy_header_tolerance_offset);
    h.design_flow_switch = r.i16(legacy_header_design_flow_offset);
    return h;
}

namespace {

// Reads up to max_digits digits at pos; false when there is none.
bool read_number(const std::string& t, std::size_t& pos, std::size_t max_digits, int& value)
{
    const std::size_t start = pos;
    value = 0;
    // The digit limit, at most 4 for the callers here, keeps value far inside the range of int.
    while (pos < t.size() && pos - start < max_digits && std::isdigit(static_cast<unsigned char>(t[pos]))) {
        value = value * 10 + (t[pos] - '0');
        ++pos;
    }
    return pos > start;
}

bool expect(const std::string& t, std::size_t& pos, char c)
{
    if (pos >= t.size() || t[pos] != c) return false;
    ++pos;
    return true;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must lie in 1 to 12, as it indexes the table; legacy_date_to_seconds checks that first.
int days_in_month(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(int y, int m, int d)
{
    // January and February are counted with the year before, which puts a leap day at the end of
    // the counted year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Counts days from 1 March: that date gives 0, and 1 January gives (153 * 10 + 2) / 5 = 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

} // namespace

// Expects year, month, day, hours, minutes and seconds with nothing after them, and applies no
// time zone. "1970-01-02 00:00:10" gives 86410. Anything else throws.
std::int64_t legacy_date_to_seconds(const std::string& text)
{
    std::size_t p = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    const bool ok = read_number(text, p, 4, y) && expect(text, p, '-') && read_number(text, p, 2, mo) &&
                    expect(text, p, '-') && read_number(text, p, 2, d) && expect(text, p, ' ') &&
                    read_number(text, p, 2, h) && expect(text, p, ':') && read_number(text, p, 2, mi) &&
                    expect(text, p, ':') && read_number(text, p, 2, s) && p == text.size();
    // The order matters: the month is checked before days_in_month uses it as an index.
    if (!ok || y < 1 || mo < 1 || mo > 12 || d < 1 || d > days_in_month(y, mo) || h > 23 || mi > 59 || s > 59)
        utility::throw_logged<utility::general_error>("Invalid date of last change: \"" + text + "\"", __FILE__,
                                                      __LINE__);
    return days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

// Widens the 80 curve slots from 392 to 396 bytes behind an unchanged first part of 240 bytes.
// Slot 1 thus moves from offset 632 to 636. old_bytes must hold 240 + 80 * 392 = 31600 bytes.
std::vector<unsigned char> convert_old_curve_record(const unsigned char* old_bytes)
{
    constexpr int iso_table = 240;
    constexpr int old_slot = 392;
    constexpr int new_slot = 396;
    std::vector<unsigned char> out(legacy_curve_record_size, 0);
    std::memcpy(out.data(), old_bytes, iso_table);
    for (int c = 0; c < 80; ++c) {
        const unsigned char* from = old_bytes + iso_table + old_slot * c;
        unsigned char* to = out.data() + iso_table + new_slot * c;
        std::memcpy(to, from, 4);
        // For these two letters just 6 bytes are taken over, and the rest up to offset 32 stays 0
        // from the initial fill.
        if (from[0] == 'D' || from[0] == 'S')
            std::memcpy(to + 4, from + 4, 6); // value and speed
        else
            std::memcpy(to + 4, from + 4, 28);
        // The five point columns; the overall-values switch stays 0.
        std::memcpy(to + 32, from + 32, old_slot - 32);
    }
    return out;
}

// Returns 0 on success, 1 when nothing could be read, 7 for a kind that isn't permitted and 6 when
// the program is too old. The output texts are written on success alone, and a null pointer skips
// one.
std::int16_t read_legacy_catalog_info(const std::string& file_name, int program_version,
                                      const std::string& permitted_kinds, std::string* catalog_version,
                                      std::string* vendor, std::string* update_date)
{
    std::vector<unsigned char> buffer(legacy_header_size, 0);
    {
        CBinaryDiskIO io(file_name);
        if (io.ReadFirst(buffer.data(), legacy_header_size) == 0) return 1;
    }
    const record_bytes r(buffer.data(), buffer.size());
    const unsigned char kind = r.u8(1727);
    // An empty list permits every kind, and a header with kind 0 passes any list. As this test
    // comes first, 7 wins when the version is too low as well.
    if (!permitted_kinds.empty() && kind != 0 && permitted_kinds.find(char(kind)) == std::string::npos) return 7;
    // A program_version of 0 turns the test off. Otherwise a header asking for 12 rejects a
    // program of version 10.
    if (program_version != 0 && program_version < r.i16(2)) return 6;
    if (catalog_version) *catalog_version = r.text(1737, 13);
    if (vendor) *vendor = r.text(1696, 31);
    if (update_date) *update_date = r.text(1728, 9);
    return 0;
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
