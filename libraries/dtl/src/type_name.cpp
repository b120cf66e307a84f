/*
 * Turns a type_info into a readable name with the C++ ABI demangler, whose malloc result free
 * releases, or keeps the raw name on failure.
 */
#include <tdr/dtl/type_name.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace dtl {

tstring DemangledName(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? tstring(name.get()) : tstring(info.name());
}

tstring ClassNameOf(const std::type_info& info) { return "class " + DemangledName(info); }

}  // namespace dtl
