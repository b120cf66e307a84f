#pragma once
// The drive-train element between motor and pump of one configuration. Its losses change the
// configured curves through a transform that a factory builds once the configuration's
// options have visited it.

#include <tdr/pumpcatalog/visitor.h>

#include <boost/serialization/assume_abstract.hpp>
#include <boost/serialization/version.hpp>

#include <memory>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {
class transform_pump;
}
} // namespace calcs

namespace coupling {

class coupling_transform_factory : public virtual utility::visitor {
public:
    // Empty: nothing is to be applied.
    virtual std::shared_ptr<calcs::transforms::transform_pump> make_transform() = 0;
};

class coupling {
public:
    virtual ~coupling() = default;
    // True for the very same object, false for another kind, else the kind's own comparison.
    virtual bool equals(const coupling& other) const = 0;
    virtual std::shared_ptr<coupling> clone() const = 0;
    virtual std::shared_ptr<coupling_transform_factory> make_transform_factory() const = 0;
    virtual void accept(utility::visitor& v) const;

    template <class Archive>
    void serialize(Archive&, const unsigned int)
    {
    }
};

inline void coupling::accept(utility::visitor& v) const { utility::offer<const coupling>(v, *this); }

} // namespace coupling
} // namespace pump_catalog
} // namespace tdr

BOOST_SERIALIZATION_ASSUME_ABSTRACT(tdr::pump_catalog::coupling::coupling)
BOOST_CLASS_VERSION(tdr::pump_catalog::coupling::coupling, 0)
