// Selection files: a list written and read back whole, the versions older files carry, the
// catalog a file names, the result blocks, failures of saving, and damaged files.
#include "catalog_browsing.h"
#include "catalog_command.h"
#include "catalog_files.h"
#include "modal_driver.h"
#include "program.h"
#include "search_sheet.h"
#include "search_sheet_fixture.h"
#include "search_sheet_ids.h"
#include "selection_file.h"
#include "selection_file_fixture.h"
#include "selection_list.h"
#include "system_data_ids.h"
#include "total_head_ids.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/motors/motor_list.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/testing/emf_texts.h>
#include <tdr/utility/testing/failing_disk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace selection_file_test {

using app_test::file_text;
using app_test::message_answers;
using app_test::write_file;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::calcs::resistance_curve;
namespace opts = tdr::pump_catalog::configuration;

namespace {

std::string exact(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, '\t')) fields.push_back(f);
    return fields;
}

void set_field(std::string& line, std::size_t index, const std::string& value)
{
    auto f = fields_of(line);
    f.at(index) = value;
    std::string out;
    for (std::size_t i = 0; i < f.size(); ++i) out += (i ? "\t" : "") + f[i];
    line = out + (line.back() == '\t' ? "\t" : "");
}

// Everything a selection file keeps besides the results, as named texts, so that two states
// compare with a readable difference.
std::map<std::string, std::string> snapshot()
{
    const ProgramState& s = program();
    const CPumpSelection& c = *s.criteria;
    const Units& u = *s.units;
    std::map<std::string, std::string> m;
    m["units.system"] = std::to_string(u.GetUnitSystem());
    for (int type : {TEMPERATURE, PRESSURE, FLOW, HEAD}) m["units." + std::to_string(type)] = std::to_string(u.GetUserUnit(type));
    m["units.flow.label"] = u.GetUserUnitLabel(FLOW);
    m["units.flow.size"] = exact(u.Convert(FLOW, 1.0, u.GetUserUnit(FLOW), 0));
    m["units.atmosphere"] = exact(u.GetAtmosphericPressure(u.GetUserUnit(PRESSURE), true));
    m["fluid.name"] = s.fluid->GetName();
    m["fluid.temperature"] = exact(s.fluid->GetTemperature().value_in(u.GetUserUnit(TEMPERATURE)));
    m["fluid.density"] = exact(s.fluid->GetDensity().value_in(1));
    m["fluid.viscosity"] = exact(s.fluid->GetViscosity().value_in(0));
    m["fluid.sg"] = exact(s.fluid->GetSpecificGravity());
    m["design"] = exact(c.get_design_flow_value()) + " " + exact(c.get_design_head_value()) + " " +
                  std::to_string(c.get_dp_to_bep()) + " " + exact(c.get_near_miss_percent().value_or(0)) + " " +
                  std::to_string(c.get_sort_column());
    tdr::pump_catalog::search::design_point_list::point second{0, 0};
    c.get_design_points().GetPoint(1, second);
    m["advanced"] = exact(c.get_poa_from_percent()) + " " + exact(c.get_poa_to_percent()) + " " + exact(second.first) +
                    " " + exact(second.second) + " " + exact(c.get_min_trim_percent()) + " " +
                    exact(c.get_min_head_rise_percent());
    m["limits"] = exact(c.get_max_power().value_in(u.GetUserUnit(POWER))) + " " +
                  exact(c.get_max_sphere_size().value_in(4)) + " " + exact(c.get_max_temperature().value()) + " " +
                  exact(c.get_max_suction_pressure().value()) + " " + exact(c.get_max_suction_specific_speed());
    m["static_head"] = exact(c.get_static_head().value()) + " " + std::to_string(c.get_static_head().unit()) + " " +
                       std::to_string(c.get_auto_system_curve());
    const auto& k = c.get_corrections();
    m["corrections"] = exact(k.flo_factor) + " " + exact(k.head_factor) + " " + exact(k.eff_factor) + " " +
                       exact(k.NPSHr_factor) + " " + exact(k.power_addend.value_in(u.GetUserUnit(POWER))) + " [" +
                       k.note + "]";
    m["npsh"] = exact(c.get_npsh_available().get_npsha().value_in(u.GetUserUnit(NPSH))) + " " +
                exact(c.get_npsh_available().get_margin_ratio());
    for (std::size_t g = 0; g < 5; ++g) m["guide" + std::to_string(g)] = std::to_string(c.get_design_guides()[g].GetPercent());
    const auto& curves = c.get_resistance_curves();
    for (std::size_t i = 0; i < curves.size(); ++i) {
        std::string points = curves[i].GetMarkers() ? "markers" : "line";
        for (const auto& p : curves[i].GetControlPoints()) points += " " + exact(p.x) + "," + exact(p.y);
        m["curve" + std::to_string(i)] = points;
    }
    for (const auto& t : c.get_pump_types()) m["type " + t] = "selected";
    for (const auto v : c.get_speeds()) m["speed " + std::to_string(v)] = "selected";
    m["motor list"] = c.get_catalog_list() ? c.get_catalog_list()->standard() + "/" + c.get_catalog_list()->enclosure() : "";
    CLifeCycleCost& cost = *s.life_cycle_cost;
    for (std::size_t i = 0; i < cost.get_load_count(); ++i) {
        const CEnergyLoad& l = *cost.get_load(i);
        std::string curve = "none";
        if (const auto own = l.get_resistance_curve())
            for (std::size_t j = 0; j < curves.size(); ++j)
                if (curves[j].HasSamePoints(*own)) curve = std::to_string(j);
        m["load" + std::to_string(i)] = exact(l.flow) + " " + exact(l.hours) + " " + exact(l.cost_per_kwh) + " " + curve;
    }
    m["costs"] = exact(cost.term_years) + " " + exact(cost.interest_rate) + " " + exact(cost.inflation_rate) + " " +
                 exact(cost.initial_investment) + " " + exact(cost.installation) + " " + exact(cost.decommissioning) +
                 " " + exact(cost.other_one_time) + " " + exact(cost.maintenance) + " " + exact(cost.operating) + " " +
                 exact(cost.downtime) + " " + exact(cost.other_annual);
    const CPumpReport& job = print_job();
    m["report"] = job.company + "|" + job.name + "|" + selection_file().description + "|" + job.additional_information;
    return m;
}

// What a row of the list stands for: the pump, its configuration and the motor it gets.
struct row_facts {
    std::string pump;
    std::string basis;
    double speed = 0;
    int stages = 0;
    std::string motor;
    bool fixed = false;
    double head_at_design = 0;
};

std::vector<row_facts> rows()
{
    CSelectionListWindow& list = SelectionList();
    std::vector<row_facts> out;
    for (int r = 1; r <= list.GetCount(); ++r) {
        const SelectionResult result = list.GetResult(list.GetRowIndex(r));
        row_facts f;
        f.pump = result.pump->props.mfg_type + " " + result.pump->props.size;
        const auto& basis = *result.configuration->curve;
        f.basis = std::string(1, basis.type_code()) + " " + basis.to_string(&GetLanguage());
        if (const auto* d = dynamic_cast<const tdr::pump_catalog::calcs::diameter_basis*>(&basis))
            f.basis += " " + exact(d->get_diameter().value()) + " unit " + std::to_string(d->get_diameter().unit());
        if (const auto* s = dynamic_cast<const tdr::pump_catalog::calcs::speed_basis*>(&basis))
            f.speed = tdr::pump_catalog::speed_in_rpm(s->get_speed());
        f.stages = result.configuration->stage_count();
        const auto configured = result.pump->make_configured_pump(*result.configuration);
        if (configured.motor) f.motor = exact(configured.motor->get_hp()) + " hp " + std::to_string(configured.motor->get_speed());
        f.fixed = dynamic_cast<const tdr::pump_catalog::motors::fixed_motor_selector_factory*>(
                      result.configuration->motor_selector.get()) != nullptr;
        const auto q = tdr::pump_catalog::flow_quantity::from_value(300 * 6.30901964e-5);
        if (const auto h = configured.hydraulics.curve.head_at_flow(q, false, false)) f.head_at_design = h->value();
        out.push_back(f);
    }
    return out;
}

// Empty when the rows stand for the same pumps, configurations and motors; else the first
// difference.
std::string row_difference(const std::vector<row_facts>& before, const std::vector<row_facts>& after)
{
    if (after.size() != before.size())
        return std::to_string(after.size()) + " rows where there were " + std::to_string(before.size());
    const auto close_to = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b); };
    for (std::size_t i = 0; i < before.size(); ++i) {
        const row_facts& a = after[i];
        const row_facts& b = before[i];
        const std::string row = "row " + std::to_string(i + 1) + ": ";
        if (a.pump != b.pump) return row + a.pump + " where there was " + b.pump;
        if (a.basis != b.basis) return row + a.basis + " where there was " + b.basis;
        if (!close_to(a.speed, b.speed)) return row + "speed " + exact(a.speed) + " where there was " + exact(b.speed);
        if (a.stages != b.stages) return row + "another number of stages";
        if (a.motor != b.motor) return row + "motor " + a.motor + " where there was " + b.motor;
        if (a.fixed != b.fixed) return row + "the motor's fixing changed";
        if (!close_to(a.head_at_design, b.head_at_design))
            return row + "head " + exact(a.head_at_design) + " where there was " + exact(b.head_at_design);
    }
    return {};
}

void expect_same_rows(const std::vector<row_facts>& before, const std::vector<row_facts>& after)
{
    EXPECT_EQ(row_difference(before, after), "");
}

// Empty when every row's configured curve holds finite values at ascending flows and the row's
// speed and head are finite; else what is wrong.
std::string unusable_row()
{
    CSelectionListWindow& list = SelectionList();
    for (int r = 1; r <= list.GetCount(); ++r) {
        const SelectionResult result = list.GetResult(list.GetRowIndex(r));
        const auto configured = result.pump->make_configured_pump(*result.configuration);
        double previous = -std::numeric_limits<double>::infinity();
        for (const auto& point : configured.hydraulics.curve.points()) {
            const double flow = point.flow().value();
            const double head = point.head().value();
            if (!std::isfinite(flow) || !std::isfinite(head)) return "row " + std::to_string(r) + ": a curve point not finite";
            if (flow < previous) return "row " + std::to_string(r) + ": curve flows out of order";
            previous = flow;
        }
    }
    for (const auto& f : rows())
        if (!std::isfinite(f.speed) || f.speed < 0 || !std::isfinite(f.head_at_design)) return f.pump + ": speed or head not finite";
    return {};
}

class SelectionFile : public app_test::selection_file_window {
protected:
    void TearDown() override
    {
        program().units->SetUnitSystem(US_UNITS, true);
        selection_file_window::TearDown();
    }

    // The list a user ends up with: the search's results, a pump of labelled curves, a pump with
    // its own motor list on two stages with a motor chosen from that list, and a search result
    // whose motor the user fixed.
    void fill_list()
    {
        CPumpSelection& c = *program().criteria;
        c.set_catalog_list(program().catalog->get_default_motor_list(program().units->IsUS()));
        {
            message_answers answers;
            SelectionList().RunSearch(main());
            // A search that finds nothing asks for the Design Point Search again: not here.
            MSG posted;
            while (PeekMessageA(&posted, main(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
            }
            ASSERT_EQ(answers.texts(), std::vector<std::string>());
        }
        CSelectionListWindow& list = SelectionList();
        ASSERT_GE(list.GetCount(), 3);

        SelectionResult plain;
        for (const auto& r : list.Results())
            if (r.pump->props.size == "3x4-10") plain = r;
        ASSERT_NE(plain.pump, nullptr) << "the duty point must find the pump the fixture copies";
        const auto criteria_list = c.get_catalog_list();

        const auto label = pump_of_size(label_pump);
        auto label_options = std::shared_ptr<opts::options>(plain.configuration->clone());
        auto basis = label->get_curves().make_basis();
        label_options->curve = basis;
        add({label, label_options});

        const auto own = pump_of_size(own_motors_pump);
        auto own_options = std::shared_ptr<opts::options>(plain.configuration->clone());
        dynamic_cast<opts::simple_multi_stage_options&>(*own_options).set_stages(2);
        own_options->motor_selector =
            program().catalog->make_fixed_motor_selector_factory(own->get_mfg_motor_list()->motor_at(3), criteria_list);
        add({own, own_options});

        auto fixed_options = std::shared_ptr<opts::options>(plain.configuration->clone());
        fixed_options->motor_selector =
            program().catalog->make_fixed_motor_selector_factory(criteria_list->motor_at(5), criteria_list);
        add({plain.pump, fixed_options});
    }

    // The list of fill_list at 300 US gpm and 60 ft, saved as "list.ufs": its rows.
    void save_list(std::vector<row_facts>& before)
    {
        select_all(300, 60);
        fill_list();
        if (HasFatalFailure()) return;
        before = rows();
        ASSERT_EQ(SaveSelectionFile(main(), path("list.ufs")), 0);
    }

    // The list of fill_list with the criteria of fill_criteria at 300 US gpm and 60 ft, saved:
    // its rows, and the file's lines with the open catalog's field.
    void save_full_list(std::vector<row_facts>& before, std::vector<std::string>& lines)
    {
        select_all(300, 60);
        fill_criteria("note");
        fill_list();
        if (HasFatalFailure()) return;
        before = rows();
        ASSERT_EQ(SaveSelectionFile(main(), path("list.ufs")), 0);
        lines = lines_of(with_open_catalog(file_text(path("list.ufs"))));
    }

    // Reads the lines as the Open command reads a file, into a new list: its answer, and the
    // messages it showed when asked for.
    int load_lines(const std::vector<std::string>& lines, std::vector<std::string>* said = nullptr)
    {
        write_file(path("damaged.ufs"), joined(lines));
        forget_everything();
        message_answers answers;
        const int answer = LoadSelectionFile(main(), path("damaged.ufs"));
        if (said != nullptr) *said = answers.texts();
        return answer;
    }

    static void add(const SelectionResult& result)
    {
        const int index = SelectionList().AddResult(result);
        SelectionList().SetRow(index, result.pump);
    }

    // Five system curves, one of three points, three loads on curves 0, 2 and 4, all cost
    // figures, the report's texts and the criteria the search does not need.
    static void fill_criteria(const std::string& note)
    {
        ProgramState& s = program();
        CPumpSelection& c = *s.criteria;
        c.set_static_head(UnitValue<HEAD>(8, 20.125));
        c.set_auto_system_curve(true);
        auto& k = c.get_corrections();
        k.flo_factor = 0.98;
        k.head_factor = 0.975;
        k.eff_factor = 0.96;
        k.NPSHr_factor = 1.1;
        k.power_addend = UnitValue<POWER>(s.units->GetUserUnit(POWER), 0.5);
        k.note = note;
        const int guides[] = {110, 90, 120, 80, 105};
        for (std::size_t g = 0; g < 5; ++g) c.get_design_guides()[g].SetPercent(guides[g]);

        auto& curves = c.get_resistance_curves();
        curves.clear();
        for (int i = 0; i < 5; ++i) {
            std::vector<Point> points;
            const int count = i == 1 ? 3 : 5;
            for (int p = 0; p < count; ++p) points.push_back({100.0 * p + 0.1 * i, 20.0 + 10.0 * p * p + i / 3.0});
            curves.emplace_back();
            curves.back().SetPointVector(&points);
            curves.back().SetMarkers(true);
        }
        CLifeCycleCost& cost = *s.life_cycle_cost;
        cost.clear_loads();
        const int on_curve[] = {0, 2, 4};
        for (int i = 0; i < 3; ++i) {
            CEnergyLoad load;
            load.flow = 100.5 * (i + 1);
            load.hours = 1000.0 * (i + 1) + 0.25;
            load.cost_per_kwh = 0.1 + 0.01 * i;
            load.set_resistance_curve(&curves[static_cast<std::size_t>(on_curve[i])]);
            cost.set_load(load, i);
        }
        cost.term_years = 20;
        cost.interest_rate = 6.5;
        cost.inflation_rate = 2.25;
        cost.initial_investment = 10000.1;
        cost.installation = 2500;
        cost.decommissioning = 800;
        cost.other_one_time = 123.45;
        cost.maintenance = 400;
        cost.operating = 300;
        cost.downtime = 50.5;
        cost.other_annual = 7;
        CPumpReport& job = print_job();
        job.company = "Tab\tand 100% Engineering";
        job.name = "A. Person";
        selection_file().description = "Pumps for the\tcooling loop";
        job.additional_information = "First line\r\nSecond | line\r\n\r\nLast";
    }

    // Criteria a search would hold against the pumps: given once the list stands.
    static void fill_limits()
    {
        ProgramState& s = program();
        CPumpSelection& c = *s.criteria;
        c.set_design_point_criteria(c.get_design_flow_value(), c.get_design_head_value(), 1, 4.5, 12);
        c.set_advanced_criteria(70, 120, 250.25, 65.5, 80, 5);
        c.get_npsh_available().set_npsha(UnitValue<HEAD>(s.units->GetUserUnit(NPSH), s.fluid.get(), 12.5), 1.3);
        // The sphere size in the length unit of the unit system, as the criteria page gives it.
        const UnitValue<LENGTH> sphere = s.units->IsUS() ? UnitValue<LENGTH>(4, 0.75) : UnitValue<LENGTH>(3, 19.05);
        c.set_limits(UnitValue<POWER>(s.units->GetUserUnit(POWER), 40.125), sphere,
                     UnitValue<TEMPERATURE>(s.units->GetUserUnit(TEMPERATURE), 150.5),
                     UnitValue<PRESSURE>(s.units->GetUserUnit(PRESSURE), 50.25), UnitValue<PRESSURE>(0, 0), 9000.5);
    }

    // Empty when the list as it stands has finite criteria and usable rows, saves, reads back into
    // the same criteria and rows, and saves again to the very same text; else the first thing
    // wrong. The file is read back with the open catalog (catalog field "."), as damaged files are.
    std::string reads_back_equal()
    {
        const auto criteria = snapshot();
        const auto before = rows();
        for (const auto& entry : criteria) {
            if (text_keys().count(entry.first) != 0 || entry.first.compare(0, 5, "type ") == 0) continue;
            std::istringstream numbers(entry.second.substr(0, entry.second.find(" [")));
            std::string n;
            while (numbers >> n)
                if (n == "nan" || n == "-nan" || n == "inf" || n == "-inf") return entry.first + " is " + entry.second;
        }
        const std::string unusable = unusable_row();
        if (!unusable.empty()) return unusable;
        const std::string first = path("first.ufs"), second = path("second.ufs");
        if (SaveSelectionFile(main(), first) != 0) return "not saved";
        const std::string written = file_text(first);
        write_file(first, with_open_catalog(written));
        forget_everything();
        if (LoadSelectionFile(main(), first) != 0) return "the saved file does not read back";
        const auto again = snapshot();
        for (const auto& entry : criteria) {
            const auto found = again.find(entry.first);
            if (found == again.end()) return entry.first + " " + entry.second + " is gone";
            if (found->second != entry.second) return entry.first + " " + found->second + " where there was " + entry.second;
        }
        for (const auto& entry : again)
            if (criteria.count(entry.first) == 0) return entry.first + " " + entry.second + " is new";
        const std::string changed_rows = row_difference(before, rows());
        if (!changed_rows.empty()) return changed_rows;
        if (SaveSelectionFile(main(), second) != 0) return "not saved again";
        auto a = lines_of(written), b = lines_of(file_text(second));
        // Line 1 holds the day of saving, which may turn between the two saves.
        for (auto* lines : {&a, &b})
            if (!lines->empty() && fields_of(lines->front()).size() > 1) set_field(lines->front(), 1, "(date)");
        for (std::size_t l = 0; l < std::max(a.size(), b.size()); ++l) {
            const std::string was = l < a.size() ? a[l] : "(none)", is = l < b.size() ? b[l] : "(none)";
            if (was != is) return "line " + std::to_string(l + 1) + " saved again as [" + is + "] where it was [" + was + "]";
        }
        return {};
    }

    static const std::set<std::string>& text_keys()
    {
        static const std::set<std::string> keys = {"fluid.name", "units.flow.label", "motor list", "report"};
        return keys;
    }

    // The text with "." in its catalog field: read, it keeps the catalog that is open.
    static std::string with_open_catalog(const std::string& text)
    {
        auto lines = lines_of(text);
        if (lines.empty() || fields_of(lines[0]).size() <= 3) return text;
        set_field(lines[0], 3, ".");
        return joined(lines);
    }

    // What New List leaves: start values everywhere.
    static void forget_everything()
    {
        CloseListWindow();
        ProgramState& s = program();
        s.units->SetUnitSystem(US_UNITS, true);
        ResetCriteria();
        CPumpReport& job = print_job();
        job.company.clear();
        job.name.clear();
        job.additional_information.clear();
        selection_file() = SelectionFileState();
    }
};

} // namespace

TEST_F(SelectionFile, WholeListReadsBackWithTheSameCriteriaAndRows)
{
    struct Case {
        const char* name;
        bool metric;
        bool user_fluid;
        const char* note;
    } cases[] = {
        {"table fluid, US units", false, false, "Tab\there"},
        {"user fluid, metric units", true, true, ".starts with a dot"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ProgramState& s = program();
        Units& units = *s.units;
        double flow = 300, head = 60;
        if (k.metric) {
            units.SetUnitSystem(METRIC_UNITS, true);
            flow = units.ConvertToUser(FLOW, 300, 0);
            head = units.ConvertToUser(HEAD, 60, 8, s.fluid.get());
        }
        if (k.user_fluid) {
            s.fluid->SetUserFluidValues("Brine\t20%", 3, UnitValue<TEMPERATURE>(units.GetUserUnit(TEMPERATURE), 15.5),
                                        UnitValue<PRESSURE>(0, 0.0), UnitValue<DENSITY>(1, 1150.25),
                                        UnitValue<VISCOSITY>(0, 2.5), UnitValue<PRESSURE>(units.GetUserUnit(PRESSURE), 1.75),
                                        1.15225);
        }
        select_all(flow, head);
        fill_criteria(k.note);
        fill_list();
        if (HasFatalFailure()) return;
        fill_limits();
        const auto criteria = snapshot();
        const auto before = rows();

        // Every kind the file must carry is in the list.
        bool no_synchronous_speed = false, label = false, own = false, fixed = false;
        for (const auto& r : SelectionList().Results()) {
            no_synchronous_speed |= !r.pump->get_curves().synch_speed();
            label |= r.pump->get_curve_type() == 'L';
            own |= static_cast<bool>(r.pump->get_mfg_motor_list());
            fixed |= dynamic_cast<tdr::pump_catalog::motors::fixed_motor_selector_factory*>(r.configuration->motor_selector.get()) != nullptr;
        }
        EXPECT_TRUE(no_synchronous_speed && label && own && fixed);

        const std::string file = path("list.ufs");
        ASSERT_EQ(SaveSelectionFile(main(), file), 0);
        EXPECT_EQ(selection_file().file_name, "list");
        EXPECT_EQ(selection_file().file_folder, path("") );
        const std::string text = file_text(file);
        const auto lines = lines_of(text);
        ASSERT_EQ(lines.size(), 14u + 9u * before.size());
        EXPECT_NE(text.find("\t9999\t"), std::string::npos) << "a pump without a synchronous speed";

        forget_everything();
        message_answers answers;
        ASSERT_EQ(LoadSelectionFile(main(), file), 0);
        EXPECT_EQ(answers.texts(), std::vector<std::string>());
        EXPECT_EQ(snapshot(), criteria);
        expect_same_rows(before, rows());
        // Saved again, the file is the same but for nothing at all.
        ASSERT_EQ(SaveSelectionFile(main(), path("again.ufs")), 0);
        EXPECT_EQ(file_text(path("again.ufs")), text);
        forget_everything();
    }
}

TEST_F(SelectionFile, ListWithoutResultsIsFourteenLinesAndReadsBackEmpty)
{
    select_all(300, 60);
    fill_criteria("");
    fill_limits();
    // A flow unit of the user's own: its label and size travel with the file. (With results the
    // list cannot size motors in such a unit, so it is kept to the list without any.)
    Units& units = *program().units;
    ASSERT_TRUE(units.AddCustomUnit(FLOW, 2.5, "half-bbl"));
    units.SetUserUnit(FLOW, 41);
    const auto criteria = snapshot();
    EXPECT_EQ(criteria.at("units.flow.size"), "2.5");
    const std::string file = path("empty.ufs");
    ASSERT_EQ(SaveSelectionFile(main(), file), 0);
    const std::string text = file_text(file);
    const auto lines = lines_of(text);
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
    // An empty note is a placeholder now; the "." behind it still keeps older readers right.
    EXPECT_EQ(fields_of(lines[8]).size(), 8u);
    EXPECT_EQ(fields_of(lines[8])[5], ".");
    EXPECT_EQ(fields_of(lines[10])[0], "0");
    EXPECT_EQ(lines[1], "Tab%09and 100%25 Engineering\tA. Person\t.\tPumps for the%09cooling loop\t"
                        "First line||Second | line||||Last\t.");

    forget_everything();
    units.AddCustomUnit(FLOW, 1.0, "forgotten");
    ASSERT_EQ(LoadSelectionFile(main(), file), 0);
    EXPECT_EQ(snapshot(), criteria);
    EXPECT_EQ(SelectionList().GetCount(), 0);
    EXPECT_EQ(program().selection_grid, nullptr);
}

// The report header a file keeps is the one the Print Report dialog left in the print job, not
// the identity the ini file gives the program; read back, it is what the next printout heads.
TEST_F(SelectionFile, ReportHeaderComesFromThePrintJobAndHeadsThePrintoutAfterReading)
{
    select_all(300, 60);
    ProgramState& s = program();
    s.company = "Ini Company";
    s.user_name = "Ini Name";
    CPumpReport& job = print_job();
    job.company = "Acme Engineering";
    job.name = "J. Smith";
    job.additional_information = "Cooling loop\r\nBuilding 7";
    const std::string file = path("header.ufs");
    ASSERT_EQ(SaveSelectionFile(main(), file), 0);
    const auto report = fields_of(lines_of(file_text(file)).at(1));
    ASSERT_EQ(report.size(), 6u);
    EXPECT_EQ(report[0], "Acme Engineering");
    EXPECT_EQ(report[1], "J. Smith");
    EXPECT_EQ(report[4], "Cooling loop||Building 7");

    // A new run of the program: its print job starts from the ini identity.
    s.print_job.reset();
    EXPECT_EQ(print_job().company, "Ini Company");
    message_answers answers;
    ASSERT_EQ(LoadSelectionFile(main(), file), 0);
    CPumpReport& read = print_job();
    EXPECT_EQ(read.company, "Acme Engineering");
    EXPECT_EQ(read.name, "J. Smith");
    EXPECT_EQ(read.additional_information, "Cooling loop\r\nBuilding 7");
    EXPECT_EQ(s.company, "Ini Company") << "the program's identity stays as the ini file gives it";
    EXPECT_EQ(s.user_name, "Ini Name");

    // The header of a printout, drawn on a metafile and read back.
    tdr::testing::emf_recorder emf;
    LOGFONTA lf = {};
    lf.lfHeight = 40;
    std::strcpy(lf.lfFaceName, "Arial");
    const HFONT font = CreateFontIndirectA(&lf);
    read.normal_font = read.bold_font = font;
    read.AttachDC(emf.dc());
    read.top = 100;
    read.line_height = 40;
    read.left = 50;
    read.right = 4050;
    read.PrintHeader(s.criteria, "", "Vendor", {});
    read.AttachDC(nullptr);
    read.normal_font = read.bold_font = nullptr;
    DeleteObject(font);
    std::vector<std::string> texts;
    for (const auto& t : emf.texts()) texts.push_back(t.text);
    const auto drawn_ending = [&texts](const std::string& tail) {
        return std::any_of(texts.begin(), texts.end(), [&tail](const std::string& t) {
            return t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
        });
    };
    EXPECT_TRUE(drawn_ending(": Acme Engineering"));
    EXPECT_TRUE(drawn_ending(": J. Smith"));
    EXPECT_TRUE(drawn_ending("Cooling loop"));
    EXPECT_TRUE(drawn_ending("Building 7"));
    EXPECT_FALSE(drawn_ending("Ini Company"));
}

namespace {

// A hand-written file of an older version, its catalog field "." (the current catalog stays).
// Each version writes its lines as that version's program did.
std::string older_file(const std::string& version, double v)
{
    std::vector<std::string> l;
    l.push_back(version + "\t01/02/03\tVortano Demonstration Pumps\t.\t1.0\t.");
    l.push_back("Old Company\tOld Name\t.\tOld list\tOne||Two\t.");
    const std::string temperature = v >= 9.5 ? "C" : "0";  // Celsius, by letter or by the older number
    l.push_back("M\t.\tlpm\t0.264172\t.\tK\t" + temperature + "\tm\t.");
    l.push_back("1800\t.");
    l.push_back("End Suction\t.");
    l.push_back(".");
    l.push_back(".");
    l.push_back(v >= 7.05 ? "Water\t20\t1\t998\t1\t4.5\t2.3\t101.3\t1.25\t."
                          : "Water\t20\t1\t998\t1\t4.5\t2.3\t101.3\t7\t8\t9\t10\t.");
    l.push_back(v > 7.05 ? "1\t0.9\t0.85\t1\t2.5\tOld note\t.\t." : "1\t0.9\t100.85\t1\tOld note\t.\t.");
    l.push_back(v >= 7.05 ? "110\t90\t120\t80\t105\t." : "110\t90\t120\t80\t0\t0\t0\t105\t.");
    l.push_back(v >= 7.05 ? "0\t1000\t20\t1\t5\t3\t70\t120\t0\t0\t80\t5\t30\t20\t60\t4\t9000\t0\t0\t."
                          : "0\t1000\t20\t.");
    std::string curves;
    for (int k = 0; k < 5; ++k)
        for (int p = 0; p < 5; ++p) curves += k == 1 ? std::to_string(p * 100) + "\t" + std::to_string(10 + p * p) + "\t" : "0\t0\t";
    curves += "1\t";
    if (v >= 10.6) curves += "7.5\t9\t1\t";
    l.push_back(curves + ".");
    l.push_back(v >= 9.5 ? "500\t4000\t0.12\t1\t.\t.\t.\t0\t." : "500\t4000\t0.12\t.\t.\t.\t0\t.");
    if (v >= 9.5) l.push_back("15\t5\t2\t1000\t200\t100\t0\t50\t40\t30\t20");
    if (v < 7.05) l.push_back("");
    return joined(l);
}

} // namespace

TEST_F(SelectionFile, OlderVersionsReadByTheirGates)
{
    struct Case {
        const char* version;
        double margin;      // read from 7.05 on
        double efficiency;  // stored plus 100 below 7.05
        double addend;      // above 7.05
        int temperature;    // numbered below 9.5, by letter from 9.5
        double term;        // cost figures from 9.5
        std::string load_curve;  // the load's system curve: its index from 9.5, else curve 0 (no points)
        double static_head;  // from 10.6
    } cases[] = {
        {"7", 1, 0.85, 0, 2, 0, "0", 0},  // no margin below 7.05: the start value stays
        {"7.05", 1.25, 0.85, 2.5, 2, 0, "0", 0},  // single precision: 7.05 is above 7.05
        {"9.1", 1.25, 0.85, 2.5, 2, 0, "0", 0},
        {"9.5", 1.25, 0.85, 2.5, 2, 15, "1", 0},
        {"10.6", 1.25, 0.85, 2.5, 2, 15, "1", 7.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        forget_everything();
        const std::string file = path("old.ufs");
        write_file(file, older_file(c.version, static_cast<double>(std::strtof(c.version, nullptr))));
        message_answers answers;
        ASSERT_EQ(LoadSelectionFile(main(), file), 0);
        EXPECT_EQ(answers.texts(), std::vector<std::string>());
        const CPumpSelection& k = *program().criteria;
        EXPECT_EQ(program().units->GetUnitSystem(), METRIC_UNITS);
        EXPECT_EQ(program().units->GetUserUnit(PRESSURE), 1);
        EXPECT_EQ(program().units->GetUserUnit(TEMPERATURE), c.temperature);
        EXPECT_DOUBLE_EQ(k.get_npsh_available().get_margin_ratio(), c.margin);
        EXPECT_NEAR(k.get_corrections().eff_factor, c.efficiency, 1e-12);
        EXPECT_DOUBLE_EQ(k.get_corrections().power_addend.value(), c.addend);
        EXPECT_EQ(k.get_corrections().note, "Old note");
        EXPECT_EQ(k.get_design_guides()[4].GetPercent(), 105);
        EXPECT_DOUBLE_EQ(k.get_design_flow_value(), 1000);
        EXPECT_TRUE(k.has_speed(1800));
        EXPECT_TRUE(k.has_pump_type("End Suction"));
        EXPECT_EQ(print_job().additional_information, "One\r\nTwo");
        EXPECT_DOUBLE_EQ(program().life_cycle_cost->term_years, c.term);
        ASSERT_EQ(program().life_cycle_cost->get_load_count(), 1u);
        const std::string load = snapshot()["load0"];
        EXPECT_EQ(load.substr(load.rfind(' ') + 1), c.load_curve);
        EXPECT_DOUBLE_EQ(k.get_static_head().value(), c.static_head);
    }
    // Below 7 the file is refused with its version.
    forget_everything();
    write_file(path("old.ufs"), older_file("6.9", 6.9));
    message_answers answers;
    EXPECT_EQ(LoadSelectionFile(main(), path("old.ufs")), 1);
    ASSERT_EQ(answers.texts().size(), 1u);
    EXPECT_NE(answers.texts()[0].find("6.9"), std::string::npos) << answers.texts()[0];
}

// Files below 9.5 whose units line names horsepower ("H") priced their loads per
// horsepower-hour: 0.12 a hp-h is 0.12 / 0.746 = 0.1609 a kWh, shown as 0.161 (it was read as
// 0.0895, multiplied where it must be divided).
TEST_F(SelectionFile, OlderCostRatesPerHorsepowerHourBecomeRatesPerKwh)
{
    const struct {
        const char* version;
        const char* power_unit;
        double rate;
    } cases[] = {{"9.1", "H", 0.161}, {"9.1", ".", 0.12}, {"9.5", "H", 0.12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.power_unit);
        forget_everything();
        std::string text = older_file(c.version, static_cast<double>(std::strtof(c.version, nullptr)));
        const std::string units_line = "lpm\t0.264172\t.\tK";
        ASSERT_NE(text.find(units_line), std::string::npos);
        text.replace(text.find(units_line), units_line.size(), std::string("lpm\t0.264172\t") + c.power_unit + "\tK");
        write_file(path("old.ufs"), text);
        message_answers answers;
        ASSERT_EQ(LoadSelectionFile(main(), path("old.ufs")), 0);
        ASSERT_EQ(program().life_cycle_cost->get_load_count(), 1u);
        EXPECT_DOUBLE_EQ(program().life_cycle_cost->get_load(0)->cost_per_kwh, c.rate);
    }
}

TEST_F(SelectionFile, FileCutShortOrWithoutItsLastLineBreakFails)
{
    const std::string whole = older_file("9.5", 9.5);
    const auto lines = lines_of(whole);
    ASSERT_EQ(lines.size(), 14u);
    const struct {
        const char* name;
        std::string text;
        int answer;
    } cases[] = {
        {"fourteen whole lines", whole, 0},
        {"ends after line 13", joined(std::vector<std::string>(lines.begin(), lines.begin() + 13)), 1},
        {"last line without its line break", whole.substr(0, whole.size() - 2), 1},
        {"last line ended by CR alone", whole.substr(0, whole.size() - 1), 1},
        {"empty", "", 1},
    };
    for (const auto& c : cases) {
        forget_everything();
        write_file(path("cut.ufs"), c.text);
        message_answers answers;
        EXPECT_EQ(LoadSelectionFile(main(), path("cut.ufs")), c.answer) << c.name;
        EXPECT_EQ(answers.texts().size(), 0u) << c.name;
    }
}

TEST_F(SelectionFile, CatalogFieldChoosesTheCatalogOnlyInsideTheCatalogsFolder)
{
    auto other = catalog_files::demo();
    other->catalog_version = "2.0";
    catalog_files::write_archive(*other, catalogs() + "\\OTHER.PMP");
    const std::string outside = path("Elsewhere");
    std::filesystem::create_directories(outside);
    catalog_files::write_archive(*other, outside + "\\FAR.PMP");

    const struct {
        std::string field;
        int answer;
        std::string message;   // part of the one message shown; empty for none
        std::string opened;    // the current catalog's path afterwards
    } cases[] = {
        {".", 0, "", catalogs() + "\\DEMO.PMP"},
        {"NOTES.DOC", 1, "NOTES.DOC", catalogs() + "\\DEMO.PMP"},
        {"GONE.PMP", 1, "GONE.PMP", catalogs() + "\\DEMO.PMP"},
        {"GONE.MPC", 1, "GONE.PMP", catalogs() + "\\DEMO.PMP"},
        {"OTHER.PMP", 0, "", catalogs() + "\\OTHER.PMP"},           // version 2.0, not the file's 1.0
        {"D:\\Somewhere\\DEMO.PMP", 0, "", catalogs() + "\\DEMO.PMP"},  // by its name in the Catalogs folder
        {outside + "\\FAR.PMP", 0, "", outside + "\\FAR.PMP"},       // a local path stands
        {"\\\\server\\share\\FAR.PMP", 1, "FAR.PMP", catalogs() + "\\DEMO.PMP"},
        {"\\\\.\\C:\\FAR.PMP", 1, "FAR.PMP", catalogs() + "\\DEMO.PMP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        open_catalog("DEMO.PMP");
        forget_everything();
        std::string text = older_file("10.7", 10.7);
        text.replace(text.find("\t.\t1.0\t."), 8, "\t" + c.field + "\t1.0\t.\t.");
        write_file(path("cat.ufs"), text);
        message_answers answers;
        EXPECT_EQ(LoadSelectionFile(main(), path("cat.ufs")), c.answer);
        const bool other_version = c.answer == 0 && c.opened.find("DEMO.PMP") == std::string::npos;
        if (!c.message.empty()) {
            ASSERT_EQ(answers.texts().size(), 1u);
            EXPECT_NE(answers.texts()[0].find(c.message), std::string::npos) << answers.texts()[0];
        } else {
            // Message 486 only when the catalog's version text differs from the file's.
            EXPECT_EQ(answers.texts().size(), other_version ? 1u : 0u);
        }
        EXPECT_EQ(program().catalog->catalog_path, c.opened);
    }
}

// Reading a file and describing it in the boxes look for the catalog by this one rule.
TEST_F(SelectionFile, CatalogPathIsAnExistingLocalFileOrTheNameInTheCatalogsFolder)
{
    const std::string outside = path("Elsewhere");
    std::filesystem::create_directories(outside);
    catalog_files::write_archive(*catalog_files::demo(), outside + "\\FAR.PMP");
    const std::string demo = catalogs() + "\\DEMO.PMP";
    const struct {
        std::string name;
        std::string found;
    } cases[] = {
        {outside + "\\FAR.PMP", outside + "\\FAR.PMP"},
        {"DEMO.PMP", demo},
        {"Old\\DEMO.PMP", demo},
        {"D:\\Somewhere\\DEMO.PMP", demo},
        // Refused as paths: only the plain name is looked for in the Catalogs folder.
        {outside + "\\\\FAR.PMP", ""},
        {outside + "\\\\DEMO.PMP", demo},
        {"\\\\server\\share\\FAR.PMP", ""},
        {"\\\\?\\" + outside + "\\FAR.PMP", ""},
        {"\\\\.\\C:\\DEMO.PMP", demo},
        {"C:FAR.PMP", ""},
        {"..\\Elsewhere\\FAR.PMP", ""},
        {outside, ""},
        {outside + "\\GONE.PMP", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SelectionFileCatalogPath(c.name), c.found) << c.name;
}

TEST_F(SelectionFile, OlderFileWithAnAirCatalogIsRefusedAndTheCatalogStays)
{
    catalog_files::write_archive(*catalog_files::air_operated(), catalogs() + "\\AIR.PMP");
    const auto before = program().catalog;
    std::string text = older_file("10.5", 10.5);
    text.replace(text.find("\t.\t1.0\t."), 8, "\tAIR.PMP\t1.0\tA\t.");
    write_file(path("air.ufs"), text);
    message_answers answers;
    EXPECT_EQ(LoadSelectionFile(main(), path("air.ufs")), 1);
    EXPECT_EQ(program().catalog, before);
}

namespace {

// The file's result blocks: block b (0-based) line l (1-based).
std::string& block_line(std::vector<std::string>& lines, std::size_t b, std::size_t l) { return lines[14 + 9 * b + l - 1]; }

} // namespace

TEST_F(SelectionFile, BlocksFindTheirPumpsByTypeSpeedSizeAndStages)
{
    std::vector<row_facts> before;
    ASSERT_NO_FATAL_FAILURE(save_list(before));
    const auto lines = lines_of(file_text(path("list.ufs")));
    // The blocks of the pump with a stage table of 1 to 3 (the last one: two stages, added by
    // hand), of a pump without a stage table and of the labelled pump.
    std::size_t own = 0, label = 0, plain = before.size();
    for (std::size_t b = 0; b < before.size(); ++b) {
        if (before[b].pump.find(own_motors_pump) != std::string::npos) own = b;
        if (before[b].pump.find(label_pump) != std::string::npos) label = b;
        if (plain == before.size() && before[b].pump == "End Suction 3x4-10") plain = b;
    }
    ASSERT_LT(plain, before.size());

    // The label curve: its label (escaped) in field 2, its whole trim in field 3.
    auto edited = lines;
    const auto duty = fields_of(block_line(edited, label, 4));
    EXPECT_EQ(duty[1], "Full%09A");
    EXPECT_EQ(duty[2], "-1");

    const struct {
        std::size_t block;
        const char* stages;
        bool found;
    } cases[] = {
        {own, "0", true}, {own, "3", true}, {own, "4", false}, {plain, "0", true}, {plain, "1", true}, {plain, "2", false},
    };
    for (const auto& c : cases) {
        auto text = lines;
        set_field(block_line(text, c.block, 1), 3, c.stages);
        write_file(path("stages.ufs"), joined(text));
        forget_everything();
        message_answers answers;
        ASSERT_EQ(LoadSelectionFile(main(), path("stages.ufs")), 0);
        EXPECT_EQ(SelectionList().GetCount(), static_cast<int>(before.size()) - (c.found ? 0 : 1))
            << "block " << c.block << " stages " << c.stages;
        EXPECT_EQ(answers.texts().size(), c.found ? 0u : 1u);
    }
}

TEST_F(SelectionFile, MissingPumpsAreSaidAndTheRestRead)
{
    std::vector<row_facts> before;
    ASSERT_NO_FATAL_FAILURE(save_list(before));
    auto lines = lines_of(file_text(path("list.ufs")));
    set_field(block_line(lines, 0, 1), 2, "GONE-1");
    set_field(block_line(lines, before.size() - 1, 1), 0, "Gone Type");
    write_file(path("missing.ufs"), joined(lines));
    forget_everything();
    message_answers answers;
    ASSERT_EQ(LoadSelectionFile(main(), path("missing.ufs")), 0);
    ASSERT_EQ(answers.texts().size(), 2u);
    EXPECT_NE(answers.texts()[0].find("DATA for GONE-1"), std::string::npos) << answers.texts()[0];
    EXPECT_NE(answers.texts()[1].find("DATA for 3x4-10"), std::string::npos) << answers.texts()[1];
    auto expected = before;
    expected.erase(expected.end() - 1);
    expected.erase(expected.begin());
    expect_same_rows(expected, rows());
}

TEST_F(SelectionFile, SpeedsAndDiametersNoPumpCanHaveAreRefused)
{
    std::vector<row_facts> before;
    ASSERT_NO_FATAL_FAILURE(save_list(before));
    const auto lines = lines_of(file_text(path("list.ufs")));
    // A pump curved by its diameter and one by its speed; field 1 of a duty line is the speed in
    // rpm, field 2 the trim (a diameter for both).
    std::size_t diameter = before.size(), speed = before.size();
    for (std::size_t b = 0; b < before.size(); ++b) {
        if (diameter == before.size() && before[b].basis[0] == 'D') diameter = b;
        if (speed == before.size() && before[b].basis[0] == 'S') speed = b;
    }
    ASSERT_LT(diameter, before.size());
    ASSERT_LT(speed, before.size());
    auto look = lines;
    const double published = std::stod(fields_of(block_line(look, speed, 4))[1]);

    const struct {
        std::size_t block;
        std::size_t field;
        std::string value;
        int answer;
    } cases[] = {
        {diameter, 0, "-3550", 1}, {diameter, 0, "4294967296", 1}, {diameter, 0, "0", 1},
        {diameter, 0, "1e300", 1}, {speed, 0, "-2000000000", 1},   {speed, 0, "5000000000", 1},
        {speed, 1, "-8", 1},       {speed, 1, "0", 1},             {speed, 1, "1e308", 1},
        {speed, 1, exact(published * 2), 1},
        // A speed pump turned slower and an impeller cut smaller are lists like any other.
        {speed, 0, "1200", 0},     {speed, 1, exact(published * 0.9), 0},
    };
    for (const auto& c : cases) {
        auto text = lines;
        set_field(block_line(text, c.block, 4), c.field, c.value);
        EXPECT_EQ(load_lines(text), c.answer) << "block " << c.block << " field " << c.field << " = " << c.value;
        if (c.answer == 0) EXPECT_EQ(unusable_row(), "") << c.value;
    }
}

// Design guides and loads no list can have refuse the file: guides of more than the Design
// Guides dialog's three digits, a load's hours below 0, a negative price. Loads of more than a
// year's 8,760 hours in all are read as saved: the Energy Cost page once counted whole hours only
// and let 3760, 2000.25 and 3000.25 hours pass.
TEST_F(SelectionFile, GuidesAndLoadsNoListCanHaveAreRefused)
{
    std::vector<row_facts> before;
    std::vector<std::string> lines;
    ASSERT_NO_FATAL_FAILURE(save_full_list(before, lines));
    // Line 10 the guides, line 13 the loads of 1000.25, 2000.25 and 3000.25 hours (flow, hours,
    // price and curve each).
    ASSERT_EQ(fields_of(lines[12])[5], "2000.25");

    const struct {
        std::size_t line;
        std::size_t field;
        std::string value;
        int answer;
    } cases[] = {
        {9, 0, "-1", 1},          {9, 4, "1000", 1},       {9, 2, "2147483647", 1}, {9, 1, "999", 0},
        {12, 1, "-1", 1},         {12, 1, "8761", 0},      {12, 1, "3760", 0},      {12, 6, "-0.01", 1},
        {12, 1, "3759.5", 0},
    };
    for (const auto& c : cases) {
        auto text = lines;
        set_field(text[c.line], c.field, c.value);
        EXPECT_EQ(load_lines(text), c.answer) << "line " << c.line + 1 << " field " << c.field << " = " << c.value;
        if (c.answer == 0) EXPECT_EQ(reads_back_equal(), "") << c.value;
    }
}

// What the windows let a user enter, entered through them, saves and opens again as it was, with
// no refusal: fractions, each number form the fields take, the largest and smallest numbers they
// take, and 0. The Energy Cost page once let loads of 3760, 2000.25 and 3000.25 hours pass, whose
// file was then refused for good; the page now keeps such loads to itself.
TEST_F(SelectionFile, WhatThePagesTakeSavesAndOpensAgainAsItWas)
{
    using app_test::modal_driver;
    struct Round {
        const char* name;
        std::vector<const char*> design;     // flow, head, near miss, static head
        std::vector<const char*> advanced;   // region from, to, second flow, head, trim, head rise,
                                             // power, sphere, temperature, suction pressure, Nss
        std::vector<const char*> fluid;      // a fluid of the user's: temperature, density,
                                             // viscosity, vapour pressure
        std::vector<const char*> npsh;       // NPSHa, margin
        std::vector<const char*> corrections;  // flow, head, efficiency, NPSHr, added power
        std::vector<std::vector<const char*>> loads;  // flow, hours, price of each row
        std::vector<const char*> costs;      // the Life Cycle Cost page's eleven fields in order
        // Whether the loads' hours, added by hand, fit into a year's 8,760: only then may the page
        // take them.
        bool fits_year = true;
    };
    const Round rounds[] = {
        {"fractions",
         {"312.5", "61.25", "2.5", "20.125"},
         {"70.5", "120.25", "250.25", "65.5", "80.5", "5.5", "40.125", "0.75", "150.5", "50.25", "9000.5"},
         {"60.5", "70.25", "2.5", "0.75"},
         {"12.5", "1.25"},
         {"0.98", "0.975", "0.96", "1.125", "0.5"},
         {{"100.5", "3759.5", "0.125"}, {"200.25", "2000.25", "0.1"}, {"300.125", "3000.25", "0.09"}},
         {"20.5", "6.5", "2.25", "10000.4", "2500.5", "800.2", "-123.7", "400", "300", "50", "7"}},
        {"number forms",
         {"3.1e2", "6e1", ".5", "2e1"},
         {"7e1", "1.2e2", "2.5e2", "6.5e1", "8e1", "5e0", "4e1", "75e-2", "1.5e2", "5e1", "9e3"},
         {"6e1", "7.1e1", "2.5e0", ".75"},
         {"1.25e1", "1.3e0"},
         {"98e-2", "1e0", "96e-2", "1.1e0", ".5"},
         {{"1.5e2", "3e3", "1e-1"}, {"2e2", "2e3", "1.2e-1"}, {"2.5e2", "1e3", "9e-2"}},
         {"2e1", "6.5e0", "2.25e0", "1e4", "2.5e3", "8e2", "-1.5e2", "4e2", "3e2", "5e1", "7e0"}},
        {"the largest numbers",
         {"3.4e38", "3.4e38", "3.4e38", "3e38"},
         {"99", "3.4e38", "3.4e38", "3.4e38", "99.99", "3.4e38", "3.4e38", "3.4e38", "3.4e38", "3.4e38", "3.4e38"},
         {"3.4e38", "3.4e38", "3.4e38", "3.4e38"},
         {"3.4e38", "3.4e38"},
         {"3e38", "3e38", "3e38", "3e38", "3e38"},
         {{"3.4e38", "8760", "3.4e38"}},
         {"3.4e38", "3.4e38", "3.4e38", "3.4e38", "3.4e38", "3.4e38", "-3.4e38", "3.4e38", "3.4e38", "3.4e38",
          "3.4e38"}},
        {"the smallest numbers and 0",
         {"2e-38", "2e-38", "", "2e-38"},
         {"2e-38", "1", "2e-38", "2e-38", "2e-38", "2e-38", "2e-38", "2e-38", "2e-38", "2e-38", "2e-38"},
         {"0", "2e-38", "2e-38", "2e-38"},
         {"2e-38", "1"},
         {"2e-38", "2e-38", "2e-38", "2e-38", "2e-38"},
         {{"1.2e-38", "1.2e-38", "1.2e-38"}},
         {"1.2e-38", "0", "1.2e-38", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"half an hour more than a year", {}, {}, {}, {"", ""}, {},
         {{"100", "3760", "0.1"}, {"200", "2000.25", "0.1"}, {"300", "3000.25", "0.1"}}, {}, false},
        {"ten thousand hours as an exponent", {}, {}, {}, {"", ""}, {}, {{"100", "1e4", "0.1"}}, {}, false},
    };
    const int design_fields[] = {IDC_FLOW, IDC_HEAD, IDC_NEAR_MISS, IDC_STATIC_HEAD};
    const int advanced_fields[] = {IDC_REGION_FROM, IDC_REGION_TO, IDC_SECOND_FLOW, IDC_SECOND_HEAD,
                                   IDC_MIN_TRIM,    IDC_MIN_HEAD_RISE, IDC_MAX_POWER, IDC_MAX_SPHERE,
                                   IDC_MAX_TEMPERATURE, IDC_MAX_SUCTION_PRESSURE, IDC_MAX_NSS};
    const int correction_fields[] = {IDC_FLOW_FACTOR, IDC_HEAD_FACTOR, IDC_EFFICIENCY_FACTOR, IDC_NPSHR_FACTOR,
                                     IDC_ADDED_POWER};
    const int cost_fields[] = {IDC_TERM,          IDC_INTEREST_RATE, IDC_INFLATION_RATE, IDC_INITIAL_INVESTMENT,
                               IDC_INSTALLATION,  IDC_DECOMMISSIONING, IDC_OTHER_ONE_TIME, IDC_MAINTENANCE,
                               IDC_OPERATING_COST, IDC_DOWNTIME_COST, IDC_OTHER_ANNUAL};
    const app_test::ui_thread ui;
    // Runs a sheet while the script fills its pages and confirms them: empty when OK closed it,
    // else what the sheet said.
    const auto through = [&](INT_PTR (*run_sheet)(HWND, SheetData&),
                             const std::function<void(modal_driver&, HWND)>& script) {
        SheetData data;
        data.npsh = program().criteria->get_npsh_available();
        std::string refused;
        modal_driver driver([&](modal_driver& d) {
            const HWND sheet = d.sheet();
            ASSERT_NE(sheet, nullptr);
            script(d, sheet);
            d.press_ok(sheet);
            if (d.closed(sheet, 3000)) return;
            const auto box = d.wait_for_message(500);
            refused = box.window != nullptr ? box.text : "(not closed)";
        });
        run_sheet(main(), data);
        driver.join();
        return refused;
    };
    const auto fill = [](modal_driver& d, HWND page, const int* fields, const std::vector<const char*>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) d.type(page, fields[i], values[i]);
    };

    for (const Round& r : rounds) {
        SCOPED_TRACE(r.name);
        forget_everything();
        select_all(300, 60);
        EXPECT_EQ(through(RunDesignPointSheet, [&](modal_driver& d, HWND sheet) {
            fill(d, d.page(sheet), design_fields, r.design);
            d.turn_to(sheet, 1);
            fill(d, d.page(sheet), advanced_fields, r.advanced);
        }), "") << "the search sheet took them";
        EXPECT_EQ(through(RunSystemDataSheet, [&](modal_driver& d, HWND sheet) {
            const HWND fluid = d.page(sheet);
            if (!r.fluid.empty()) {
                d.type(fluid, IDC_FLUID_NAME, "Brine");
                const int fluid_fields[] = {IDC_FLUID_TEMPERATURE, IDC_FLUID_DENSITY, IDC_FLUID_VISCOSITY,
                                            IDC_FLUID_VAPOR_PRESSURE};
                fill(d, fluid, fluid_fields, r.fluid);
            }
            d.type(fluid, IDC_NPSHA, r.npsh[0]);
            d.type(fluid, IDC_MARGIN_RATIO, r.npsh[1]);
            d.turn_to(sheet, 2);
            fill(d, d.page(sheet), correction_fields, r.corrections);
        }), "") << "the system data sheet took them";
        const std::string costs_refused = through(RunCostSheet, [&](modal_driver& d, HWND sheet) {
            const HWND g = GetDlgItem(d.page(sheet), IDC_ENERGY_LOADS);
            for (std::size_t row = 0; row < r.loads.size(); ++row)
                for (int column = 0; column < 3; ++column)
                    ui.run([&] { app_test::type_into_grid_cell(g, column + 1, static_cast<int>(row) + 1, r.loads[row][column]); });
            if (r.costs.empty()) return;
            d.turn_to(sheet, 1);
            fill(d, d.page(sheet), cost_fields, r.costs);
        });
        // Loads beyond a year are the page's to refuse; whatever it takes must open again.
        EXPECT_EQ(costs_refused.empty(), r.fits_year) << costs_refused;
        if (!costs_refused.empty()) {
            EXPECT_EQ(costs_refused, app_test::text_of(653));
            continue;
        }

        const CPumpSelection& c = *program().criteria;
        if (!r.design.empty())
            EXPECT_EQ(c.get_design_flow_value(), std::strtod(r.design[0], nullptr)) << "the page took the flow as typed";
        EXPECT_EQ(program().life_cycle_cost->get_load_count(), r.loads.size());
        if (!r.fluid.empty()) {
            EXPECT_EQ(std::string(program().fluid->GetName()), "Brine");
            EXPECT_EQ(program().fluid->GetViscosity().value_in(0), std::strtod(r.fluid[2], nullptr)) << "in cP, as typed";
        }
        EXPECT_EQ(reads_back_equal(), "");
    }
}

// Hand edits the damaged-file rounds found: each file loads and must then save and read back
// equal, which it did not before.
TEST_F(SelectionFile, EditedValuesThatLoadSaveAndReadBackEqual)
{
    std::vector<row_facts> before;
    std::vector<std::string> lines;
    ASSERT_NO_FATAL_FAILURE(save_full_list(before, lines));
    std::size_t speed = before.size();
    for (std::size_t b = 0; b < before.size(); ++b)
        if (speed == before.size() && before[b].basis[0] == 'S') speed = b;
    ASSERT_LT(speed, before.size());
    const CPump& speed_pump = *pump_of_size(before[speed].pump.substr(before[speed].pump.rfind(' ') + 1));
    const double highest = tdr::pump_catalog::speed_in_rpm(speed_pump.get_max_speed());

    const struct {
        const char* name;
        std::function<void(std::vector<std::string>&)> edit;
        std::function<std::string()> read;  // what the list holds once read
        std::string expected;
    } cases[] = {
        {"a speed the catalog does not offer",
         [](std::vector<std::string>& l) { l[3] = "0\t" + l[3]; },
         [] { return std::to_string(program().criteria->has_speed(0)); }, "0"},
        {"a pump type the catalog does not offer",
         [](std::vector<std::string>& l) { l[4] = "0\t" + l[4]; },
         [] { return std::to_string(program().criteria->has_pump_type("0")); }, "0"},
        {"line breaks in the older place of the additional information",
         [](std::vector<std::string>& l) { l[1] = "Co\tName\tOne||Two%0aThree\tList\t.\t."; },
         [] { return print_job().additional_information; }, "One\r\nTwo|Three"},
        {"a second load without flow",
         [](std::vector<std::string>& l) { set_field(l[12], 4, "0"); },
         [] { return std::to_string(program().life_cycle_cost->get_load_count()); }, "1"},
        {"a load on a system curve the list lacks",
         [](std::vector<std::string>& l) { set_field(l[12], 3, "7"); },
         [] {
             const std::string load = snapshot()["load0"];
             return load.substr(load.rfind(' ') + 1);
         },
         "0"},
        {"a speed pump above its highest speed",
         [&](std::vector<std::string>& l) { set_field(block_line(l, speed, 4), 0, "92255"); },
         [&] { return exact(rows()[speed].speed); }, exact(highest)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto edited = lines;
        c.edit(edited);
        write_file(path("edited.ufs"), joined(edited));
        forget_everything();
        message_answers answers;
        ASSERT_EQ(LoadSelectionFile(main(), path("edited.ufs")), 0);
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(reads_back_equal(), "");
    }
}

TEST_F(SelectionFile, RecordLinesOfABlockAreNotRead)
{
    std::vector<row_facts> before;
    ASSERT_NO_FATAL_FAILURE(save_list(before));
    auto lines = lines_of(file_text(path("list.ufs")));
    for (std::size_t b = 0; b < before.size(); ++b)
        for (std::size_t l : {2u, 3u, 5u, 6u, 7u, 8u, 9u}) block_line(lines, b, l) = "edited\tby\thand\t.";
    write_file(path("edited.ufs"), joined(lines));
    forget_everything();
    ASSERT_EQ(LoadSelectionFile(main(), path("edited.ufs")), 0);
    expect_same_rows(before, rows());
}

TEST_F(SelectionFile, FixedMotorOutsideItsListOrFirstInItComesBackFixed)
{
    select_all(300, 60);
    fill_list();
    if (HasFatalFailure()) return;
    CSelectionListWindow& list = SelectionList();
    const auto criteria_list = program().criteria->get_catalog_list();
    // The first motor of the list, and a motor of the list changed so that the list has no equal.
    Motor outside = criteria_list->motor_at(4);
    outside = Motor(outside.get_speed(), 7.77, 5.79, "X77", outside.get_motor_margin(), outside.get_standard(),
                    outside.get_enclosure(), 104.0);
    const Motor motors[] = {criteria_list->motor_at(0), outside};
    for (int row = 1; row <= 2; ++row) {
        SelectionResult r = list.GetResult(list.GetRowIndex(row));
        auto o = std::shared_ptr<opts::options>(r.configuration->clone());
        o->motor_selector = program().catalog->make_fixed_motor_selector_factory(motors[row - 1], criteria_list);
        list.ResultAt(list.GetRowIndex(row))->configuration = o;
    }
    const auto before = rows();
    ASSERT_TRUE(before[0].fixed && before[1].fixed);
    ASSERT_EQ(SaveSelectionFile(main(), path("fixed.ufs")), 0);
    forget_everything();
    ASSERT_EQ(LoadSelectionFile(main(), path("fixed.ufs")), 0);
    expect_same_rows(before, rows());
}

// A list saved before its catalog's motor list was shortened: a fixed motor whose index lies
// beyond the list opens with a default motor, still fixed, and the rest of the list as saved;
// one message names the pumps whose motor was replaced.
TEST_F(SelectionFile, FixedMotorIndexBeyondItsListOpensWithADefaultMotor)
{
    std::vector<row_facts> before;
    std::vector<std::string> lines;
    ASSERT_NO_FATAL_FAILURE(save_full_list(before, lines));
    // The last block holds the fixed motor: its index in field 12 of the duty line, the fixed
    // flag in the last field.
    const std::size_t last = before.size() - 1;
    ASSERT_TRUE(before[last].fixed);
    ASSERT_EQ(fields_of(block_line(lines, last, 4))[11][0], '-');
    const std::size_t listed = program().criteria->get_catalog_list()->size();
    const Motor none;
    const std::string default_motor = exact(none.get_hp()) + " hp " + std::to_string(none.get_speed());
    const auto replaced = [](const std::string& sizes) {
        return std::vector<std::string>{"The motor list no longer holds the motor chosen for " + sizes +
                                        ": a default motor takes its place."};
    };
    // Each pump named by its type and size, as the list shows it.
    const std::string last_pump = before[last].pump;
    for (const std::string index : {"-" + std::to_string(listed), std::string("-100000"), std::string("-2147483648"),
                                    std::string("100000")}) {
        auto text = lines;
        set_field(block_line(text, last, 4), 11, index);
        std::vector<std::string> said;
        ASSERT_EQ(load_lines(text, &said), 0) << index;
        EXPECT_EQ(said, replaced(last_pump)) << index;
        const auto after = rows();
        ASSERT_EQ(after.size(), before.size()) << index;
        EXPECT_TRUE(after[last].fixed) << index;
        EXPECT_EQ(after[last].motor, default_motor) << index;
        EXPECT_EQ(after[last].pump, before[last].pump) << index;
        expect_same_rows({before.begin(), before.end() - 1}, {after.begin(), after.end() - 1});
    }
    // Two such rows: one message for both, in the list's order.
    auto two = lines;
    set_field(block_line(two, 0, 4), 11, "-100000");
    set_field(block_line(two, last, 4), 11, "-100000");
    std::vector<std::string> said;
    ASSERT_EQ(load_lines(two, &said), 0);
    EXPECT_EQ(said, replaced(before[0].pump + ", " + last_pump));
    // Sixty such rows: one message names the first five and the count, and keeps its end (the
    // names of them all made a message that was cut at 1283 characters and lost it).
    auto sixty = lines;
    sixty.resize(14 + 9 * before.size());
    for (std::size_t b = 0; b < before.size(); ++b) set_field(block_line(sixty, b, 4), 11, "-100000");
    const std::vector<std::string> blocks(sixty.begin() + 14, sixty.end());
    std::size_t count = before.size();
    for (; count + before.size() <= 60; count += before.size()) sixty.insert(sixty.end(), blocks.begin(), blocks.end());
    sixty.insert(sixty.end(), blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(9 * (60 - count)));
    set_field(sixty[10], 0, "60");
    ASSERT_GE(before.size(), 5u);
    ASSERT_EQ(load_lines(sixty, &said), 0);
    EXPECT_EQ(rows().size(), 60u);
    const std::vector<std::string> expected = {
        "The motor list no longer holds the motors chosen for 60 pumps, among them " + before[0].pump + ", " +
        before[1].pump + ", " + before[2].pump + ", " + before[3].pump + ", " + before[4].pump +
        ": a default motor takes the place of each."};
    EXPECT_EQ(said, expected);

    // The motors as saved: nothing to say.
    ASSERT_EQ(load_lines(lines, &said), 0);
    EXPECT_EQ(said, std::vector<std::string>());
}

TEST_F(SelectionFile, FailedSaveKeepsTheOldFile)
{
    select_all(300, 60);
    const std::string file = path("kept.ufs");
    write_file(file, "the old list");
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(SaveSelectionFile(main(), file), 1);
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(file_text(file), "the old list");
    EXPECT_EQ(selection_file().file_name, "");

    // A folder in the file's place.
    std::filesystem::create_directories(path("folder.ufs"));
    EXPECT_EQ(SaveSelectionFile(main(), path("folder.ufs")), 1);

    // A disk that fills up part-way through the file.
    write_file(path("full.ufs"), "the old list");
    {
        tdr::testing::failing_disk full;
        EXPECT_EQ(SaveSelectionFile(main(), path("full.ufs")), 1);
    }
    EXPECT_EQ(file_text(path("full.ufs")), "the old list");
    EXPECT_EQ(selection_file().file_name, "");

    // No temporary file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(path("")))
        EXPECT_NE(e.path().extension(), ".~tmp") << e.path();
}

TEST_F(SelectionFile, DamagedFilesThatLoadSaveAndReadBackEqual)
{
    // Two lists, every way of cutting and spoiling them: no crash, no hang, and a file that
    // loads gives finite values and curves in order, and a list that saves and reads back equal.
    // The search's list of two or more results with criteria, loads and curves; then the same
    // with a labelled pump, a pump on two of its stages and fixed motors.
    select_all(300, 60);
    fill_criteria("note");
    CPumpSelection& c = *program().criteria;
    c.set_catalog_list(program().catalog->get_default_motor_list(true));
    {
        message_answers answers;
        SelectionList().RunSearch(main());
    }
    ASSERT_GE(SelectionList().GetCount(), 2);
    ASSERT_EQ(SaveSelectionFile(main(), path("seed.ufs")), 0);
    fill_list();
    if (HasFatalFailure()) return;
    fill_limits();
    ASSERT_EQ(SaveSelectionFile(main(), path("seed2.ufs")), 0);
    // The catalog field "." keeps the open catalog: the reading is spoiled, not the catalog's.
    const std::string seeds[] = {with_open_catalog(file_text(path("seed.ufs"))),
                                 with_open_catalog(file_text(path("seed2.ufs")))};
    for (const auto& seed : seeds) {
        forget_everything();
        write_file(path("fuzz.ufs"), seed);
        message_answers answers;
        ASSERT_EQ(LoadSelectionFile(main(), path("fuzz.ufs")), 0);
        ASSERT_EQ(reads_back_equal(), "") << "the seed itself";
    }
    // Each round reads a file into the list, message boxes included, and saves and reads again
    // what loads: the suite runs a hundred, SELECTION_FILE_ROUNDS=10000 the long run.
    const int rounds = std::getenv("SELECTION_FILE_ROUNDS") ? std::atoi(std::getenv("SELECTION_FILE_ROUNDS")) : 100;
    const std::string file = path("fuzz.ufs");
    // SELECTION_FILE_SEED gives other rounds, for long runs shared out among programs.
    const unsigned long seed =
        std::getenv("SELECTION_FILE_SEED") ? std::strtoul(std::getenv("SELECTION_FILE_SEED"), nullptr, 10) : 20261215ul;
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    const char pieces[] = "\t\r\n.0-9%|AHUM";
    message_answers answers;
    int answered[2] = {0, 0};
    std::vector<std::string> wrong;
    int not_equal = 0;
    for (int i = 0; i < rounds; ++i) {
        std::string text = seeds[(i / 4) % 2];
        switch (i % 4) {
        case 0: text.resize(random() % (text.size() + 1)); break;
        case 1:
            for (int n = 0; n < 1 + static_cast<int>(random() % 8); ++n)
                text[random() % text.size()] = pieces[random() % (sizeof pieces - 1)];
            break;
        case 2: text.insert(random() % text.size(), std::string(random() % 5000, 'x')); break;
        default:
            text.erase(random() % text.size(), random() % 64);
            text[random() % text.size()] = static_cast<char>(random() % 256);
            break;
        }
        write_file(file, text);
        // As the Open command reads a file: into a new list with start values.
        forget_everything();
        const int answer = LoadSelectionFile(main(), file);
        ASSERT_TRUE(answer == 0 || answer == 1) << i;
        ++answered[answer];
        if (answer == 0) {
            const std::string difference = reads_back_equal();
            if (!difference.empty()) {
                std::printf("round %d: %s\n", i, difference.c_str());
                std::fflush(stdout);
            }
            // The first files kept in the build tree for a person to look at.
            if (!difference.empty() && ++not_equal <= 40) {
                wrong.push_back("round " + std::to_string(i) + ": " + difference);
                write_file(std::string(VORTANO_TEST_OUTPUT) + "\\damaged-" + std::to_string(seed) + "-" + std::to_string(i) + ".ufs", text);
            }
        }
        answers.clear();
        if ((i + 1) % 250 == 0) {
            std::printf("%d rounds, %d read, %d not back equal\n", i + 1, answered[0], not_equal);
            std::fflush(stdout);
        }
    }
    std::printf("%d rounds: %d read, %d refused, %d read but not back equal\n", rounds, answered[0], answered[1],
                not_equal);
    EXPECT_EQ(wrong, std::vector<std::string>());
    // Both outcomes occur: the spoiling reaches the fields that matter and those that do not.
    EXPECT_GT(answered[0], rounds / 100);
    EXPECT_GT(answered[1], rounds / 100);
}

} // namespace selection_file_test
