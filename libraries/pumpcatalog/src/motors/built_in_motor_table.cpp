// The motor table the program falls back on when no standard motor table file is at hand:
// NEMA TEFC, NEMA ODP and IEC TEFC motors at 50 Hz and 60 Hz speeds. The 50 Hz and 60 Hz
// motors of one pole count are listed alike apart from their speed.

#include <tdr/pumpcatalog/motors/motor_table.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Pole counts, by their pair of synchronous speeds.
struct speed_pair {
    unsigned at_50_hz, at_60_hz;
};
// The position in this array is the pair number used throughout: it indexes pole_loss,
// pole_frame_steps and the four frames of a frame_row, and it bounds the range of a power_step.
// Pairs run from slowest to fastest, so a change of order has to be made in all of those places.
const speed_pair pairs[] = {{750, 900}, {1000, 1200}, {1500, 1800}, {3000, 3600}};
// Efficiency lost by slower motors of the same power, per pair.
const double pole_loss[] = {1.8, 0.8, 0.0, 0.5};
// Frame steps gained by slower motors of the same power, per pair.
const int pole_frame_steps[] = {3, 2, 1, 0};

struct power_step {
    double hp, kW;
    // Both ends are included: 2 and 3 give rows at 1500, 1800, 3000 and 3600 rpm.
    int first_pair, last_pair;
};

// Published rows that the generated values give way to.
struct listed_row {
    // Compared for exact equality with the horsepower of a power step, so the same value must
    // appear in both lists or the row is never used.
    double hp;
    int pair;
    // Used as it stands, so a short-shaft frame must carry its own S.
    const char* frame;
    double eff100, eff75, eff50, eff25;
};

// The frames a standard assigns to a power, by speed: 900, 1200, 1800 and 3600 rpm and their
// 50 Hz twins. NEMA's rows are keyed by horsepower, IEC's by kilowatts. Where none is given, the
// frame comes from the power steps.
struct frame_row {
    // Horsepower or kilowatts, as the section's assigned_by_kW says, and matched exactly against
    // the power step.
    double power;
    // Indexed by pair number; a null entry leaves the frame worked out from the power steps in
    // place.
    const char* frame[4];
};

// Everything append_row needs to write the rows of one standard and enclosure. The arrays are held
// by pointer with their counts beside them, and they must outlive the section, as the constant
// arrays of this file do.
struct section {
    const char* standard;
    const char* enclosure;
    const power_step* steps;
    std::size_t step_count;
    const char* const* frames;
    std::size_t frame_count;
    // Frame index of the smallest power at the highest speed, before clamping.
    int frame_offset;
    // Two-pole motors from this frame index on have short shafts.
    std::size_t short_shaft_from;
    // Percentage points added to each generated efficiency of the section; listed rows are not
    // touched by it.
    double efficiency_offset;
    const listed_row* listed;
    std::size_t listed_count;
    const frame_row* assigned;
    std::size_t assigned_count;
    bool assigned_by_kW;
};

// The position of a step matters as well as its values: append_row adds it to the frame index. A
// power inserted in the middle therefore moves the generated frames of all larger powers up by
// one, unless a listed or assigned row covers them or they are already at the last frame.
const power_step nema_tefc[] = {
    {0.08, 0.06, 2, 3},  {0.125, 0.09, 2, 3}, {0.166, 0.12, 2, 3}, {0.25, 0.19, 1, 3}, {0.33, 0.25, 1, 3},
    {0.5, 0.38, 1, 3},   {0.75, 0.56, 0, 3},  {1, 0.75, 0, 3},     {1.5, 1.1, 0, 3},   {2, 1.5, 0, 3},
    {3, 2.2, 0, 3},      {5, 3.7, 0, 3},      {7.5, 5.6, 0, 3},    {10, 7.5, 0, 3},    {15, 11.2, 0, 3},
    {20, 15, 0, 3},      {25, 18.7, 0, 3},    {30, 22, 0, 3},      {40, 30, 0, 3},     {50, 37, 0, 3},
    {60, 45, 0, 3},      {75, 56, 0, 3},      {100, 75, 0, 3},     {125, 93, 0, 3},    {150, 112, 0, 3},
    {200, 150, 0, 3},    {250, 187, 1, 3},    {300, 225, 1, 3},    {350, 261, 1, 3},   {400, 298, 2, 3},
};

// This list opens at 1 hp, which is step 7 of the enclosed list. The frame offsets make up for
// that: 7 - 5 and 0 + 2 both put the 3600 rpm motor of 1 hp on frame index 2.
const power_step nema_odp[] = {
    {1, 0.75, 0, 3},  {1.5, 1.1, 0, 3},  {2, 1.5, 0, 3},   {3, 2.2, 0, 3},    {5, 3.7, 0, 3},    {7.5, 5.6, 0, 3},
    {10, 7.5, 0, 3},  {15, 11.2, 0, 3},  {20, 15, 0, 3},   {25, 18.7, 0, 3},  {30, 22, 0, 3},    {40, 30, 0, 3},
    {50, 37, 0, 3},   {60, 45, 0, 3},    {75, 56, 0, 3},   {100, 75, 0, 3},   {125, 93, 0, 3},   {150, 112, 0, 3},
    {200, 150, 0, 3}, {250, 186, 0, 3},  {300, 225, 1, 3}, {350, 261, 1, 3},  {400, 298, 1, 3},  {450, 336, 1, 3},
};

// 1 hp stands here twice, as 0.8 kW and 0.75 kW. Listed rows match by horsepower, so one for 1 hp
// would apply to both steps, while the assigned frames match by kilowatts and tell them apart.
const power_step iec_tefc[] = {
    {0.33, 0.25, 1, 2}, {0.5, 0.37, 1, 2}, {0.75, 0.55, 1, 2}, {1, 0.8, 1, 2},    {1, 0.75, 1, 3},
    {1.5, 1.1, 1, 3},   {2, 1.5, 1, 3},    {3, 2.2, 1, 3},     {4, 3, 1, 3},      {5.5, 4, 1, 3},
    {7.5, 5.5, 1, 3},   {10, 7.5, 1, 3},   {15, 11, 1, 3},     {20, 15, 1, 3},    {25, 18.5, 1, 3},
    {30, 22, 1, 3},     {40, 30, 1, 3},    {50, 37, 1, 3},     {60, 45, 1, 3},    {75, 55, 1, 3},
    {100, 75, 1, 3},    {125, 90, 1, 3},   {150, 111, 1, 3},   {200, 150, 1, 3},  {250, 185, 2, 3},
    {300, 225, 2, 3},   {350, 260, 2, 3},  {400, 300, 2, 3},   {450, 335, 2, 3},  {500, 375, 2, 3},
};

// Ordered from small to large, since generated frames are reached by counting steps. Index 11,
// where the NEMA sections begin their short shafts, is 284T.
const char* const nema_frames[] = {"42",   "48",   "56",   "143T", "145T", "182T", "184T", "213T",
                                   "215T", "254T", "256T", "284T", "286T", "324T", "326T", "364T",
                                   "365T", "404T", "405T", "444T", "445T", "447T", "449T"};
const char* const iec_frames[] = {"63",   "71",   "80A",  "80B",  "90S",  "90L",  "100L", "112M", "132S",
                                  "132M", "160M", "160L", "180M", "180L", "200L", "225S", "225M", "250M",
                                  "280S", "280M", "315S", "315M", "315L", "355M", "355L"};

const listed_row nema_tefc_listed[] = {
    {0.08, 2, "42", 44, 44, 40, 29},
    {1, 2, "143T", 82.5, 80.9, 77.5, 67.1},
    {10, 3, "215T", 89.3, 89.7, 88.6, 79.3},
    {100, 3, "405TS", 94, 93.8, 93, 85.1},
    {400, 3, "449TS", 95.6, 95.8, 95.4, 90},
};
const listed_row nema_odp_listed[] = {
    {1, 0, "182T", 71.5, 70.3, 67.4, 52.3},
    {100, 2, "404T", 94.4, 94.8, 94.6, 93},
    {450, 3, "449TS", 95.5, 95.5, 95.3, 93.6},
};
const listed_row iec_tefc_listed[] = {
    {0.33, 1, "80A", 60, 59, 57, 45},
    {10, 2, "132M", 87, 87, 86, 77},
    {100, 1, "280M", 93, 92.5, 91, 88},
    {500, 3, "355L", 94.3, 93.8, 91.5, 90.3},
};

const frame_row nema_tefc_frames[] = {
    {1.5, {"184T", "182T", "145T", "143T"}},   {2, {"213T", "184T", "145T", "145T"}},
    {3, {"215T", "213T", "182T", "182T"}},     {5, {"254T", "215T", "184T", "184T"}},
    {7.5, {"256T", "254T", "213T", "213T"}},   {10, {"284T", "256T", "215T", "215T"}},
    {15, {"286T", "284T", "254T", "254T"}},    {20, {"324T", "286T", "256T", "256T"}},
    {25, {"326T", "324T", "284T", "284TS"}},   {30, {"364T", "326T", "286T", "286TS"}},
    {40, {"365T", "364T", "324T", "324TS"}},   {50, {"404T", "365T", "326T", "326TS"}},
    {60, {"405T", "404T", "364T", "364TS"}},   {75, {"444T", "405T", "365T", "365TS"}},
    {100, {"445T", "444T", "405T", "405TS"}},  {125, {"447T", "445T", "444T", "444TS"}},
    {150, {"449T", "447T", "445T", "445TS"}},  {200, {nullptr, "449T", "447T", "447TS"}},
    {250, {nullptr, nullptr, "449T", "449TS"}},
};

// Open drip-proof two-pole motors sit one frame below their enclosed twins.
const frame_row nema_odp_frames[] = {
    {1, {"182T", "145T", "143T", nullptr}},    {1.5, {"184T", "182T", "145T", "143T"}},
    {2, {"213T", "184T", "145T", "145T"}},     {3, {"215T", "213T", "182T", "145T"}},
    {5, {"254T", "215T", "184T", "182T"}},     {7.5, {"256T", "254T", "213T", "184T"}},
    {10, {"284T", "256T", "215T", "213T"}},    {15, {"286T", "284T", "254T", "215T"}},
    {20, {"324T", "286T", "256T", "254T"}},    {25, {"326T", "324T", "284T", "256T"}},
    {30, {"364T", "326T", "286T", "284TS"}},   {40, {"365T", "364T", "324T", "286TS"}},
    {50, {"404T", "365T", "326T", "324TS"}},   {60, {"405T", "404T", "364T", "326TS"}},
    {75, {"444T", "405T", "365T", "364TS"}},   {100, {"445T", "444T", "404T", "365TS"}},
    {125, {nullptr, "445T", "405T", "404TS"}}, {150, {nullptr, "447T", "444T", "405TS"}},
    {200, {nullptr, "449T", "445T", "444TS"}}, {250, {nullptr, nullptr, "447T", "445TS"}},
};

// The IEC frames of enclosed motors of 0.25 to 110 kW (EN 50347; this table's 111 kW row is the
// 110 kW rating), with 80A and 80B for the smaller and larger power of frame 80.
const frame_row iec_tefc_frames[] = {
    {0.25, {nullptr, "71", "71", nullptr}},         {0.37, {"90S", "80A", "71", nullptr}},
    {0.55, {"90L", "80B", "80A", nullptr}},         {0.75, {"100L", "90S", "80B", "80A"}},
    {1.1, {"100L", "90L", "90S", "80B"}},           {1.5, {"112M", "100L", "90L", "90S"}},
    {2.2, {"132S", "112M", "100L", "90L"}},         {3, {"132M", "132S", "100L", "100L"}},
    {4, {"160M", "132M", "112M", "112M"}},          {5.5, {"160M", "132M", "132S", "132S"}},
    {7.5, {"160L", "160M", "132M", "132S"}},        {11, {"180L", "160L", "160M", "160M"}},
    {15, {"200L", "180L", "160L", "160M"}},         {18.5, {"225S", "200L", "180M", "160L"}},
    {22, {"225M", "200L", "180L", "180M"}},         {30, {"250M", "225M", "200L", "200L"}},
    {37, {"280S", "250M", "225S", "200L"}},         {45, {"280M", "280S", "225M", "225M"}},
    {55, {"315S", "280M", "250M", "250M"}},         {75, {"315M", "315S", "280S", "280S"}},
    {90, {nullptr, "315M", "280M", "280M"}},        {111, {nullptr, nullptr, "315S", "315S"}},
};

// The largest std::size_t, which no clamped frame index can reach, so the test for short shafts
// always fails.
const std::size_t no_short_shafts = static_cast<std::size_t>(-1);

// The length is deduced from the array type, so the counts in sections follow the tables when rows
// are added. A plain pointer does not compile here.
template <class T, std::size_t N>
constexpr std::size_t count_of(const T (&)[N])
{
    return N;
}

const section sections[] = {
    {"NEMA", "TEFC", nema_tefc, count_of(nema_tefc), nema_frames, count_of(nema_frames), -5, 11, 0.0, nema_tefc_listed,
     count_of(nema_tefc_listed), nema_tefc_frames, count_of(nema_tefc_frames), false},
    {"NEMA", "ODP", nema_odp, count_of(nema_odp), nema_frames, count_of(nema_frames), 2, 11, 0.3, nema_odp_listed,
     count_of(nema_odp_listed), nema_odp_frames, count_of(nema_odp_frames), false},
    {"IEC", "TEFC", iec_tefc, count_of(iec_tefc), iec_frames, count_of(iec_frames), -3, no_short_shafts, -0.5,
     iec_tefc_listed, count_of(iec_tefc_listed), iec_tefc_frames, count_of(iec_tefc_frames), true},
};

std::string number_text(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

double tenths(double value)
{
    return std::round(value * 10.0) / 10.0;
}

// Writes one motor as a tab-separated line. A listed row supplies the frame and all four
// efficiencies; without one, the frame is counted from the power steps and then replaced by an
// assigned frame if there is one, and the efficiencies come from a formula.
void append_row(std::string& out, const section& s, std::size_t step_index, int pair, unsigned speed)
{
    const power_step& step = s.steps[step_index];
    const listed_row* listed = nullptr;
    // The search goes by power and pair, not by speed, so one listed row serves both the 50 Hz and
    // the 60 Hz motor.
    for (std::size_t i = 0; i < s.listed_count; ++i)
        if (s.listed[i].hp == step.hp && s.listed[i].pair == pair) listed = &s.listed[i];

    std::string frame;
    double eff[4];
    if (listed) {
        frame = listed->frame;
        eff[0] = listed->eff100;
        eff[1] = listed->eff75;
        eff[2] = listed->eff50;
        eff[3] = listed->eff25;
    } else {
        // Kept signed because the sum can be negative: the first enclosed NEMA step at 3600 rpm
        // gives 0 + 0 - 5 = -5, which the next line raises to 0, frame 42. At the other end, 400
        // hp at 1800 rpm gives 29 + 1 - 5 = 25 and is held at the last index, 22, frame 449T.
        const int wanted = static_cast<int>(step_index) + pole_frame_steps[pair] + s.frame_offset;
        const std::size_t index = std::min(s.frame_count - 1, static_cast<std::size_t>(std::max(wanted, 0)));
        frame = s.frames[index];
        // This has to come before the assigned frames are applied, since those already include
        // their S and would otherwise gain a second one.
        if (pair == 3 && index >= s.short_shaft_from) frame += 'S';
        const double power = s.assigned_by_kW ? step.kW : step.hp;
        for (std::size_t i = 0; i < s.assigned_count; ++i)
            if (s.assigned[i].power == power && s.assigned[i].frame[pair]) frame = s.assigned[i].frame[pair];
        // Losses shrink as power grows. For the enclosed NEMA motor of 75 kW at 1800 rpm, 75 to
        // the power -0.4 is about 0.178, so full load gives 96 - 0 - 14 * 0.178, about 93.5.
        const double full = 96.0 + s.efficiency_offset - pole_loss[pair] - 14.0 * std::pow(step.kW, -0.4);
        // Part-load efficiency drops more steeply for small motors. At 75 kW this is about 0.34,
        // so the same motor gets 93.2, 92.7 and 90.5 at three-quarter, half and quarter load.
        const double fall = std::pow(step.kW, -0.25);
        // The floors descend from 40 to 25, so efficiency never rises from full load to quarter
        // load, even in a row that meets them.
        eff[0] = tenths(std::max(full, 40.0));
        eff[1] = tenths(std::max(full - 0.8 * fall, 38.0));
        eff[2] = tenths(std::max(full - 2.5 * fall, 35.0));
        eff[3] = tenths(std::max(full - 9.0 * fall, 25.0));
    }
    // The eight columns stand in the order in which parse_motor_line reads them, from horsepower
    // to quarter-load efficiency.
    out += number_text(step.hp) + '\t' + number_text(step.kW) + '\t' + std::to_string(speed) + '\t' + frame;
    for (double e : eff) out += '\t' + number_text(e);
    out += '\n';
}

std::string make_text()
{
    std::string out;
    // Heading lines are padded with tabs to eight fields, the same width as the motor rows.
    out += "STANDARD\tNEMA\tIEC\t\t\t\t\t\n";
    out += "ENCLOSURE\tTEFC\tODP\t\t\t\t\t\n";
    out += "US\tNEMA\tTEFC\t\t\t\t\t\n";
    out += "Metric\tIEC\tTEFC\t\t\t\t\t\n";
    for (const section& s : sections) {
        out += std::string("DATA\t") + s.standard + '\t' + s.enclosure + "\t\t\t\t\t\n";
        out += "HP\tkW\tFL Speed\tSize\tEff - FL\tEff - 3/4L\tEff - 1/2L\tEff - 1/4L\n";
        for (std::size_t i = 0; i < s.step_count; ++i)
            for (int pair = s.steps[i].first_pair; pair <= s.steps[i].last_pair; ++pair) {
                append_row(out, s, i, pair, pairs[pair].at_50_hz);
                append_row(out, s, i, pair, pairs[pair].at_60_hz);
            }
    }
    return out;
}

} // namespace

// The text is built on the first call and kept, so later calls cost nothing and the returned
// reference stays valid until the program's static objects are destroyed. Initialization of a
// local static is also safe when several threads make the first call together.
const std::string& built_in_motor_table_text()
{
    static const std::string text = make_text();
    return text;
}
