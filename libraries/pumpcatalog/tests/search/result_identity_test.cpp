// The design-point search gives the same results, in the same order, as when its lists were
// stored: the sample catalog and the generated 1,000-pump catalog, water and a 100 cSt liquid,
// one and several stages, trimmed and variable-speed pumps, and the criteria that change a fit.
// A search made faster must not change what it finds.

#include "search_fixtures.h"

#include "../../samples/demo_catalog.h"

#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/utility/crc.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace result_identity_test {

using namespace search_fixtures;
using namespace tdr::pump_catalog::search;

namespace {

struct duty_case {
    const char* name;
    double gpm, ft;
    bool us;
    bool viscous;       // 100 cSt at 900 kg/m³ instead of water
    int impeller_mode;  // 0 smallest trim, 1 full impeller, 2 motor-limited
    double near_miss;   // percent, 0 none
    int speed_adjusted; // percent below the test speed, 0 off
};

// Multi-stage points have heads only the staged pumps reach.
const duty_case duty_cases[] = {
    {"w-100-150", 100, 150, true, false, 0, 0, 0},
    {"w-300-60", 300, 60, true, false, 0, 0, 0},
    {"w-500-100", 500, 100, false, false, 0, 0, 0},
    {"w-1000-50", 1000, 50, true, false, 0, 0, 0},
    {"w-30-300", 30, 300, true, false, 0, 0, 0},
    {"w-2000-120", 2000, 120, false, false, 0, 0, 0},
    {"w-800-150", 800, 150, true, false, 0, 0, 0},
    {"w-200-40", 200, 40, true, false, 0, 0, 0},
    {"w-400-90-full", 400, 90, true, false, 1, 0, 0},
    {"w-400-90-motor", 400, 90, true, false, 2, 0, 0},
    {"w-250-120-nearmiss", 250, 120, false, false, 0, 5, 0},
    {"w-300-40-adjusted", 300, 40, true, false, 0, 0, 50},
    {"w-150-500-stages", 150, 500, true, false, 0, 0, 0},
    {"w-400-700-stages", 400, 700, false, false, 0, 0, 0},
    {"w-60-900-stages", 60, 900, true, false, 2, 0, 0},
    {"v-300-60", 300, 60, true, true, 0, 0, 0},
    {"v-100-150", 100, 150, false, true, 0, 0, 0},
    {"v-800-100", 800, 100, true, true, 0, 0, 0},
    {"v-1500-80", 1500, 80, true, true, 2, 0, 0},
    {"v-50-200", 50, 200, true, true, 0, 3, 0},
    {"v-200-400-stages", 200, 400, true, true, 0, 0, 0},
    {"v-500-600-stages", 500, 600, false, true, 0, 0, 0},
    {"v-300-50-adjusted", 300, 50, true, true, 0, 0, 40},
    {"v-120-300-full", 120, 300, true, true, 1, 0, 0},
};

// Every fourth pump of a catalog may run with one to six stages, so that staged fits and
// the stage estimate are part of the lists.
void allow_stages(CPumpCatalog& catalog)
{
    for (std::size_t i = 0; i < catalog.pumps.size(); ++i)
        if (i % 4 == 2) catalog.pumps[i]->stages = {{1, pumps::stage()}, {6, pumps::stage(1.0, 2.0)}};
}

std::shared_ptr<CPumpSelection> criteria_for(const CPumpCatalog& catalog, const duty_case& d)
{
    auto c = criteria(d.gpm, d.ft, d.us, d.viscous ? liquid(900, UnitValue<VISCOSITY>(1, 100.0)) : water());
    for (const auto& t : catalog.get_pump_types()) c->select_pump_type(t, true);
    for (auto s : catalog.get_speeds()) c->select_speed(s, true);
    c->set_motor_sizing_method(2);
    if (d.impeller_mode != 0) c->set_impeller_constraints(d.impeller_mode);
    if (d.near_miss != 0) c->set_near_miss_percent(d.near_miss);
    c->set_speed_adjusted_search(d.speed_adjusted);
    return c;
}

// One result as a line: the pump, its stages and coupling, and its curve basis's values,
// printed so that the same discrete trim or speed reads the same on every build.
std::string result_line(const CPumpCatalog& catalog, const search_result& r)
{
    const auto& o = *r.configuration;
    std::ostringstream line;
    line << *catalog.index_of(*r.pump) << ' ' << r.pump->props.size << " x" << o.stage_count()
         << (o.coupling ? " coupled" : "") << ' ' << o.curve->type_code();
    char number[64];
    if (const auto* d = dynamic_cast<const calcs::diameter_basis*>(o.curve.get())) {
        std::snprintf(number, sizeof number, " d=%.6g/%d", d->get_diameter().value(), d->get_diameter().unit());
        line << number;
    }
    if (const auto* s = dynamic_cast<const calcs::speed_basis*>(o.curve.get())) {
        std::snprintf(number, sizeof number, " n=%.4f", tdr::units::rpm.from_base(s->get_speed().value()));
        line << number;
    }
    return line.str();
}

// A stored list: the name of the point, the count of its results and the checksum of their
// lines; the lines themselves for the small catalog.
struct stored_list {
    std::size_t count = 0;
    std::uint32_t crc = 0;
    std::vector<std::string> lines;
};

std::string checksum_text(const std::vector<std::string>& lines, std::uint32_t* crc)
{
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    CCrc().TextCrc(all.c_str(), *crc);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", *crc);
    return hex;
}

std::map<std::string, stored_list> read_lists(const std::string& path)
{
    std::map<std::string, stored_list> lists;
    std::ifstream in(path);
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == ' ') {
            lists[current].lines.push_back(line.substr(2));
            continue;
        }
        std::istringstream head(line);
        std::string hex;
        head >> current;
        stored_list& l = lists[current];
        head >> l.count >> hex;
        l.crc = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
    }
    return lists;
}

// Searches every point and compares with the stored lists; the lists found are written into
// the build tree (named after the run), where a difference can be read side by side with the
// stored file. The search runs on the threads of the machine's cores unless told how many.
void expect_stored_results(CPumpCatalog& catalog, const std::string& label, bool with_lines,
                           const pump_search& search = pump_search(), const std::string& run = "")
{
    allow_stages(catalog);
    const std::string stored_path = std::string(VORTANO_TEST_DATA) + "/search/" + label + "_results.txt";
    const auto stored = read_lists(stored_path);
    EXPECT_EQ(stored.size(), std::size(duty_cases)) << stored_path;

    std::ofstream found_file(std::string(VORTANO_TEST_OUTPUT) + "/" + label + run + "_results.txt");
    found_file << "# name, result count, checksum of the result lines\n";
    std::size_t total = 0;
    for (const duty_case& d : duty_cases) {
        SCOPED_TRACE(d.name);
        const search_results found = search.search(catalog, *criteria_for(catalog, d));
        std::vector<std::string> lines;
        for (const auto& r : found) lines.push_back(result_line(catalog, r));
        std::uint32_t crc = 0;
        found_file << d.name << ' ' << lines.size() << ' ' << checksum_text(lines, &crc) << "\n";
        if (with_lines)
            for (const auto& l : lines) found_file << "  " << l << "\n";
        total += lines.size();

        const auto s = stored.find(d.name);
        if (s == stored.end()) {
            ADD_FAILURE() << "no stored list";
            continue;
        }
        EXPECT_EQ(lines.size(), s->second.count);
        EXPECT_EQ(crc, s->second.crc);
        if (with_lines) EXPECT_EQ(lines, s->second.lines);
    }
    // The lists mean something only when the points find pumps of every kind.
    EXPECT_GT(total, std::size(duty_cases) * (with_lines ? 1 : 20));
}

} // namespace

TEST(SearchResultIdentity, SampleCatalogFindsTheStoredResults)
{
    const auto catalog = tdr::pump_catalog::catalog::load_catalog(
        std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
    ASSERT_TRUE(catalog);
    expect_stored_results(*catalog, "sample", true);
}

TEST(SearchResultIdentity, GeneratedThousandPumpCatalogFindsTheStoredResults)
{
    const auto catalog = samples::make_demo_catalog(1000);
    expect_stored_results(*catalog, "generated", false);
}

// Spread over four threads whatever the machine has, each taking the next pump, the search
// still finds the stored lists in their order, on a catalog big enough for every thread to
// take pumps.
TEST(SearchResultIdentity, FourThreadsFindTheStoredResults)
{
    const auto catalog = samples::make_demo_catalog(1000);
    expect_stored_results(*catalog, "generated", false, pump_search(4), "_4_threads");
    const auto sample = tdr::pump_catalog::catalog::load_catalog(
        std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
    ASSERT_TRUE(sample);
    expect_stored_results(*sample, "sample", true, pump_search(4), "_4_threads");
}

} // namespace result_identity_test
