/*
 * Checks how run_critics drives a collection of critics, and how visitor dispatch copes with many
 * visitor types. Recording factories and critics write to one shared log when they are created and
 * visited, and the collector adds a line for each batch, so the log shows the exact sequence. Each
 * critic is made, shown the candidate, pump, criteria and warnings, then asked for its critiques,
 * and the collector's answer decides whether the next one is made. The dispatch test offers an int
 * to 300 visitor types from several threads and compares what each received.
 */
#include "../search/speed_test_pumps.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/critics/run_critics.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace run_critics_test {

using namespace speed_test_pumps;
using namespace tdr::pump_catalog::critics;
using tdr::pump_catalog::configured_pump;

namespace {

// What one run did, in order: critics made, what each saw, batches collected.
struct run_log {
    // One list for critics, factories and collector, so that the order between them can be checked
    // as well.
    std::vector<std::string> events;
};

// Records every visit and reports the critiques it was given.
struct recording_critic : critic,
                          tdr::utility::visitor_of<const configured_pump>,
                          tdr::utility::visitor_of<const configured_hydraulics>,
                          tdr::utility::visitor_of<const ::Motor>,
                          tdr::utility::visitor_of<const CPump>,
                          tdr::utility::visitor_of<const CPumpSelection>,
                          tdr::utility::visitor_of<const PumpWarningContainer> {
    // The log is borrowed, not owned, and must outlive the critic.
    recording_critic(run_log* log, std::string name, std::vector<int> actions)
        : critic(1), log(log), name(std::move(name)), actions(std::move(actions))
    {
    }
    void visit(const configured_pump&) override { log->events.push_back(name + " candidate"); }
    void visit(const configured_hydraulics&) override { log->events.push_back(name + " hydraulics"); }
    void visit(const ::Motor&) override { log->events.push_back(name + " motor"); }
    void visit(const CPump&) override { log->events.push_back(name + " pump"); }
    void visit(const CPumpSelection&) override { log->events.push_back(name + " criteria"); }
    void visit(const PumpWarningContainer& w) override
    {
        // The value is logged too, so a test sees which warning word arrived and not just that one
        // did.
        log->events.push_back(name + " warnings " + std::to_string(w.warnings));
    }
    critique_list check() override
    {
        critique_list found;
        // Each action becomes one critique whose code is 300 plus the action: action 1 reports as
        // 301. Action 0 is the one that excludes.
        for (int a : actions) found.push_back(std::make_shared<critique>(300 + a, a, 1));
        return found;
    }

    run_log* log;
    std::string name;
    std::vector<int> actions;
};

struct recording_factory : critic_factory {
    recording_factory(run_log* log, std::string name, std::vector<int> actions)
        : critic_factory(1), log(log), name(std::move(name)), actions(std::move(actions))
    {
    }
    std::unique_ptr<critic> create() const override
    {
        // Logged at creation, which shows whether a critic was made at all after an exclusion. The
        // pointer lets this const method write to the log.
        log->events.push_back("create " + name);
        return std::make_unique<recording_critic>(log, name, actions);
    }
    bool same_as(const critic_factory& other) const override { return this == &other; }

    run_log* log;
    std::string name;
    std::vector<int> actions;
};

// The factories keep the address of the log, so it has to live as long as the collection. They
// stand in the order given, which is the order the tests expect them to run in.
critic_factory_collection collection(run_log& log, std::vector<std::pair<std::string, std::vector<int>>> critics)
{
    critic_factory_collection c;
    for (auto& [name, actions] : critics) c.factories.push_back(std::make_shared<recording_factory>(&log, name, actions));
    return c;
}

// A collector as the search builds it: stops after a batch that excludes.
critique_collector search_collector(run_log& log, bool& keep)
{
    // Both captures are references and must outlive the collector. The batch is logged before it
    // is judged, so an excluding one appears in the log too. Once false, keep is never set back to
    // true here.
    return [&log, &keep](const critique_list& batch) {
        log.events.push_back("batch of " + std::to_string(batch.size()));
        if (excludes(batch)) keep = false;
        return keep;
    };
}

} // namespace

TEST(RunCritics, EmptyCollectionNeverCallsTheCollector)
{
    const CPump pump = one_trim_pump(false);
    // boost::none means a candidate without a motor.
    const configured_pump candidate{pump.configure(trim_options(1750)), boost::none};
    CPumpSelection criteria;
    int calls = 0;
    run_critics(critic_factory_collection(), candidate, pump, criteria, [&](const critique_list&) {
        ++calls;
        return true;
    });
    EXPECT_EQ(calls, 0);
}

TEST(RunCritics, EachCriticSeesTheCandidateThenThePumpCriteriaAndWarnings)
{
    const CPump pump = one_trim_pump(false);
    const configured_pump with_motor{pump.configure(trim_options(1750)),
                                     Motor(1750, 5.0, 3.73, "X", 1.0, "NEMA", "TEFC", 200.0)};
    CPumpSelection criteria;
    run_log log;
    bool keep = true;
    // The first critic's batch is empty: it is still collected.
    run_critics(collection(log, {{"a", {}}, {"b", {1}}}), with_motor, pump, criteria, search_collector(log, keep));
    EXPECT_TRUE(keep);
    // The hydraulics and the motor come before the candidate that holds them. "create b" follows
    // the first batch, so critics are made one at a time rather than all in advance.
    const std::vector<std::string> expected = {
        "create a", "a hydraulics", "a motor", "a candidate", "a pump", "a criteria", "a warnings 0", "batch of 0",
        "create b", "b hydraulics", "b motor", "b candidate", "b pump", "b criteria", "b warnings 0", "batch of 1",
    };
    EXPECT_EQ(log.events, expected);

    // Without a motor there is no motor visit.
    run_log plain;
    const configured_pump no_motor{pump.configure(trim_options(1750)), boost::none};
    // This collector logs nothing, which is why the expected list ends with the warnings and has
    // no batch line.
    run_critics(collection(plain, {{"a", {}}}), no_motor, pump, criteria, [](const critique_list&) { return true; });
    EXPECT_EQ(plain.events,
              (std::vector<std::string>{"create a", "a hydraulics", "a candidate", "a pump", "a criteria",
                                        "a warnings 0"}));
}

TEST(RunCritics, AnExcludingBatchStopsTheRunBeforeTheNextCriticIsMade)
{
    const CPump pump = one_trim_pump(false);
    const configured_pump candidate{pump.configure(trim_options(1750)), boost::none};
    CPumpSelection criteria;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::vector<int>>> critics;
        bool keep;
        std::vector<std::string> created;
    };
    // In the first row action 0 sits between two reports and still excludes the whole batch; "b"
    // is then never created.
    const Case cases[] = {
        {"action 0 from the first critic, among reports", {{"a", {1, 0, 1}}, {"b", {1}}, {"c", {}}}, false, {"a"}},
        {"action 0 from the second", {{"a", {1}}, {"b", {0}}, {"c", {}}}, false, {"a", "b"}},
        {"reports only", {{"a", {1}}, {"b", {2}}, {"c", {}}}, true, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        run_log log;
        bool keep = true;
        run_critics(collection(log, c.critics), candidate, pump, criteria, search_collector(log, keep));
        EXPECT_EQ(keep, c.keep) << c.what;
        std::vector<std::string> created;
        // rfind from position 0 matches only at the start of the text, and substr(7) drops "create
        // ", so "create a" leaves "a".
        for (const auto& e : log.events)
            if (e.rfind("create ", 0) == 0) created.push_back(e.substr(7));
        EXPECT_EQ(created, c.created) << c.what;
    }

    // A collector that keeps everything sees the critics after an exclusion too.
    run_log log;
    critique_list all;
    run_critics(collection(log, {{"a", {0}}, {"b", {1}}}), candidate, pump, criteria, collect_all_critiques(&all, false));
    // Ends the test on a wrong size, before the second element is read.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->code(), 301);
}

namespace {

// Visitors of many types for the dispatch table: the handler of even ones sits behind another
// base, so its place is not the object's start; odd ones handle nothing.
struct unrelated_base {
    virtual ~unrelated_base() = default;
    // Gives this base some content of its own, helping to place the int handler away from the
    // start of the object.
    int padding = 0;
};
template <int N>
struct adding_visitor : tdr::utility::visitor, unrelated_base, tdr::utility::visitor_of<int> {
    int total = 0;
    // Adding N gives each type its own answer: 1000 offered to type 2 yields 1002. A call sent to
    // another type's handler, or made twice, would change the total.
    void visit(int& v) override { total += v + N; }
};
// Each N is a distinct type with no handler for int, so an offer to it must be declined.
template <int N>
struct deaf_visitor : tdr::utility::visitor {};

template <int N>
int offered(int value)
{
    // Decided at compile time, so each N instantiates only the visitor it uses. The results -1 (an
    // even type was not reached) and -2 (an odd type claimed to accept) never occur among the
    // expected values.
    if constexpr (N % 2 == 0) {
        adding_visitor<N> v;
        if (!tdr::utility::offer(v, value)) return -1;
        return v.total;
    } else {
        deaf_visitor<N> v;
        return tdr::utility::offer(v, value) ? -2 : 0;
    }
}

// Every type offered once: what each received, or 0 for those that handle nothing.
template <int... N>
std::vector<int> offer_to_all(std::integer_sequence<int, N...>)
{
    // Elements of a braced list are evaluated from left to right, so the types are offered in
    // ascending order of N.
    return {offered<N>(1000)...};
}

} // namespace

TEST(VisitorDispatch, MoreVisitorTypesThanTheTableHoldsFromSeveralThreads)
{
    // 300 visitor types of one visited type: more than the 128 places the dispatch remembers,
    // first seen by four threads at once and then again by this one.
    const auto expected = [] {
        std::vector<int> v;
        for (int n = 0; n < 300; ++n) v.push_back(n % 2 == 0 ? 1000 + n : 0);
        return v;
    }();
    // Sized before the threads start, so the references they hold stay valid, and each thread
    // writes only to its own element.
    std::vector<std::vector<int>> seen(4);
    std::vector<std::thread> threads;
    for (auto& s : seen)
        threads.emplace_back([&s] { s = offer_to_all(std::make_integer_sequence<int, 300>()); });
    // The results may be read only after every thread has finished.
    for (auto& t : threads) t.join();
    for (const auto& s : seen) EXPECT_EQ(s, expected);
    // By now all 300 types have been offered before, so this pass covers types already remembered
    // and those that found no place.
    EXPECT_EQ(offer_to_all(std::make_integer_sequence<int, 300>()), expected);
}

} // namespace run_critics_test
