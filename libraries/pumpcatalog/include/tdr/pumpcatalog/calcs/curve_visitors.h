#pragma once
// Read the speed or the impeller diameter of a curve basis of unknown type.

#include <tdr/pumpcatalog/calcs/speedcurvetype.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {

class get_speed_visitor : public virtual utility::visitor,
                          public utility::visitor_of<const DiameterCurveType>,
                          public utility::visitor_of<const LabelCurveType>,
                          public utility::visitor_of<const NPSHCurveType>,
                          public utility::visitor_of<const SpeedCurveType> {
public:
    void visit(const DiameterCurveType& b) override { speed = b.get_speed(); }
    void visit(const LabelCurveType& b) override { speed = b.get_speed(); }
    void visit(const NPSHCurveType& b) override { speed = b.get_speed(); }
    void visit(const SpeedCurveType& b) override { speed = b.get_speed(); }
    void reset() { speed = boost::none; }

    // Empty: the curve type has no speed.
    boost::optional<speed_quantity> speed;
};

class get_diameter_visitor : public virtual utility::visitor,
                             public utility::visitor_of<const DiameterCurveType>,
                             public utility::visitor_of<const SpeedCurveType> {
public:
    void visit(const DiameterCurveType& b) override { diameter = b.get_diameter(); }
    void visit(const SpeedCurveType& b) override { diameter = b.get_diameter(); }
    void reset() { diameter = boost::none; }

    // Empty: the curve type has no impeller diameter.
    boost::optional<UnitValue<LENGTH>> diameter;
};

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
