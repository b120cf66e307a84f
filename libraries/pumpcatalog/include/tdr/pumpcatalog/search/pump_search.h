#pragma once
// The design-point search: every configuration of the catalog's pumps that meets the criteria,
// fitted, configured, judged by the catalog's critics and the rated-point test, in catalog
// order and within a pump in its builder's order. Nothing is ranked here.

#include <tdr/pumpcatalog/calcs/design_point.h>
#include <tdr/pumpcatalog/critic_factory_collection.h>

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFluid;
class CPumpSelection;

namespace tdr {
namespace pump_catalog {

class CPump;
class CPumpCatalog;

namespace configuration {
struct options;
class coupling_selector;
} // namespace configuration
namespace motors {
struct motor_selector_factory;
}

namespace search {

// The catalog's pump, shared with the catalog, and the option set that configures it.
struct search_result {
    std::shared_ptr<CPump> pump;
    std::shared_ptr<configuration::options> configuration;
    // How many critiques the search's critics gave this configuration under the search's
    // criteria (all of them ran, since none dropped it). `search` keeps it only when those
    // critics are the warning count's own collection, so that the result fields can take it.
    boost::optional<std::size_t> warning_count;
};

using search_results = std::vector<search_result>;
using candidate_list = std::vector<std::shared_ptr<CPump>>;
// True for a pump that stays a candidate.
using candidate_filter = std::function<bool(const CPump&)>;
using critic_factories = critics::critic_factory_collection;

class pump_search_base {
public:
    virtual ~pump_search_base() = default;
    virtual search_results search_configurations(candidate_list candidates, const CPumpSelection& criteria,
                                                 const critic_factories& critics,
                                                 std::shared_ptr<configuration::coupling_selector> couplings,
                                                 std::shared_ptr<motors::motor_selector_factory> motors,
                                                 int head_tolerance) const = 0;
    virtual search_results search(const CPumpCatalog& catalog, const CPumpSelection& criteria) const = 0;
    virtual candidate_list candidates(const CPumpCatalog& catalog, const CPumpSelection& criteria) const = 0;
    virtual std::shared_ptr<motors::motor_selector_factory> select_motor(const CPumpCatalog& catalog,
                                                                         const CPumpSelection& criteria) const = 0;
};

// Holds only how many threads configure the candidates: one object serves any number of
// searches, and whatever the count, the results are the same and in the same order.
class pump_search : public pump_search_base {
public:
    // 0: one thread for each core the program may run on, as far as there are candidates
    // enough to gain from them; 1: the calling thread alone; more: at most that many.
    explicit pump_search(unsigned threads = 0) : threads_(threads) {}

    search_results search_configurations(candidate_list candidates, const CPumpSelection& criteria,
                                         const critic_factories& critics,
                                         std::shared_ptr<configuration::coupling_selector> couplings,
                                         std::shared_ptr<motors::motor_selector_factory> motors,
                                         int head_tolerance) const override;
    search_results search(const CPumpCatalog& catalog, const CPumpSelection& criteria) const override;
    candidate_list candidates(const CPumpCatalog& catalog, const CPumpSelection& criteria) const override;
    std::shared_ptr<motors::motor_selector_factory> select_motor(const CPumpCatalog& catalog,
                                                                 const CPumpSelection& criteria) const override;

private:
    unsigned threads_;
};

// The speed below which a speed-adjusted search drops a fit: the test speed lowered by the
// percentage (at most 100), but never below the pump's minimum speed. Whole rpm.
std::uint32_t lowest_search_speed(const CPump& pump, std::uint32_t percentage);

// Pumps whose first curve carries efficiencies (or powers that are turned into them) at its
// second point, air-operated and disc pumps always: what a viscosity correction needs.
// A first curve of fewer than two points throws the curve's range error.
bool pump_curve_data_filter(const CPump& pump);
// The pump's synchronous speed (9999 without one) is selected and so is its type.
bool speed_and_type_filter(const CPump& pump, const std::vector<std::string>& types,
                           const std::vector<std::uint32_t>& speeds);

// A pump rated for one flow meets the design flow within 1e-4 gpm and, when it has a
// non-overloading power table for the stage count, the design pressure lies within the table
// and its power stays within the pump's maximum.
bool rated_point_acceptable(const CPump& pump, const boost::optional<design_point>& duty, const CFluid& fluid,
                            int stages);

} // namespace search
} // namespace pump_catalog
} // namespace tdr
