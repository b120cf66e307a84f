/*
 * Finds the pumps of a catalogue that meet a set of search criteria, together with the
 * configurations in which they do. A search first thins the catalogue with filters on curve data,
 * speed, type and identifier, then configures the remaining candidates on one or more threads.
 * Each candidate fills an outcome of its own with results, held log lines or an error, and the
 * calling thread joins these in candidate order, so results and log keep that order however the
 * work was shared out. An ordinary failure costs one pump, while a criteria error ends the whole
 * search.
 */
#include <tdr/pumpcatalog/search/pump_search.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/calcs/speed_search.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration/coupling_selector.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/critics/run_critics.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/search/configuration_builder.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/worker_pool.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace search {

namespace {

using datatables::unit_ids::psi;
using datatables::unit_ids::us_gpm;

// Stands in for the speed of a pump without a synchronous one, so such a pump passes
// speed_and_type_filter only if 9999 is among the speeds asked for.
constexpr std::uint32_t no_synchronous_speed = 9999;

std::uint32_t nearest_rpm(const speed_quantity& speed)
{
    // Adding a half before the cast rounds to the nearest whole number: 1749.6 becomes 1750. Zero,
    // negative and NaN speeds take the other branch, because casting a negative double to an
    // unsigned type is undefined.
    const double rpm = units::rpm.from_base(speed.value());
    return rpm > 0.0 ? static_cast<std::uint32_t>(rpm + 0.5) : 0u;
}

// One pump's failure costs that pump only; it is logged with the pump's identifier.
void log_skipped(const CPump& pump, const char* what, int line)
{
    utility::log_error("Pump " + pump.get_id_text() + " skipped: " + what, __FILE__, line);
}

// A speed-adjusted search needs a pump that can run at other speeds than its own.
bool speed_adjustable(const CPump& pump, int overspeed_percentage)
{
    // Both limits must be known (not zero) and differ, otherwise there is no range to search in.
    const double min = pump.get_min_speed().value(), max = pump.get_max_speed().value();
    if (max == min || max == 0.0 || min == 0.0) return false;
    if (!pump.get_curves().synch_speed()) return false;
    // A test speed of zero is tolerated only without overspeed.
    return !(pump.get_test_speed().value() == 0.0 && overspeed_percentage != 0);
}

// Turns one pump into its acceptable configurations. The builder visits the pump and proposes
// options; each proposal then gets its speed, is completed, judged by the critics and checked
// against the rated point. Failing a step drops that proposal only, and an empty result is a
// normal answer, not an error.
search_results configure_candidate(const std::shared_ptr<CPump>& pump, const CPumpSelection& criteria,
                                   const critic_factories& critics,
                                   const std::shared_ptr<configuration::coupling_selector>& couplings,
                                   const std::shared_ptr<motors::motor_selector_factory>& motors, int head_tolerance)
{
    search_results found;
    const bool adjusted = criteria.is_speed_adjusted_search();
    const int overspeed = criteria.get_overspeed_percentage();
    if (adjusted && !speed_adjustable(*pump, overspeed)) return found;

    configuration::configuration_builder builder(criteria, couplings, motors, head_tolerance);
    pump->accept(builder);
    for (const configuration::options_ptr& proposed : builder.configurations()) {
        if (adjusted) {
            // The speed can be changed only on a curve that offers a speed_basis; other proposals
            // are left out of a speed-adjusted search.
            auto* speed = dynamic_cast<calcs::speed_basis*>(proposed->curve.get());
            if (!speed) continue;
            const std::uint32_t lowest =
                lowest_search_speed(*pump, static_cast<std::uint32_t>(criteria.get_speed_adjusted_search()));
            const auto first = criteria.get_design_points().GetDesignPointText();
            const design_point duty(first.first, first.second);
            const auto s = configuration::find_best_speed(*proposed, duty, *pump, overspeed, 1, true);
            // The bound itself is excluded: with a lowest speed of 1400, a best speed of 1400 is
            // dropped and 1401 is kept.
            if (!s || *s <= lowest) continue;
            // Must precede make_options, which completes the options from this proposal and so has
            // to find the chosen speed in it.
            speed->set_rpm(*s);
        }
        const configuration::options_ptr completed = pump->make_options(*proposed);
        const configured_pump candidate = pump->make_configured_pump(*completed);

        bool keep = true;
        std::size_t critiques = 0;
        // Once a batch excludes the candidate, keep stays false whatever later batches hold. The
        // count adds up the critiques of the batches seen and ends up in the result.
        critics::run_critics(critics, candidate, *pump, criteria, [&](const critics::critique_list& batch) {
            if (critics::excludes(batch)) keep = false;
            critiques += batch.size();
            return keep;
        });
        if (!keep) continue;
        // The fluid is dereferenced unchecked here; search_configurations has already returned if
        // there is none.
        if (!rated_point_acceptable(*pump, criteria.get_design_point(), *criteria.get_fluid(),
                                    completed->stage_count()))
            continue;
        found.push_back({pump, completed, critiques});
    }
    return found;
}

} // namespace

// Gives the speed that a speed-adjusted search must stay above: the test speed lowered by the
// percentage, but not less than the pump's minimum. A test speed of 1750 and 20 percent give 80 *
// 1750 / 100 = 1400; with a minimum of 1500 the answer is 1500.
std::uint32_t lowest_search_speed(const CPump& pump, std::uint32_t percentage)
{
    // Above 100 the unsigned subtraction below would wrap round to a huge speed. A negative
    // percentage cast by the caller also arrives as a large number and is cut to 100, which leaves
    // the pump's minimum.
    percentage = std::min(percentage, 100u);
    const std::uint32_t test = nearest_rpm(pump.get_test_speed());
    const std::uint32_t minimum = nearest_rpm(pump.get_min_speed());
    // Multiplying before dividing keeps the precision; the division then drops the fraction, so 85
    // percent of 1775 gives 1508.
    const std::uint32_t lowered = (100u - percentage) * test / 100u;
    return std::max(lowered, minimum);
}

// Tells whether a pump has the curve data that a viscosity correction needs. Only the first curve
// is looked at, and candidates applies this filter only when the fluid requires a correction.
bool pump_curve_data_filter(const CPump& pump)
{
    // A disc pump's viscosity correction does not work from its efficiencies.
    if (dynamic_cast<const Disc_Pump*>(&pump)) return true;
    const auto& curves = pump.get_curves().get_hydraulics().Curves;
    if (curves.empty()) return false;
    const calcs::performance_curve& first = curves.front();
    if (first.curve_type() == 'A') return true;
    // The point at index 1 decides for the whole curve; a missing efficiency and one of zero count
    // alike.
    const calcs::curve_point& second = first.get_pt(1);
    if (second.efficiency() && *second.efficiency() != 0.0) return true;
    // With this flag a power other than zero will do in place of the efficiency.
    if (pump.get_pump_flags().convert_power_to_efficiency)
        return second.power() && second.power()->value() != 0.0;
    return false;
}

// Both lists must contain the pump's value, so an empty list of types or speeds rejects every
// pump. Speeds are compared as whole rpm after rounding.
bool speed_and_type_filter(const CPump& pump, const std::vector<std::string>& types,
                           const std::vector<std::uint32_t>& speeds)
{
    const auto synch = pump.get_curves().synch_speed();
    const std::uint32_t rpm = synch ? nearest_rpm(*synch) : no_synchronous_speed;
    if (std::find(speeds.begin(), speeds.end(), rpm) == speeds.end()) return false;
    return std::find(types.begin(), types.end(), pump.props.mfg_type) != types.end();
}

// Checks a duty against pumps that are sold for one rated flow. Without a rated flow or a duty
// there is nothing to compare and the pump is accepted.
bool rated_point_acceptable(const CPump& pump, const boost::optional<design_point>& duty, const CFluid& fluid,
                            int stages)
{
    if (!pump.props.rated_flow || !duty) return true;
    const double q = duty->flow.value_in_fluid(us_gpm, &fluid);
    const double h = duty->head.value_in_fluid(psi, &fluid);
    const double rated = units::gpm.from_base(pump.props.rated_flow->value());
    // The flow must match the rating, not merely lie below it: for a rating of 50 gpm, 50.00005
    // passes and 50.001 does not.
    if (std::fabs(q - rated) > 1e-4) return false;

    const NOLPowerTable& table = pump.nol_power_table;
    // No table for this number of stages means no pressure limits, so the matching flow is enough.
    if (table.empty(stages)) return true;
    const double lo = table.min_pressure(stages).value_in(psi);
    const double hi = table.max_pressure(stages).value_in(psi);
    // Both ends of the range belong to it, with a small margin for rounding in the conversions:
    // for 20 to 80 psi, 80 passes and 81 fails.
    if (lo - h > 1e-8 || h - hi > 1e-8) return false;
    if (pump.maximum_nol_power) {
        const auto power = table.power_at(h, fluid.GetSpecificGravity(), stages);
        const double limit_hp = units::hp_elec.from_base(pump.maximum_nol_power->value());
        // Where the table yields no power for this head, the limit is not applied.
        if (power && power->value_in(datatables::unit_ids::horsepower) - limit_hp > 1e-8) return false;
    }
    return true;
}

search_results pump_search::search(const CPumpCatalog& catalog, const CPumpSelection& criteria) const
{
    const critic_factories critics = catalog.critic_factories;
    candidate_list pumps = candidates(catalog, criteria);
    const int head_tolerance = static_cast<int>(catalog.flags.head_tolerance());
    const auto motors = select_motor(catalog, criteria);
    const auto couplings = catalog.coupling_selector;
    search_results found =
        search_configurations(std::move(pumps), criteria, critics, couplings, motors, head_tolerance);
    // Other critics than the warning count's give another count.
    if (critics != critics::critic_factory_collection::warning_count_collection(catalog.flags,
                                                                                criteria.get_rating_options()))
        for (auto& r : found) r.warning_count = boost::none;
    return found;
}

// Keeps the catalogue's order, on which the order of results and log lines later rests.
candidate_list pump_search::candidates(const CPumpCatalog& catalog, const CPumpSelection& criteria) const
{
    std::vector<candidate_filter> filters;
    const auto fluid = criteria.get_fluid();
    if (fluid && calcs::viscosity_correction_required(fluid->GetViscosity(), false))
        filters.emplace_back(pump_curve_data_filter);
    const std::vector<std::string> types = criteria.get_pump_types();
    std::vector<std::uint32_t> speeds;
    // Negative speeds are dropped before the cast, which would turn -1 into 4294967295.
    for (std::int32_t s : criteria.get_speeds())
        if (s >= 0) speeds.push_back(static_cast<std::uint32_t>(s));
    // The lists are captured by value, so the stored filter does not depend on these locals.
    filters.emplace_back([types, speeds](const CPump& pump) { return speed_and_type_filter(pump, types, speeds); });
    const std::string identifier = criteria.get_pump_filter();

    candidate_list result;
    for (const auto& pump : catalog.pumps) {
        // A pump without curves has nothing to configure.
        if (!pump || !pump->has_curve_container() || pump->get_curve_type() == 0) continue;
        try {
            // Stops at the first filter that rejects the pump. A filter that throws costs only the
            // pump at hand.
            if (!std::all_of(filters.begin(), filters.end(), [&](const candidate_filter& f) { return f(*pump); }))
                continue;
        } catch (const std::exception& e) {
            log_skipped(*pump, e.what(), __LINE__);
            continue;
        }
        // An empty identifier restricts nothing; any other must match the whole text.
        if (identifier.empty() || identifier == pump->get_id_text()) result.push_back(pump);
    }
    return result;
}

namespace {

// What configuring one candidate gave: its results, the failure that cost this pump only (logged
// afterwards, on the calling thread and in candidate order), or the error that ends the search.
struct candidate_outcome {
    search_results found;
    // What configuring it logged, written with the skipped line in candidate order.
    utility::held_log_lines log;
    // Text that is not empty makes the merge log this pump as skipped, with the line kept beside
    // it.
    std::string skipped;
    int skipped_line = 0;
    // Set for a criteria error, and for anything thrown while a skip is being recorded, such as
    // running out of memory for its text.
    std::exception_ptr failure;
};

// Nothing leaves: on a worker thread an exception would end the program.
void configure_into(candidate_outcome& outcome, const std::shared_ptr<CPump>& pump, const CPumpSelection& criteria,
                    const critic_factories& critics,
                    const std::shared_ptr<configuration::coupling_selector>& couplings,
                    const std::shared_ptr<motors::motor_selector_factory>& motors, int head_tolerance) noexcept
{
    // Declared outside both try blocks, so that it lasts through the handlers as well as the
    // configuring.
    const utility::log_hold hold(outcome.log);
    try {
        try {
            outcome.found = configure_candidate(pump, criteria, critics, couplings, motors, head_tolerance);
        } catch (const configuration::criteria_error&) {
            // Goes on to the outer handler, which records it as the failure that ends the search
            // instead of as one skipped pump.
            throw;
        } catch (const std::exception& e) {
            outcome.skipped = e.what();
            outcome.skipped_line = __LINE__;
        } catch (...) {
            outcome.skipped = "unknown error";
            outcome.skipped_line = __LINE__;
        }
    } catch (...) {
        outcome.found.clear();
        outcome.failure = std::current_exception();
    }
}

// Below this many candidates for each thread, handing them out costs more than it saves.
constexpr std::size_t candidates_per_thread = 16;

// Settles how many threads to use, at least one and no more than there are candidates. With 0
// asked on 8 cores, 100 candidates give 100 / 16 = 6 threads and 10 candidates give 1. A number
// asked for explicitly skips that division: 4 threads for 3 candidates become 3.
unsigned thread_count(unsigned asked, std::size_t candidates)
{
    if (asked == 0) {
        // hardware_concurrency may return 0 when the number is not known.
        asked = std::max(1u, std::thread::hardware_concurrency());
        candidates /= candidates_per_thread;
    }
    return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(asked, candidates)));
}

} // namespace

search_results pump_search::search_configurations(candidate_list candidates, const CPumpSelection& criteria,
                                                  const critic_factories& critics,
                                                  std::shared_ptr<configuration::coupling_selector> couplings,
                                                  std::shared_ptr<motors::motor_selector_factory> motors,
                                                  int head_tolerance) const
{
    search_results results;
    if (!criteria.get_fluid()) {
        utility::log_error("A search needs a fluid.", __FILE__, __LINE__);
        return results;
    }
    // The candidates are independent of each other and only read what they share: each thread
    // takes the next candidate no one has taken and fills that candidate's own outcome. Those
    // after a criteria error need not be configured; all before it are.
    std::vector<candidate_outcome> outcomes(candidates.size());
    // Starts one past the last index, so no candidate is passed over until a failure is recorded.
    std::atomic<std::size_t> first_failure{candidates.size()};
    // On several threads each has criteria of its own, fluid and units included: every
    // configuration counts references to them, and one counter for all would pass its cache
    // line from core to core. Thread 0 is the caller, which may use the criteria as they are.
    const unsigned threads = thread_count(threads_, candidates.size());
    // One slot for each thread, used by that thread alone and therefore without a lock. Slot 0
    // stays empty.
    std::vector<std::unique_ptr<CPumpSelection>> copies(threads);
    utility::run_in_parallel_by_thread(candidates.size(), threads, [&](std::size_t i, unsigned thread) noexcept {
        // Candidates before a known failure still run, since one of them may fail too and would
        // then be the error to report.
        if (!candidates[i] || i > first_failure) return;
        if (thread != 0 && !copies[thread]) {
            try {
                copies[thread] = criteria.thread_copy();
            } catch (...) {
                // Without memory for a copy the shared criteria serve.
            }
        }
        const CPumpSelection& own = copies[thread] ? *copies[thread] : criteria;
        configure_into(outcomes[i], candidates[i], own, critics, couplings, motors, head_tolerance);
        if (!outcomes[i].failure) return;
        // Lowers first_failure to the smallest failing index. A failed exchange reloads known, and
        // the loop ends once another thread has stored a lower one: with 40 known, index 12
        // replaces it, while index 50 changes nothing.
        std::size_t known = first_failure;
        while (i < known && !first_failure.compare_exchange_weak(known, i)) {
        }
    });

    // Put together as one thread would have found them; the first error in candidate order is
    // the one it would have stopped at.
    std::size_t total = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const candidate_outcome& o = outcomes[i];
        utility::write_held_lines(o.log);
        // Comes after the candidate's held lines are written, so the log shows what led up to the
        // error. Outcomes after it are neither logged nor returned.
        if (o.failure) std::rethrow_exception(o.failure);
        if (!o.skipped.empty()) log_skipped(*candidates[i], o.skipped.c_str(), o.skipped_line);
        total += o.found.size();
    }
    results.reserve(total);
    for (auto& o : outcomes) std::move(o.found.begin(), o.found.end(), std::back_inserter(results));
    return results;
}

// The factory is made once for each search and then shared by all candidates and threads.
std::shared_ptr<motors::motor_selector_factory> pump_search::select_motor(const CPumpCatalog& catalog,
                                                                         const CPumpSelection& criteria) const
{
    return catalog.motor_selector_for_search(criteria.get_motor_standard(), criteria.get_motor_enclosure(),
                                             criteria.get_units(), criteria.get_motor_sizing_method(),
                                             criteria.get_design_point(), criteria.get_static_head(),
                                             criteria.get_motor_selection_flag(), criteria.get_rating_options(),
                                             criteria.get_motor_service_factor());
}

} // namespace search
} // namespace pump_catalog
} // namespace tdr
