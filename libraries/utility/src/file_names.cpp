#include "tdr/utility/file_names.h"

#include <algorithm>
#include <type_traits>

namespace tdr {
namespace utility {

namespace {

template <class Char>
bool is_plain(const std::basic_string<Char>& name)
{
    static const Char dot[] = {'.', 0};
    static const Char dot_dot[] = {'.', '.', 0};
    if (name.empty() || name == dot || name == dot_dot) return false;
    return std::none_of(name.begin(), name.end(), [](Char c) {
        return static_cast<typename std::make_unsigned<Char>::type>(c) < 32 || c == '\\' || c == '/' || c == ':' ||
               c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
    });
}

} // namespace

bool is_plain_file_name(const std::string& name) { return is_plain(name); }

bool is_plain_file_name(const std::wstring& name) { return is_plain(name); }

boost::optional<std::string> file_in_folder(const std::string& folder, const std::string& name)
{
    if (!is_plain_file_name(name)) return boost::none;
    return folder + "\\" + name;
}

} // namespace utility
} // namespace tdr
