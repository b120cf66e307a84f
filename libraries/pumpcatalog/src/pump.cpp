#include <tdr/pumpcatalog/pump.h>

#include <typeinfo>

namespace tdr {
namespace pump_catalog {

CPump::CPump() : curves(std::make_shared<pumps::diameter_curve_container>()) {}

CPump::CPump(const CPump& other)
    : materials(other.materials), curves(other.curves ? other.curves->clone() : nullptr)
{
}

CPump& CPump::operator=(const CPump& other)
{
    if (this != &other) {
        materials = other.materials;
        curves = other.curves ? other.curves->clone() : nullptr;
    }
    return *this;
}

bool CPump::equals(const CPump& other) const
{
    if (this == &other) return true;
    return typeid(*this) == typeid(other) && *this == other;
}

bool CPump::accept(utility::visitor& v)
{
    utility::offer<const CPump>(v, *this);
    if (!curves) return false;
    curves->accept(v);
    return true;
}

bool CPump::operator==(const CPump& other) const
{
    const bool same_curves = curves && other.curves ? curves->equals(*other.curves) : !curves && !other.curves;
    return same_curves && materials == other.materials;
}

} // namespace pump_catalog
} // namespace tdr
