/*
 * Plain value records: a curve owns its points in a vector, so copying, comparing or archiving a
 * curve takes the points with it. One serialize template per type handles both saving and loading,
 * and ignores the version number it receives.
 */
#pragma once
// Iso-work points and iso-efficiency curves of a pump, as the catalogs publish them.

#include <tdr/pumpcatalog/quantities.h>

#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <vector>

namespace tdr {
namespace pump_catalog {

struct IsoPoint {
    double Eff = 0.0;
    std::int32_t Type = 0;
    flow_quantity Flo = flow_quantity::from_value(0.0);
    length_quantity Head = length_quantity::from_value(0.0);

    bool operator==(const IsoPoint& o) const
    {
        // Eff is compared exactly, without tolerance: 70.0 and 70.0000001 differ, and a NaN makes
        // a point unequal even to itself.
        return Eff == o.Eff && Type == o.Type && Flo == o.Flo && Head == o.Head;
    }
    bool operator!=(const IsoPoint& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("Eff", Eff);
        ar& make_nvp("Type", Type);
        ar& make_nvp("Flo", Flo);
        ar& make_nvp("Head", Head);
    }
};

class IsoCurve {
public:
    virtual ~IsoCurve() = default;

    bool operator==(const IsoCurve& o) const
    {
        // Point order counts: the same points listed from another start make two curves unequal.
        return iso_value == o.iso_value && curve_points == o.curve_points && iso_curve_type == o.iso_curve_type;
    }
    bool operator!=(const IsoCurve& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        // These names and their order form the archive layout; changing either can make stored
        // curves unreadable.
        ar& make_nvp("iso_value", iso_value);
        ar& make_nvp("curve_points", curve_points);
        ar& make_nvp("iso_curve_type", iso_curve_type);
    }

    double iso_value = 0.0;
    std::vector<IsoPoint> curve_points;
    std::int32_t iso_curve_type = 2; // 2: a closed curve
};

} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::IsoPoint, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::IsoCurve, 0)
