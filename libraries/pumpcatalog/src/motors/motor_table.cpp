/*
 * Reads a tab-separated motor table and looks up its lists by standard and enclosure. The text
 * starts with four header lines: the standards, the enclosures, and the default keys for US and
 * metric use. After them comes one DATA section for each list, read by CMotorList::Parse. The
 * default keys are turned into lists only when the sections have been loaded. Lists are held by
 * shared pointer, and a null pointer means that no list was found.
 */
#include <tdr/pumpcatalog/motors/motor_table.h>

#include <tdr/utility/logging.h>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <algorithm>
#include <sstream>

#include "text_fields.h"

namespace tdr {
namespace pump_catalog {
namespace motors {

// Drops the carriage return left by Windows line ends, which would otherwise stick to the last
// field and spoil comparisons with it.
std::istream& read_line(std::istream& in, std::string& line)
{
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return in;
}

// Dropping empty fields shifts the later ones forward: A, tab, tab, B gives two fields, A and B.
// Use it where the order of the names matters, not their column.
std::vector<std::string> non_empty_fields(const std::string& line)
{
    std::vector<std::string> fields;
    boost::algorithm::split(fields, line, boost::algorithm::is_any_of("\t"));
    fields.erase(std::remove(fields.begin(), fields.end(), std::string()), fields.end());
    return fields;
}

} // namespace motors
} // namespace pump_catalog
} // namespace tdr

using namespace tdr::pump_catalog::motors;

// Brings the table back to its empty state, margins and defaults included, so a second parse does
// not mix with the first.
void CMotorTable::clear()
{
    motor_lists.clear();
    motor_std.clear();
    motor_encl.clear();
    motor_margin_hp = 0.0;
    motor_margin_kw = 0.0;
    us_default.reset();
    metric_default.reset();
}

namespace {

// A name line: the keyword in the first field, the names in the non-empty fields after it.
bool read_names(std::istream& in, const char* keyword, std::vector<std::string>& names)
{
    std::string line;
    read_line(in, line);
    std::vector<std::string> fields;
    boost::algorithm::split(fields, line, boost::algorithm::is_any_of("\t"));
    // Splitting an empty line still yields one empty field, so the first element exists.
    const bool ok = fields[0] == keyword;
    for (std::size_t i = 1; i < fields.size(); ++i)
        if (!fields[i].empty()) names.push_back(fields[i]);
    // The names are added even when the keyword is wrong; only the result tells the caller about
    // it.
    return ok;
}

// A default-list line: the keyword, then a declared standard and a declared enclosure.
bool read_default_key(std::istream& in, const char* keyword, const std::vector<std::string>& standards,
                      const std::vector<std::string>& enclosures, std::pair<std::string, std::string>& key)
{
    std::string line;
    read_line(in, line);
    const std::vector<std::string> fields = non_empty_fields(line);
    if (fields.size() < 3 || fields[0] != keyword) return false;
    key = {fields[1], fields[2]};
    // Both names must have been declared in the two lines before, so those have to be read first.
    return std::find(standards.begin(), standards.end(), key.first) != standards.end() &&
           std::find(enclosures.begin(), enclosures.end(), key.second) != enclosures.end();
}

} // namespace

// Returns 0 on success and 1 on a bad header. Empty input counts as success and leaves an empty
// table. An exception from a bad motor row passes through: lists finished before it stay, and the
// defaults remain unset.
int CMotorTable::parse(std::istream& in)
{
    clear();
    if (!in || in.peek() == std::char_traits<char>::eof()) return 0;

    bool ok = read_names(in, "STANDARD", motor_std);
    // The call stands to the left of && so that the line is consumed even after an earlier
    // failure; the other way round, the following reads would start on the wrong line.
    ok = read_names(in, "ENCLOSURE", motor_encl) && ok;
    std::pair<std::string, std::string> us_key, metric_key;
    ok = read_default_key(in, "US", motor_std, motor_encl, us_key) && ok;
    ok = read_default_key(in, "Metric", motor_std, motor_encl, metric_key) && ok;
    if (!ok) return 1;
    in >> std::ws;
    // A header without data is accepted, with no lists and no defaults.
    if (in.eof()) return 0;

    std::string word;
    if (!(in >> word) || word != "DATA") return 1;
    // Parse consumes the DATA word of the next section and leaves the stream good, so the loop
    // runs once more. At the end of input the stream has failed and the loop stops.
    while (in) {
        auto list = std::make_shared<CMotorList>();
        list->Parse(in);
        motor_lists.push_back(list);
    }
    // A key that was declared but has no section gives a null default.
    us_default = find_list(us_key);
    metric_default = find_list(metric_key);
    return 0;
}

// The search is linear, and the first match wins if two sections carry the same key.
CMotorTable::list_ptr CMotorTable::find_list(const std::string& standard, const std::string& enclosure) const
{
    for (const auto& list : motor_lists)
        if (list->standard() == standard && list->enclosure() == enclosure) return list;
    return nullptr;
}

// With no key at all, the question becomes whether the table has a list. A standard without an
// enclosure, or the reverse, is logged and counts as invalid.
bool CMotorTable::is_valid_key(const boost::optional<std::string>& standard,
                               const boost::optional<std::string>& enclosure) const
{
    if (!standard && !enclosure) return !motor_lists.empty();
    if (standard && enclosure) return find_list(*standard, *enclosure) != nullptr;
    tdr::utility::log_error("Expecting neither ( std, encl ) or both.", __FILE__, __LINE__);
    return false;
}

// A list that is found but empty is treated like a missing one, so the default takes its place.
CMotorTable::list_ptr CMotorTable::list_or_default(const std::string& standard, const std::string& enclosure,
                                                   bool us) const
{
    list_ptr found = find_list(standard, enclosure);
    if (found && found->size() != 0) return found;
    return default_list(us);
}

std::string CMotorTable::standard_name(std::size_t index) const
{
    return index < motor_std.size() ? motor_std[index] : std::string();
}

std::string CMotorTable::enclosure_name(std::size_t index) const
{
    return index < motor_encl.size() ? motor_encl[index] : std::string();
}

std::vector<std::pair<std::string, std::string>> CMotorTable::keys() const
{
    std::vector<std::pair<std::string, std::string>> result;
    result.reserve(motor_lists.size());
    for (const auto& list : motor_lists) result.push_back(list->key());
    return result;
}

// Keeps the declared order and leaves out enclosures that have no list for this standard.
std::vector<std::string> CMotorTable::enclosures_for(const std::string& standard) const
{
    std::vector<std::string> result;
    for (const auto& enclosure : motor_encl)
        if (is_valid_key(standard, enclosure)) result.push_back(enclosure);
    return result;
}

namespace {

bool same_list(const CMotorTable::list_ptr& a, const CMotorTable::list_ptr& b)
{
    // Two null pointers are equal, and one null never equals a list. Past this line both can be
    // dereferenced.
    if (!a || !b) return !a && !b;
    return *a == *b;
}

} // namespace

// The order of the lists counts. Sizes are compared first so that the loop can index both tables.
bool CMotorTable::operator==(const CMotorTable& o) const
{
    if (motor_lists.size() != o.motor_lists.size()) return false;
    for (std::size_t i = 0; i < motor_lists.size(); ++i)
        if (!same_list(motor_lists[i], o.motor_lists[i])) return false;
    return motor_std == o.motor_std && motor_encl == o.motor_encl && motor_margin_hp == o.motor_margin_hp &&
           motor_margin_kw == o.motor_margin_kw && same_list(us_default, o.us_default) &&
           same_list(metric_default, o.metric_default);
}

std::shared_ptr<const CMotorTable> CMotorTable::make_default()
{
    // A local static is built on the first call, and the language makes that happen once even with
    // several threads. Later callers share the same read-only table.
    static const std::shared_ptr<const CMotorTable> table = [] {
        auto t = std::make_shared<CMotorTable>();
        std::istringstream in(built_in_motor_table_text());
        t->parse(in);
        return t;
    }();
    return table;
}
