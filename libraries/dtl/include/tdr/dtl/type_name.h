// Readable names of program types, as the run-time type information gives them. The type
// translation map is keyed by these names, so every lookup must produce them the same way.
#pragma once

#include <tdr/dtl/odbc_api.h>

#include <typeinfo>
#include <type_traits>

namespace dtl {

tstring DemangledName(const std::type_info& info);

template <class T>
tstring TypeName() {
    return DemangledName(typeid(T));
}

// The name of an object's dynamic class in the form "class <qualified name>".
tstring ClassNameOf(const std::type_info& info);

}  // namespace dtl
