/*
 * Picks a magnet for a pump from a table and keeps the result as a coupling. The magnetic_coupling
 * constructor has a magnetic_pump run select_magnet, which narrows the table by size, then
 * temperature, then power, and then copies the resulting ids. The added horsepower lands in
 * can_loss and goes on to the transform factory. magnet_sizing_power reads a power at minimum flow
 * that can serve as the sizing power.
 */
#include <tdr/pumpcatalog/coupling/magnetic_coupling.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/coupling/magnetic_coupling_transform.h>
#include <tdr/pumpcatalog/pump.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cstdlib>
#include <typeinfo>

// Boost creates the serialization code for the archive types whose headers are included ahead of
// these lines, so the archive includes have to stay above them.
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::coupling::magnet_info)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::coupling::magnetic_coupling)

namespace tdr {
namespace pump_catalog {
namespace coupling {

using datatables::unit_ids::fahrenheit;

namespace {

// A key that is not there gives an empty text, the same as a key with an empty value.
std::string setting(const settings_map& settings, const char* key)
{
    const auto found = settings.find(key);
    return found == settings.end() ? std::string() : found->second;
}

// A text that is not a number reads as 0.
double number(const std::string& text) { return std::atof(text.c_str()); }

// Truncated to whole rpm; the allowance keeps a stored 1750 rpm (29.1666... rev/s) at 1750.
std::string speed_text(speed_quantity speed)
{
    return std::to_string(static_cast<unsigned>(units::rpm.from_base(speed.value()) + 1e-6));
}

// Without a tab, find gives npos and the whole text is returned.
std::string first_item(const std::string& list) { return list.substr(0, list.find('\t')); }

} // namespace

// A pump without a synchronous speed is looked up under the speed text "9999".
magnetic_pump::magnetic_pump(std::shared_ptr<CTextTable> table, double temperature_f, std::string size,
                             std::string mfg_type, std::string vendor_id, std::string impeller_id,
                             boost::optional<speed_quantity> synch_speed, const settings_map& settings)
    : size(std::move(size)),
      mfg_type(std::move(mfg_type)),
      vendor_id(std::move(vendor_id)),
      impeller_id(std::move(impeller_id)),
      table_(std::move(table)),
      temperature_f_(temperature_f),
      speed_text_(synch_speed ? speed_text(*synch_speed) : "9999"),
      added_hp_column_(setting(settings, "AddedHP")),
      error_text_(setting(settings, "Error")),
      impeller_id_setting_(setting(settings, "ImpellerID")),
      size_setting_(setting(settings, "Size")),
      vendor_id_setting_(setting(settings, "VendorID"))
{
}

// Type and speed restrict each query; extra narrows it further. A limit of 1 asks for a single
// value, a limit of 0 for the tab-separated list that rating_for walks.
std::string magnetic_pump::lookup(const std::string& column, CTextTable::criteria extra, bool single) const
{
    CTextTable::criteria where = {{"TYPE", mfg_type}, {"SPEED", speed_text_}};
    where.insert(where.end(), extra.begin(), extra.end());
    std::string out;
    table_->Lookup(out, single ? 1 : 0, CTextTable::distinct_values, column, where);
    return out;
}

// Returns the first item that is at least value, so the list has to rise for this to be the
// smallest sufficient rating. From 100, 200 and 300 a value of 150 gives "200", and 350 gives
// nothing. A leading "*" accepts any value. The text is returned, not the number, because it
// serves as a criterion in the next lookup.
boost::optional<std::string> magnetic_pump::rating_for(const std::string& list, double value)
{
    if (list.empty()) return boost::none;
    if (first_item(list) == "*") return std::string("*");
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t tab = list.find('\t', start);
        const std::string item = list.substr(start, tab - start);
        if (number(item) >= value) return item;
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return boost::none;
}

bool magnetic_pump::fail(bool listed)
{
    // A pump that names its own vendor id keeps its texts; it needs no magnet unless the table
    // lists it, and then an undersized magnet is an error like any other.
    if (!vendor_id.empty()) return !listed;
    // With no vendor id of its own, the pump carries the error text in that field, and the
    // coupling's constructor copies it into magnet.vendor_id.
    vendor_id = error_text_.empty() ? "ERROR" : error_text_;
    return false;
}

// Returns false on an error. Without a table it does so before changing anything. The order of the
// steps is fixed, because each list is looked up with the texts chosen before it.
bool magnetic_pump::select_magnet(double power_hp, double& added_hp)
{
    if (!table_) return false;
    power_hp_ = power_hp;
    added_hp = 0.0;
    std::string s = size;
    std::string temperatures = lookup("TEMPERATURE", {{"SIZE", s}}, false);
    // A size the table does not list falls back to the rows for size "*".
    if (temperatures.empty()) {
        s = "*";
        temperatures = lookup("TEMPERATURE", {{"SIZE", s}}, false);
    }
    const bool listed = !temperatures.empty();
    const boost::optional<std::string> t = rating_for(temperatures, temperature_f_);
    if (!t) return fail(listed);

    const std::string powers = lookup("POWER", {{"SIZE", s}, {"TEMPERATURE", *t}}, false);
    std::string p;
    // An empty list of powers is no failure; a list without a large enough rating is.
    if (!powers.empty()) {
        const boost::optional<std::string> found = rating_for(powers, power_hp_);
        if (!found) return fail(listed);
        p = *found;
    }
    // The row is tied to s, not to the member size, which the loop below may overwrite before the
    // added horsepower is looked up.
    const CTextTable::criteria row = {{"SIZE", s}, {"TEMPERATURE", *t}, {"POWER", p}};
    // A setting whose value is "Magnet" marks the id to be replaced by the row's Magnet column.
    // With just ImpellerID set so, vendor_id and size stay as they were.
    const std::pair<const std::string*, std::string*> replaced[] = {
        {&vendor_id_setting_, &vendor_id}, {&impeller_id_setting_, &impeller_id}, {&size_setting_, &size}};
    for (const auto& r : replaced) {
        if (*r.first != "Magnet") continue;
        const std::string name = lookup("Magnet", row, true);
        if (!name.empty()) *r.second = name;
    }
    if (!added_hp_column_.empty()) added_hp = number(lookup(added_hp_column_, row, true));
    return true;
}

// sizing is taken by value because select_magnet rewrites its ids; can_loss is filled through the
// reference argument.
magnetic_coupling::magnetic_coupling(magnetic_pump sizing, double power_hp, std::shared_ptr<CTextTable> table,
                                     settings_map settings_)
    : hp_table(std::move(table)), settings(std::move(settings_))
{
    magnet.is_error = !sizing.select_magnet(power_hp, can_loss);
    magnet.vendor_id = sizing.vendor_id;
    magnet.impeller_id = sizing.impeller_id;
    magnet.size = sizing.size;
}

namespace {

// Without a fluid there is no temperature to size for, so a null table is passed. select_magnet
// then returns false and the coupling is marked as an error.
magnetic_pump sizing_for(const CPump& pump, const std::shared_ptr<CFluid>& fluid,
                         const std::shared_ptr<CTextTable>& table, const settings_map& settings)
{
    const PumpProperties& p = pump.props;
    return magnetic_pump(fluid ? table : nullptr, fluid ? fluid->GetTemperature().value_in(fahrenheit) : 0.0, p.size,
                         p.mfg_type, p.vendor_id, p.impeller_id, pump.get_curves().synch_speed(), settings);
}

} // namespace

// table and settings_ are copied, not moved: the order in which arguments are evaluated is
// unspecified, and a move could empty them before sizing_for reads them.
magnetic_coupling::magnetic_coupling(const CPump& pump, double power_hp, const std::shared_ptr<CFluid>& fluid,
                                     std::shared_ptr<CTextTable> table, settings_map settings_)
    : magnetic_coupling(sizing_for(pump, fluid, table, settings_), power_hp, table, settings_)
{
}

bool magnetic_coupling::equals(const coupling& other) const
{
    if (this == &other) return true;
    if (typeid(*this) != typeid(other)) return false;
    const auto& o = static_cast<const magnetic_coupling&>(other);
    // Tables are compared by content, so two separately loaded but equal tables match; one absent
    // table matches just another absent one.
    const bool same_tables = !hp_table || !o.hp_table ? !hp_table && !o.hp_table : *hp_table == *o.hp_table;
    return magnet.vendor_id == o.magnet.vendor_id && magnet.impeller_id == o.magnet.impeller_id &&
           magnet.size == o.magnet.size && can_loss == o.can_loss && settings == o.settings && same_tables;
}

std::shared_ptr<coupling> magnetic_coupling::clone() const { return std::make_shared<magnetic_coupling>(*this); }

std::shared_ptr<coupling_transform_factory> magnetic_coupling::make_transform_factory() const
{
    return std::make_shared<magnetic_coupling_transform_factory>(can_loss);
}

void magnetic_coupling::accept(utility::visitor& v) const
{
    if (!utility::offer<const magnetic_coupling>(v, *this)) coupling::accept(v);
}

// Gives electrical horsepower, or nothing when there is no point or no power at minimum flow.
boost::optional<double> magnet_sizing_power(const calcs::configured_hydraulics& hydraulics, const CPump& pump)
{
    const auto point = hydraulics.get_point(hydraulics.get_min_flow(), pump.get_pump_flags(), nullptr);
    if (!point || !point->power()) return boost::none;
    return units::hp_elec.from_base(point->power()->value());
}

} // namespace coupling
} // namespace pump_catalog
} // namespace tdr

namespace tdr::pump_catalog::coupling {
// Referenced by register_catalog_archive_keys, so that this unit and its export keys are linked.
void link_magnetic_coupling_keys() {}
}
