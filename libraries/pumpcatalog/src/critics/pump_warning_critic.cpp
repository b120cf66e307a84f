/*
 * Turns bits of a pump's warning word into critiques through one shared table. An entry pairs a
 * bit mask with a critique code, a category and a formatter, and check() uses the critic's index
 * to pick the entry that it tests against the warning bits. The factories come from one template
 * stamped out per number, so an instantiation is a class of its own and needs its own export line
 * to be archived through a base pointer. The archive headers have to precede those export lines,
 * because Boost instantiates the serialization code for the archive types included by then.
 */
#include <tdr/pumpcatalog/critics/pump_warning_critic.h>

#include <tdr/pumpcatalog/archive/catalog_iarchive.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <utility>

// The export macro needs a concrete type at namespace scope, so the numbers are spelled out one
// per line instead of being generated from an integer sequence as in append_factories.
#define TDR_PUMP_WARNING_FACTORY_IMPLEMENT(n)                                                                 \
    BOOST_CLASS_EXPORT_IMPLEMENT(                                                                            \
        tdr::pump_catalog::critics::pump_warning_critic_factory<tdr::pump_catalog::critics::pump_warning_critic_traits<n>>)

TDR_PUMP_WARNING_FACTORY_IMPLEMENT(1)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(2)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(3)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(4)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(5)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(6)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(7)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(8)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(9)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(10)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(11)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(12)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(13)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(14)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(15)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(16)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(17)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(18)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(20)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(21)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(22)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(23)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(24)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(25)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(26)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(27)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(28)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(29)
TDR_PUMP_WARNING_FACTORY_IMPLEMENT(30)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::critics::data_outside_external_power_table)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::critics::materials_casing)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::critics::materials_diaphragms)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::critics::pump_warning_UNIT_TEST)

namespace tdr {
namespace pump_catalog {
namespace critics {

namespace {

// Shifting an unsigned 32-bit one keeps bit(31) well defined; n has to stay within 0 to 31.
constexpr std::uint32_t bit(int n) { return std::uint32_t(1) << n; }

template <int N>
std::shared_ptr<const critic_factory> factory_of()
{
    // The constructor argument is the same for every N, so only the traits type tells the
    // factories apart.
    return std::make_shared<const pump_warning_critic_factory<pump_warning_critic_traits<N>>>(1);
}

// Entries First, First + 1, ... in order.
template <int First, int... N>
void append_factories(std::vector<std::shared_ptr<const critic_factory>>& list, std::integer_sequence<int, N...>)
{
    (list.push_back(factory_of<First + N>()), ...);
}

} // namespace

#define TDR_SILENT_CRITIC(cls)                    \
    template <>                                   \
    std::unique_ptr<critic> cls::create() const   \
    {                                             \
        return std::make_unique<null_critic>();   \
    }
TDR_SILENT_CRITIC(data_outside_external_power_table)
TDR_SILENT_CRITIC(materials_casing)
TDR_SILENT_CRITIC(materials_diaphragms)
TDR_SILENT_CRITIC(pump_warning_UNIT_TEST)

const std::array<pump_warning_entry, 31>& pump_warning_table()
{
    // Bits 18 and 20 have no entry; entry 19 is used by no factory.
    static const std::array<pump_warning_entry, 31> table = {{
        {bit(1), 1, 3, {}},     {bit(1), 136, 3, {}},   {bit(2), 308, 3, {}},   {bit(3), 313, 3, {}},
        {bit(4), 314, 3, {}},   {bit(5), 311, 3, {}},   {bit(6), 310, 3, {}},   {bit(7), 309, 3, {}},
        {bit(8), 154, 3, {}},   {bit(9), 312, 3, {}},   {bit(10), 339, 2, {}},  {bit(11), 150, 3, {}},
        {bit(12), 151, 2, {}},  {bit(13), 336, 2, {}},  {bit(14), 340, 3, {}},  {bit(15), 334, 2, {}},
        {bit(16), 333, 2, {}},  {bit(17), 332, 2, {}},  {bit(25), 352, 2, {}},  {bit(19), 0, 2, {}},
        {bit(21), 152, 2, {}},  {bit(22), 337, 3, {}},  {bit(23), 338, 3, {}},  {bit(24), 341, 2, {}},
        {bit(26), 326, 2, {}},  {bit(27), 327, 2, {}},  {bit(28), 329, 2, {}},  {bit(29), 354, 2, {}},
        {bit(30), 331, 2, {}},  {bit(31), 330, 2, {}},  {bit(0), 301, 2, {}},
    }};
    // The table is built on the first call and the reference stays valid afterwards. Position, not
    // bit number, identifies an entry: index 18 tests bit 25, and indexes 0 and 1 both test bit 1
    // but carry codes 1 and 136. Moving an entry therefore changes what a given warning_index
    // reports.
    return table;
}

// Yields at most one critique. With warning_index 10 the mask is 1024, so a warning word of 1024
// gives code 339 in category 2, while 512 gives an empty list.
critique_list pump_warning_critic::check()
{
    const auto& table = pump_warning_table();
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (warning_index < 0 || warning_index >= static_cast<std::int32_t>(table.size())) return {};
    const pump_warning_entry& entry = table[static_cast<std::size_t>(warning_index)];
    if ((warnings & entry.mask) == 0) return {};
    return {std::make_shared<message_critique>(entry.code, action, entry.category, entry.formatter)};
}

std::vector<std::shared_ptr<const critic_factory>> pump_warning_critic_factories()
{
    std::vector<std::shared_ptr<const critic_factory>> list;
    // The template argument is the starting number and the sequence counts up from 0, so 18 values
    // starting at 1 append factories 1 to 18.
    append_factories<1>(list, std::make_integer_sequence<int, 18>());
    append_factories<21>(list, std::make_integer_sequence<int, 10>());
    return list;
}

} // namespace critics
} // namespace pump_catalog
} // namespace tdr

namespace tdr::pump_catalog::critics {
// Referenced by register_catalog_archive_keys, so that this unit and its export keys are linked.
void link_pump_warning_critic_keys() {}
}
