/*
 * Builds a binary catalog in memory from plain structs, whose defaults describe one small pump so
 * that a test sets just the fields it is about. catalog_file is the usual way in: it encodes the
 * header, then a data and a curve record per pump at fixed offsets through field_writer, and
 * record_file compresses, frames and joins them. Header and data records are built at full size
 * first and then cut to the length asked for or the version's length. The bytes reach the disk
 * only through write_file, so a test can alter them in between. No state lasts between calls
 * except the counter held by a function from counting_ids.
 */
#pragma once
// Writes legacy catalog files for tests, from the documented byte layouts: the record framing
// with its zero-run code, the header record, data records and curve records of both layouts.
// The program itself never writes this format.

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace legacy_fixture {

using bytes = std::vector<std::uint8_t>;

// Little-endian fields into a record of fixed size.
class field_writer {
public:
    // The buffer starts as zeros, so gaps between fields and fields nobody sets are stored as
    // zero.
    explicit field_writer(std::size_t size) : b(size, 0) {}

    // Setters return the writer so that calls chain. They write through at(), so an offset beyond
    // the record throws std::out_of_range instead of touching other memory.
    field_writer& u8(std::size_t at, std::uint8_t v)
    {
        b.at(at) = v;
        return *this;
    }
    // Keeps the low 16 bits: -1 is stored as FF FF, 9999 as 0F 27, and 65537 would be stored as 1.
    field_writer& i16(std::size_t at, int v) { return le(at, std::uint64_t(std::uint16_t(v)), 2); }
    // The 64-bit parameter lets a caller pass a flag word with bit 31 set without a negative
    // literal; the low 32 bits are stored.
    field_writer& i32(std::size_t at, std::int64_t v) { return le(at, std::uint64_t(std::uint32_t(v)), 4); }
    field_writer& f32(std::size_t at, float v)
    {
        // Copies the bit pattern, since a plain conversion would round the number to an integer.
        // 1.5f is 3FC00000 and is stored as 00 00 C0 3F.
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return le(at, u, 4);
    }
    field_writer& f64(std::size_t at, double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        return le(at, u, 8);
    }
    // Writes the text as it is, without an ending zero when it fills the field.
    field_writer& text(std::size_t at, std::size_t width, const std::string& t)
    {
        // Longer text is cut at the field width and shorter text is filled up with zeros, so what
        // an earlier call left in the field is gone.
        for (std::size_t k = 0; k < width; ++k) b.at(at + k) = k < t.size() ? std::uint8_t(t[k]) : 0;
        return *this;
    }
    // The caller must supply at least n readable bytes at p.
    field_writer& raw(std::size_t at, const std::uint8_t* p, std::size_t n)
    {
        for (std::size_t k = 0; k < n; ++k) b.at(at + k) = p[k];
        return *this;
    }
    // Refers to the writer's own buffer and is valid only while the writer lives; the record
    // builders copy it before they resize.
    bytes& data() { return b; }

private:
    // Stores the low byte first whatever the machine's own order: 0x1234 with width 2 gives 34 12.
    // A width above 8 would shift past the 64-bit value.
    field_writer& le(std::size_t at, std::uint64_t v, int width)
    {
        for (int k = 0; k < width; ++k) b.at(at + std::size_t(k)) = std::uint8_t(v >> (8 * k));
        return *this;
    }
    bytes b;
};

// Stored bytes of a record: zero runs as 00 count (count 1..255), other bytes as they are.
inline bytes zero_run_code(const bytes& plain)
{
    bytes out;
    // The worst case is a lone zero at every other place, each taking two bytes. For 5 bytes with
    // zeros at 0, 2 and 4 the result has 8, just what is reserved: 5 + 2 + 1.
    out.reserve(plain.size() + plain.size() / 2 + 1);
    std::size_t i = 0;
    while (i < plain.size()) {
        if (plain[i] != 0) {
            out.push_back(plain[i++]);
            continue;
        }
        std::size_t run = 0;
        // The count is a single byte, so a longer run is split: 300 zeros become 00 FF 00 2D. The
        // loop is entered on a zero byte, so a count of 0 is never written.
        while (i < plain.size() && plain[i] == 0 && run < 255) {
            ++run;
            ++i;
        }
        out.push_back(0);
        out.push_back(std::uint8_t(run));
    }
    return out;
}

// Magic AB AB 00 00, stored length, decoded length, stored bytes.
inline bytes framed(const bytes& plain)
{
    const bytes stored = zero_run_code(plain);
    bytes out;
    out.reserve(8 + stored.size());
    // Both lengths are 16-bit, low byte first, so neither may pass 65535. The largest record built
    // here, 31920 bytes, has the decoded length B0 7C, and even its worst coding of 47881 bytes
    // fits.
    for (std::uint8_t b : {std::uint8_t(0xAB), std::uint8_t(0xAB), std::uint8_t(0), std::uint8_t(0),
                           std::uint8_t(stored.size()), std::uint8_t(stored.size() >> 8), std::uint8_t(plain.size()),
                           std::uint8_t(plain.size() >> 8)})
        out.push_back(b);
    out.insert(out.end(), stored.begin(), stored.end());
    return out;
}

inline void write_file(const std::string& path, const bytes& content)
{
    // Binary mode keeps Windows from turning each 0A byte into 0D 0A, which would break the stored
    // lengths. The folder must exist already, as ofstream creates no directories.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
}

// Records follow each other with no padding or index, so their place in the list is their place in
// the file.
inline bytes record_file(const std::vector<bytes>& records)
{
    bytes out;
    for (const bytes& r : records) {
        const bytes f = framed(r);
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

// Values of the header record. The tables here are what the type_index and speed_index of a data
// record point into, counted from 0.
struct header {
    int version = 100;
    int program_version = 1050;
    // catalog_file overwrites this with the length of the pump list; a value set here counts only
    // when header_bytes is called directly.
    int pump_count = 0;
    float npsh_affinity_exponent = 1.5f;
    float specific_speed_conversion = 0.0f;
    int security = 0;
    int efficiency_precision = 0;
    int convert_power_to_efficiency = 0;
    std::vector<int> speed_table = {3550, 1750};
    std::vector<std::string> type_names = {"ANSI"};
    std::string vendor = "Kestrel Pumps";
    char kind = 'C';
    std::string update_date = "20260301";
    std::string catalog_version = "4.2";
    int hertz_switch = 0;
    int head_tolerance = 0;
    int design_flow_switch = 0;
    // Catalogs written before the three newest fields end their header at 1750.
    std::size_t length = 1760;
};

inline bytes header_bytes(const header& h)
{
    // Built at full size so that every offset below is valid, then cut to h.length. With 1750 the
    // three switches at 1750, 1752 and 1754 fall away; a length above 1760 would add zeros.
    field_writer w(1760);
    w.i16(0, h.version).i16(2, h.program_version).i16(4, h.pump_count);
    w.f32(8, h.npsh_affinity_exponent).f32(24, h.specific_speed_conversion);
    w.i16(28, h.security).i16(30, h.efficiency_precision).i16(34, h.convert_power_to_efficiency);
    // The tables fill their space exactly: 24 speeds of 2 bytes from 48 to 95, then 50 names of 32
    // bytes from 96 to 1695. Further entries are dropped, since they would overwrite the field
    // that follows.
    for (std::size_t k = 0; k < h.speed_table.size() && k < 24; ++k) w.i16(48 + 2 * k, h.speed_table[k]);
    for (std::size_t k = 0; k < h.type_names.size() && k < 50; ++k) w.text(96 + 32 * k, 32, h.type_names[k]);
    w.text(1696, 31, h.vendor).u8(1727, std::uint8_t(h.kind)).text(1728, 9, h.update_date);
    w.text(1737, 13, h.catalog_version);
    w.i16(1750, h.hertz_switch).i16(1752, h.head_tolerance).i16(1754, h.design_flow_switch);
    bytes b = w.data();
    b.resize(h.length);
    return b;
}

// Takes 12 bytes in the record: two 16-bit stage numbers, the float, and 4 bytes left zero.
struct stage_range {
    int first, last;
    float derate;
};

struct data_record {
    std::string model = "2x3-8";
    int type_index = 0;
    int speed_index = 0;
    int note_number = 0;
    int test_speed = 3500;
    std::pair<float, float> window[5] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    int max_speed = 0, min_speed = 0;
    int min_stages = 1, max_stages = 1;
    std::string vendor_id = "K-208", impeller_id = "I-208";
    float us_cut_increment = 0.125f, metric_cut_increment = 0;
    float min_flow = 0;
    float suction_us = 3, discharge_us = 2, suction_metric = 0, discharge_metric = 0;
    float specific_speed = 0, suction_specific_speed = 0;
    float sphere_size = 0, power_limit = 0, eye_area = 0;
    int max_temperature = 0, max_pressure = 0;
    float max_lateral = 0, bowl_size = 0, thrust_factor = 0;
    std::int64_t flags = 0;
    // The first five are written, from 224 up to 284, which is also where the shortest data record
    // ends.
    std::vector<stage_range> stages;
    std::int64_t aodd_options = 0;
    std::string motor_standard, motor_enclosure;
    std::uint8_t id[16] = {};
    std::string date = "2026-03-01 12:00:00";
    double bowl_height = 0, mass = 0, shaft_mass = 0, shaft_diameter = 0;
    std::string column_sizes[4];
    bool has_lineshaft_min = false, has_lineshaft_max = false;
    double lineshaft_min = 0, lineshaft_max = 0;
    std::string motor_key;
    int circulator_mode = 0;
    float motor_power[4] = {0, 0, 0, 0};   // min hp, max hp, min kW, max kW
    std::string relationship_key;
    double min_speed_eff_derate = 0;
    float iso_power_display[4] = {0, 0, 0, 0};
    float rated_flow = 0;
    float lower_buffer_percentage = 0;
};

// The stored length of a data record: where the newest field of the version ends.
inline std::size_t data_record_length(int v)
{
    // Must stay sorted from newest to oldest, because the first entry not above v wins. Version
    // 100 takes the 99 entry and gets 5148, version 94 gets 4964, and version 81 matches none and
    // gets 284.
    const std::pair<int, std::size_t> ends[] = {{101, 5152}, {99, 5148}, {98, 5144}, {97, 5128}, {96, 5120},
                                                {95, 4988}, {93, 4964}, {92, 4960}, {91, 4928}, {90, 4640},
                                                {89, 4608}, {87, 608},  {86, 544},  {82, 288}};
    for (const auto& e : ends)
        if (v >= e.first) return e.second;
    return 284;
}

inline bytes data_bytes(const data_record& d, int v, bool full_length = false)
{
    // Sized for the newest version, so all fields can be written without asking for v; the cut at
    // the end removes those an older version lacks.
    field_writer w(5152);
    w.text(0, 40, d.model).i16(40, d.type_index).i16(42, d.speed_index).i16(44, d.note_number).i16(46, d.test_speed);
    for (std::size_t k = 0; k < 5; ++k) w.f32(48 + 8 * k, d.window[k].first).f32(52 + 8 * k, d.window[k].second);
    w.i16(88, d.max_speed).i16(90, d.min_speed).i16(92, d.min_stages).i16(94, d.max_stages);
    w.text(96, 16, d.vendor_id).text(112, 16, d.impeller_id);
    // The array order is the file order: twelve floats from 128 up to 176. Moving an entry here
    // moves it in the record.
    const float numbers[12] = {d.us_cut_increment, d.metric_cut_increment, d.min_flow,          d.suction_us,
                               d.discharge_us,     d.suction_metric,       d.discharge_metric,  d.specific_speed,
                               d.suction_specific_speed, d.sphere_size,    d.power_limit,       d.eye_area};
    for (std::size_t k = 0; k < 12; ++k) w.f32(128 + 4 * k, numbers[k]);
    w.i16(176, d.max_temperature).i16(178, d.max_pressure);
    w.f32(184, d.max_lateral).f32(188, d.bowl_size).f32(192, d.thrust_factor).i32(196, d.flags);
    for (std::size_t k = 0; k < d.stages.size() && k < 5; ++k)
        w.i16(224 + 12 * k, d.stages[k].first).i16(226 + 12 * k, d.stages[k].last).f32(228 + 12 * k, d.stages[k].derate);
    w.i32(284, d.aodd_options).text(288, 128, d.motor_standard).text(416, 128, d.motor_enclosure);
    w.raw(544, d.id, 16).text(560, 48, d.date);
    w.f64(4608, d.bowl_height).f64(4616, d.mass).f64(4624, d.shaft_mass).f64(4632, d.shaft_diameter);
    for (std::size_t k = 0; k < 4; ++k) w.text(4640 + 64 * k, 64, d.column_sizes[k]);
    // Each switch is one byte, followed by 7 zero bytes so that its double starts at a multiple of
    // 8.
    w.u8(4896, d.has_lineshaft_min).f64(4904, d.lineshaft_min);
    w.u8(4912, d.has_lineshaft_max).f64(4920, d.lineshaft_max);
    w.text(4928, 32, d.motor_key).i32(4960, d.circulator_mode);
    for (std::size_t k = 0; k < 4; ++k) w.f32(4972 + 4 * k, d.motor_power[k]);
    w.text(4988, 132, d.relationship_key).f64(5120, d.min_speed_eff_derate);
    for (std::size_t k = 0; k < 4; ++k) w.f32(5128 + 4 * k, d.iso_power_display[k]);
    w.f32(5144, d.rated_flow).f32(5148, d.lower_buffer_percentage);
    bytes b = w.data();
    // With full_length the record keeps all 5152 bytes, so an old version's record carries values
    // its reader should pass over.
    if (!full_length) b.resize(data_record_length(v));
    return b;
}

struct iso_entry {
    int efficiency, type;
    float head, flow;
};

struct curve_point {
    float flow, head;
    int efficiency; // hundredths
    float npshr, power;
};

// One curve of the record. A type 'L' slot stores its label; any other type stores value and speed
// in the same place, so the unused members never reach the file.
struct curve_slot {
    char type = 'D';
    std::string label;
    float value = 8.0f;
    int speed = 0;
    std::vector<curve_point> points;
    bool overall = false;
};

struct curve_record {
    std::vector<iso_entry> iso;
    std::vector<curve_slot> slots;
};

// The current layout has 396-byte slots ending in the overall-values switch; the old layout
// (versions below 100) has 392-byte slots without it.
inline bytes curve_bytes(const curve_record& c, bool old_layout)
{
    // Both record sizes follow from the slot size: 240 + 80 * 396 = 31920 and 240 + 80 * 392 =
    // 31600.
    const std::size_t slot_size = old_layout ? 392 : 396;
    field_writer w(old_layout ? 31600 : 31920);
    for (std::size_t k = 0; k < c.iso.size() && k < 20; ++k)
        w.i16(12 * k, c.iso[k].efficiency).i16(12 * k + 2, c.iso[k].type).f32(12 * k + 4, c.iso[k].head).f32(
            12 * k + 8, c.iso[k].flow);
    for (std::size_t s = 0; s < c.slots.size() && s < 80; ++s) {
        const curve_slot& slot = c.slots[s];
        // The 20 iso entries of 12 bytes fill the first 240 bytes. In the current layout slot 1
        // therefore starts at 636, in the old one at 632. Slots without a curve stay zero, type
        // byte included.
        const std::size_t at = 240 + slot_size * s;
        w.u8(at, std::uint8_t(slot.type));
        if (slot.type == 'L')
            w.text(at + 4, 28, slot.label);
        else
            w.f32(at + 4, slot.value).i16(at + 8, slot.speed);
        // Points are stored by quantity, not one after another: 20 flows from 32, heads from 112,
        // efficiencies from 192, npshr from 232 and power from 312, ending at 392. Point 2 thus
        // has its flow at 40 and its head at 120.
        for (std::size_t k = 0; k < slot.points.size() && k < 20; ++k) {
            const curve_point& p = slot.points[k];
            w.f32(at + 32 + 4 * k, p.flow).f32(at + 112 + 4 * k, p.head).i16(at + 192 + 2 * k, p.efficiency);
            w.f32(at + 232 + 4 * k, p.npshr).f32(at + 312 + 4 * k, p.power);
        }
        if (!old_layout) w.u8(at + 392, slot.overall);
    }
    return w.data();
}

// A typical curve: shut-off to run-out, efficiency in hundredths.
inline curve_slot diameter_curve(float diameter, float scale = 1.0f)
{
    // The scale acts on flow and head alone: 0.5 puts the last point at flow 150 and head 35, with
    // efficiency, npshr and power unchanged.
    curve_slot s;
    s.type = 'D';
    s.value = diameter;
    s.points = {{0, 120 * scale, 0, 0, 0},
                {100 * scale, 115 * scale, 5500, 2.0f, 5.3f},
                {200 * scale, 100 * scale, 7200, 4.0f, 7.0f},
                {300 * scale, 70 * scale, 6600, 8.0f, 8.1f}};
    return s;
}

struct pump {
    data_record data;
    curve_record curves;
    // Writes every data record field whatever the version, to show which ones a version reads.
    bool full_length = false;
};

// Header, then a data record and a curve record per pump; the pump count is taken from the list.
inline bytes catalog_file(header h, const std::vector<pump>& pumps)
{
    // h is a by-value copy, so the caller's header keeps its own count.
    h.pump_count = int(pumps.size());
    std::vector<bytes> records = {header_bytes(h)};
    for (const pump& p : pumps) {
        records.push_back(data_bytes(p.data, h.version, p.full_length));
        // Versions below 100 get the old slot size, so version 99 pairs a 5148-byte data record
        // with a 31600-byte curve record.
        records.push_back(curve_bytes(p.curves, h.version < 100));
    }
    return record_file(records);
}

// Pump ids 1, 2, 3, ... in the last byte, for catalogs that keep none.
inline std::function<boost::uuids::uuid()> counting_ids()
{
    // std::function may copy the lambda; the shared counter makes all copies go on with one
    // sequence. The first call gives 1, and the 256th wraps the byte to 0.
    auto next = std::make_shared<int>(0);
    return [next] {
        boost::uuids::uuid id{};
        id.data[15] = std::uint8_t(++*next);
        return id;
    };
}

} // namespace legacy_fixture
