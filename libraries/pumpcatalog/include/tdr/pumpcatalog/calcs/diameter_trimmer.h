#pragma once
// The impeller cut increments of a pump, one for US and one for metric units, and the one of
// them that applies to the user's units.

#include <tdr/datatables/unitvalue.h>

#include <memory>

template <class V>
class Trimmer {
public:
    Trimmer() = default;
    Trimmer(V us_increment, V metric_increment, V selected)
        : us_increment_(std::move(us_increment)),
          metric_increment_(std::move(metric_increment)),
          selected_(std::move(selected))
    {
    }

    V get_us_increment() const { return us_increment_; }
    V get_metric_increment() const { return metric_increment_; }
    void set_us_increment(const V& v) { us_increment_ = v; }
    void set_metric_increment(const V& v) { metric_increment_ = v; }

protected:
    V us_increment_;
    V metric_increment_;
    V selected_;
};

class DiameterTrimmer : public Trimmer<UnitValue<LENGTH, 0>> {
public:
    using length_value = UnitValue<LENGTH, 0>;

    DiameterTrimmer();
    DiameterTrimmer(const length_value& us_increment, const length_value& metric_increment);
    virtual ~DiameterTrimmer() = default;

    virtual void select_increment(bool us_units, int catalog_unit);
    virtual DiameterTrimmer* clone() const { return new DiameterTrimmer(*this); }

    length_value get_increment() const { return has_increment_ ? selected_ : length_value(); }
    bool has_increment() const { return has_increment_; }

private:
    bool has_increment_ = false;
};

// A value, not a shared object: configuring asks for one per published curve.
DiameterTrimmer make_diameter_trimmer(bool us_units, int catalog_unit,
                                                       const UnitValue<LENGTH>& us_increment,
                                                       const UnitValue<LENGTH>& metric_increment);
