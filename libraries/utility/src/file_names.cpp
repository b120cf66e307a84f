#include "tdr/utility/file_names.h"

#include "tdr/utility/plain_file_name.h"

namespace tdr {
namespace utility {

bool is_plain_file_name(const std::string& name) { return is_plain_name(name); }

bool is_plain_file_name(const std::wstring& name) { return is_plain_name(name); }

boost::optional<std::string> file_in_folder(const std::string& folder, const std::string& name)
{
    if (!is_plain_file_name(name)) return boost::none;
    return folder + "\\" + name;
}

} // namespace utility
} // namespace tdr
