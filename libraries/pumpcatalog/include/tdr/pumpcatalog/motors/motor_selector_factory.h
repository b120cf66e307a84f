/*
 * Splits what is known for a whole selection from the short-lived selector that picks a motor for
 * one pump configuration. The concrete kinds differ in their source: one given motor, a map by
 * key, a motor list or a list of horsepower values. The keyed and list kinds keep their inputs in
 * a motor_sizing_settings. Current archives hold no motor list, so after loading one has to be
 * handed back through apply_motor_table, set_motors or set_power_list before a selector can choose
 * from it. The serialize templates read older layouts by version number and write the newest.
 */
#pragma once
// Motor selector factories: the motor-sizing settings of one selection and the motors to
// choose from. Every option set of a search holds a clone; the pump asks it for a fresh
// selector whenever a motor is to be chosen.

#include <tdr/pumpcatalog/calcs/design_point.h>
#include <tdr/pumpcatalog/motors/motor_list.h>
#include <tdr/pumpcatalog/pumps/catalog_flags.h>
#include <tdr/pumpcatalog/pumps/nol_power_table.h>

#include <boost/optional.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
// optional.hpp needs version.hpp first.
#include <boost/serialization/optional.hpp>

#include <map>
#include <memory>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace motors {

// Declared only, because motor_selector.h includes this header. A shared_ptr to an incomplete type
// is enough for the signature of make_selector.
struct motor_selector;

// Sizing methods.
enum : int { no_sizing = 0, size_to_design_point = 1, size_to_max_on_design_curve = 2, size_to_max_on_max_curve = 3 };

// The defaults describe a factory that sizes nothing and has no fixed motor, so callers can query
// any kind through the base and a kind overrides just what differs.
struct motor_selector_factory {
    virtual ~motor_selector_factory();

    virtual std::shared_ptr<motor_selector_factory> clone() const = 0;
    virtual std::shared_ptr<motor_selector> make_selector() const = 0;
    virtual std::string enclosure() const { return std::string(); }
    virtual std::string standard() const { return std::string(); }
    virtual int motor_method() const { return no_sizing; }
    virtual bool select_motor_at_test_speed() const { return true; }
    virtual boost::optional<Motor> fixed_motor() const { return boost::none; }
    // A kind that does not override this, such as the keyed one, answers false without looking at
    // its motors.
    virtual bool motors_empty() const { return false; }
    // True for the very same object, false for another kind, else the members compare.
    virtual bool equals(const motor_selector_factory& other) const = 0;

    // There is no data to store, but the function must exist: the derived kinds archive their base
    // through base_object, which also registers the base-derived relation Boost needs to save and
    // load them through base pointers.
    template <class Archive>
    void serialize(Archive&, const unsigned int)
    {
    }
};

// Always the one motor it was given.
class fixed_motor_selector_factory : public motor_selector_factory {
public:
    // Boost default-constructs the object before reading into it when it loads through a pointer.
    fixed_motor_selector_factory() = default;
    // Leaves the list empty, so motors_empty() is true until apply_motor_table binds one.
    explicit fixed_motor_selector_factory(Motor motor) : fixed_motor_(std::move(motor)) {}
    fixed_motor_selector_factory(Motor motor, CMotorList motors)
        : fixed_motor_(std::move(motor)), motors_(std::move(motors))
    {
    }

    std::shared_ptr<motor_selector_factory> clone() const override;
    std::shared_ptr<motor_selector> make_selector() const override;
    // Enclosure and standard come from the motor, not from the list, so they are right even before
    // a list is bound.
    std::string enclosure() const override { return fixed_motor_.get_enclosure(); }
    std::string standard() const override { return fixed_motor_.get_standard(); }
    int motor_method() const override { return no_sizing; }
    bool select_motor_at_test_speed() const override { return true; }
    boost::optional<Motor> fixed_motor() const override { return fixed_motor_; }
    // Counts the placeholder at element 0 too: a table list holding nothing else has size 1 and is
    // not empty here.
    bool motors_empty() const override { return motors_.size() == 0; }
    bool equals(const motor_selector_factory& other) const override;

    // The list is not stored; the catalog binds it after loading.
    void apply_motor_table(const CMotorList& motors) { motors_ = motors; }
    const CMotorList& motors() const { return motors_; }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("motor_selector_factory", boost::serialization::base_object<motor_selector_factory>(*this));
        ar& make_nvp("fixed_motor", fixed_motor_);
        // Version 0 archives carry the whole list and it must be read to keep the stream in step.
        // Saving uses version 1 and skips it, and loading version 1 leaves motors_ as it was.
        if (version == 0) ar& make_nvp("motors", motors_);
    }

private:
    Motor fixed_motor_;
    CMotorList motors_;
};

// The settings that the sizing selectors copy from their factory.
struct motor_sizing_settings {
    motor_sizing_settings() = default;
    // The parameter order differs from the member order, and the two neighbouring bools can be
    // swapped without a compile error, so check the arguments by position.
    motor_sizing_settings(int motor_method, boost::optional<search::design_point> design_point,
                          UnitValue<HEAD> static_head, int unit_system, catalog::catalog_flags catalog_flags,
                          bool select_motor_at_test_speed, bool criteria_calc_duty_point_at_design_point_flow,
                          double service_factor)
        : motor_method(motor_method),
          design_point(std::move(design_point)),
          static_head(std::move(static_head)),
          unit_system(unit_system),
          select_motor_at_test_speed(select_motor_at_test_speed),
          service_factor(service_factor),
          catalog_flags(std::move(catalog_flags)),
          criteria_calc_duty_point_at_design_point_flow(criteria_calc_duty_point_at_design_point_flow)
    {
    }

    int motor_method = no_sizing;
    // Empty means that no design point has been given; the factories can set or clear it later.
    boost::optional<search::design_point> design_point;
    UnitValue<HEAD> static_head;
    // 1 US, 2 metric; 0 when an old archive did not record it.
    int unit_system = 0;
    // Archives older than version 2 of the keyed kind or version 3 of the list kinds do not hold
    // this, so a freshly constructed object keeps true.
    bool select_motor_at_test_speed = true;
    double service_factor = 1.0;
    catalog::catalog_flags catalog_flags;
    bool criteria_calc_duty_point_at_design_point_flow = false;

    // The list factories' equals relies on this. A setting left out of it would let factories with
    // different settings pass as equal.
    bool operator==(const motor_sizing_settings& other) const;
};

// Motors chosen by the motor key of the pump.
class keyed_motor_selector_factory : public motor_selector_factory {
public:
    using motor_map_type = std::multimap<std::string, Motor>;

    keyed_motor_selector_factory() = default;
    keyed_motor_selector_factory(motor_map_type motor_map, int motor_method,
                                 boost::optional<search::design_point> design_point, UnitValue<HEAD> static_head,
                                 int unit_system, catalog::catalog_flags catalog_flags, bool select_motor_at_test_speed,
                                 bool criteria_calc_duty_point_at_design_point_flow, double service_factor);

    std::shared_ptr<motor_selector_factory> clone() const override;
    std::shared_ptr<motor_selector> make_selector() const override;
    int motor_method() const override { return settings_.motor_method; }
    bool select_motor_at_test_speed() const override { return settings_.select_motor_at_test_speed; }
    bool equals(const motor_selector_factory& other) const override;

    // Returns a copy of the whole map on each call, while settings() returns a reference that
    // lasts only as long as the factory.
    motor_map_type motor_map() const { return motor_map_; }
    const motor_sizing_settings& settings() const { return settings_; }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);

private:
    // A multimap, since several motors may share one key; motors under the same key stay in the
    // order they were inserted.
    motor_map_type motor_map_;
    motor_sizing_settings settings_;
};

// The two factories that choose from a motor list of the catalog's motor table; the
// manufacturer kind prefers a pump's own list. Twins, not one kind of the other.
template <class Self>
class basic_motor_list_selector_factory : public motor_selector_factory {
public:
    basic_motor_list_selector_factory() = default;
    // The names are copied out of the list because they are archived without it. Copying the list
    // itself is cheap, as CMotorList shares its motor vector.
    basic_motor_list_selector_factory(const CMotorList& motors, int motor_method,
                                      boost::optional<search::design_point> design_point, UnitValue<HEAD> static_head,
                                      int unit_system, catalog::catalog_flags catalog_flags,
                                      bool select_motor_at_test_speed,
                                      bool criteria_calc_duty_point_at_design_point_flow, double service_factor)
        : standard_(motors.standard()),
          enclosure_(motors.enclosure()),
          motors_(motors),
          settings_(motor_method, std::move(design_point), std::move(static_head), unit_system,
                    std::move(catalog_flags), select_motor_at_test_speed,
                    criteria_calc_duty_point_at_design_point_flow, service_factor)
    {
    }

    std::shared_ptr<motor_selector_factory> clone() const override
    {
        // Copies the object as Self, including anything Self adds, so Self must be the most
        // derived class; a class derived further would be cut down to Self. The clone has its own
        // settings but shares the motor vector.
        return std::make_shared<Self>(static_cast<const Self&>(*this));
    }
    // Answered from the factory's own strings, so both names are available after loading while
    // motors_ is still empty.
    std::string enclosure() const override { return enclosure_; }
    std::string standard() const override { return standard_; }
    int motor_method() const override { return settings_.motor_method; }
    bool select_motor_at_test_speed() const override { return settings_.select_motor_at_test_speed; }
    bool motors_empty() const override { return motors_.size() == 0; }
    bool equals(const motor_selector_factory& other) const override
    {
        if (this == &other) return true;
        // Compares the exact dynamic types, which keeps the two list kinds unequal and makes the
        // cast below valid.
        if (typeid(*this) != typeid(other)) return false;
        const auto& o = static_cast<const basic_motor_list_selector_factory&>(other);
        // The motors themselves are not compared: two factories with the same names and settings
        // are equal even if only one has its list bound. The qualified call runs the base's own
        // definition, which a pure virtual function may have.
        return standard_ == o.standard_ && enclosure_ == o.enclosure_ && settings_ == o.settings_ &&
               motor_selector_factory::equals(other);
    }

    // Replaces the list only. enclosure() and standard() go on reporting the stored names, even if
    // the new list carries others.
    virtual void set_motors(const CMotorList& motors) { motors_ = motors; }
    // Passing none clears the design point. Sizing selectors hold their own copy of the settings,
    // so one made earlier does not see the change.
    virtual void set_design_point(const boost::optional<search::design_point>& design_point)
    {
        settings_.design_point = design_point;
    }
    // Also the way to fill in the 0 left by an archive that did not record the unit system.
    virtual void set_unit_system(int unit_system) { settings_.unit_system = unit_system; }

    const CMotorList& motors() const { return motors_; }
    const motor_sizing_settings& settings() const { return settings_; }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);

protected:
    std::string standard_;
    std::string enclosure_;
    // Not archived from version 4 on; after loading such an archive into a new factory it is empty
    // until set_motors is called.
    CMotorList motors_;
    motor_sizing_settings settings_;
};

class mfg_motor_list_selector_factory : public basic_motor_list_selector_factory<mfg_motor_list_selector_factory> {
public:
    using basic_motor_list_selector_factory::basic_motor_list_selector_factory;
    // The shared template leaves make_selector pure, so each kind has to supply its own.
    std::shared_ptr<motor_selector> make_selector() const override;
    // Changes the name only; the list bound before stays until set_motors replaces it.
    void set_standard(const std::string& standard) { standard_ = standard; }
    void set_enclosure(const std::string& enclosure) { enclosure_ = enclosure; }
};

class motor_list_selector_factory : public basic_motor_list_selector_factory<motor_list_selector_factory> {
public:
    using basic_motor_list_selector_factory::basic_motor_list_selector_factory;
    std::shared_ptr<motor_selector> make_selector() const override;
};

// Fire pumps: the motor carries the pump's non-overloading power and is taken from the
// catalog's plain list of horsepower ratings.
class fire_pump_motor_selector_factory : public motor_selector_factory {
public:
    // With its default argument this is also the default constructor Boost needs for loading. The
    // power list starts empty, so motors_empty() is true until set_power_list is called with some
    // ratings.
    explicit fire_pump_motor_selector_factory(double service_factor = 1.0) : service_factor_(service_factor) {}
    fire_pump_motor_selector_factory(std::vector<double> power_list, double service_factor)
        : power_list_(std::move(power_list)), service_factor_(service_factor)
    {
    }

    std::shared_ptr<motor_selector_factory> clone() const override;
    // This kind does not override motor_method(), so it reports no_sizing although its selector
    // picks a motor by power.
    std::shared_ptr<motor_selector> make_selector() const override;
    bool motors_empty() const override { return power_list_.empty(); }
    // Only the service factors compare.
    bool equals(const motor_selector_factory& other) const override;
    virtual void set_design_point(const boost::optional<search::design_point>& design_point)
    {
        design_point_ = design_point;
    }

    void set_power_list(const std::vector<double>& power_list) { power_list_ = power_list; }
    const std::vector<double>& power_list() const { return power_list_; }
    const boost::optional<search::design_point>& design_point() const { return design_point_; }
    double service_factor() const { return service_factor_; }

    // The list, table and design point are set by the catalog, not stored.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("motor_selector_factory", boost::serialization::base_object<motor_selector_factory>(*this));
        // The version number is not looked at: version 0 and version 1 archives are read with this
        // same layout.
        ar& make_nvp("service_factor", service_factor_);
    }

private:
    std::vector<double> power_list_;
    NOLPowerTable nol_table_;
    boost::optional<search::design_point> design_point_;
    double service_factor_ = 1.0;
};

// The factories' export keys live in the translation unit this function is in; a program that
// reads factories only through pointers to the base calls it before its first archive, so
// that the linker keeps them.
void register_motor_selector_factory_keys();

namespace detail {

// The members that came with version 4 of the keyed factory and version 6 of the list ones.
template <class Archive>
void serialize_late_settings(Archive& ar, motor_sizing_settings& s, bool stored)
{
    using boost::serialization::make_nvp;
    // Reached only when loading an old archive, since saving uses the newest version. The members
    // are reset so that an object that was already in use does not keep its former values.
    if (!stored) {
        s.criteria_calc_duty_point_at_design_point_flow = false;
        s.catalog_flags = catalog::catalog_flags();
        s.static_head = UnitValue<HEAD>();
        return;
    }
    // The order of these three is part of the archive format of both the keyed and the list kinds.
    ar& make_nvp("criteria_calc_duty_point_at_design_point_flow", s.criteria_calc_duty_point_at_design_point_flow);
    ar& make_nvp("catalog_flags", s.catalog_flags);
    ar& make_nvp("static_head", s.static_head);
}

} // namespace detail

template <class Archive>
void keyed_motor_selector_factory::serialize(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("motor_selector_factory", boost::serialization::base_object<motor_selector_factory>(*this));
    ar& make_nvp("motor_map", motor_map_);
    ar& make_nvp("motor_method", settings_.motor_method);
    ar& make_nvp("design_point", settings_.design_point);
    // A version 0 archive says nothing about units, so 0 marks them as unknown instead of keeping
    // whatever the object held.
    if (version >= 1)
        ar& make_nvp("unit_system", settings_.unit_system);
    else
        settings_.unit_system = 0;
    if (version >= 2) ar& make_nvp("select_motor_at_test_speed", settings_.select_motor_at_test_speed);
    // Unlike the unit system, a missing value here is not reset. A version 2 archive, for example,
    // supplies the unit system and the test speed flag, while the service factor stays as it was,
    // 1.0 in a new object.
    if (version >= 3) ar& make_nvp("service_factor", settings_.service_factor);
    detail::serialize_late_settings(ar, settings_, version >= 4);
}

template <class Self>
template <class Archive>
void basic_motor_list_selector_factory<Self>::serialize(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    // The base is registered against the concrete kind, which is what pointers to it hold.
    ar& make_nvp("motor_selector_factory",
                 boost::serialization::base_object<motor_selector_factory>(static_cast<Self&>(*this)));
    // Before version 4 the whole list was stored and the names only inside it. They are copied out
    // so that standard(), enclosure() and equals work as with newer archives.
    if (version < 4) {
        ar& make_nvp("motors", motors_);
        standard_ = motors_.standard();
        enclosure_ = motors_.enclosure();
    }
    // Version 0 has one more number at this place. It is read to bring the stream to motor_method
    // and then dropped.
    if (version == 0) {
        int motor_power_units = 0;
        ar& make_nvp("motor_power_units", motor_power_units);
    }
    ar& make_nvp("motor_method", settings_.motor_method);
    ar& make_nvp("design_point", settings_.design_point);
    // Version 1 has neither the number above nor a unit system, so it goes straight from the
    // design point to the late settings and ends with unit system 0.
    if (version >= 2)
        ar& make_nvp("unit_system", settings_.unit_system);
    else
        settings_.unit_system = 0;
    if (version >= 3) ar& make_nvp("select_motor_at_test_speed", settings_.select_motor_at_test_speed);
    // From here on the names stand in for the list. A version 4 archive ends with them: the
    // service factor keeps its present value and the late settings are reset.
    if (version >= 4) {
        ar& make_nvp("standard", standard_);
        ar& make_nvp("enclosure", enclosure_);
    }
    if (version >= 5) ar& make_nvp("service_factor", settings_.service_factor);
    detail::serialize_late_settings(ar, settings_, version >= 6);
}

} // namespace motors
} // namespace pump_catalog
} // namespace tdr

// These macros specialize Boost templates and so stand outside the namespaces. The first tells
// Boost that the base is never instantiated. The class versions are what saving writes and what
// serialize receives back on loading, so a changed layout needs a higher number and a branch for
// the old one. The export keys are written to archives to name the concrete kind behind a base
// pointer; changing a string makes existing archives unreadable through such pointers, even if the
// class is only renamed.
BOOST_SERIALIZATION_ASSUME_ABSTRACT(tdr::pump_catalog::motors::motor_selector_factory)
BOOST_CLASS_VERSION(tdr::pump_catalog::motors::motor_selector_factory, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::motors::fixed_motor_selector_factory, 1)
BOOST_CLASS_VERSION(tdr::pump_catalog::motors::keyed_motor_selector_factory, 4)
BOOST_CLASS_VERSION(tdr::pump_catalog::motors::mfg_motor_list_selector_factory, 6)
BOOST_CLASS_VERSION(tdr::pump_catalog::motors::motor_list_selector_factory, 6)
BOOST_CLASS_VERSION(tdr::pump_catalog::motors::fire_pump_motor_selector_factory, 1)
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::motors::fixed_motor_selector_factory,
                        "tdr::pump_catalog::motors::fixed_motor_selector_factory")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::motors::keyed_motor_selector_factory,
                        "tdr::pump_catalog::motors::keyed_motor_selector_factory")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::motors::mfg_motor_list_selector_factory,
                        "tdr::pump_catalog::motors::mfg_motor_list_selector_factory")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::motors::motor_list_selector_factory,
                        "tdr::pump_catalog::motors::motor_list_selector_factory")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::motors::fire_pump_motor_selector_factory,
                        "tdr::pump_catalog::motors::fire_pump_motor_selector_factory")
