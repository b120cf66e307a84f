#pragma once
// Critics judge one candidate of a pump search and report critiques: an action (0 drops the
// configuration from a search, any other value only reports) and a code (the text shown is
// language text 10000 + code). Every kind of critic has a persistent factory.

#include <tdr/pumpcatalog/visitor.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/assume_abstract.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <functional>
#include <typeinfo>
#include <memory>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace critics {

class critique {
public:
    critique(std::int32_t code, std::int32_t action, std::int32_t category)
        : action_(action), code_(code), category_(category)
    {
    }
    virtual ~critique() = default;

    std::int32_t action() const { return action_; }
    std::int32_t code() const { return code_; }
    std::int32_t category() const { return category_; }

    // The text shown for this critique; the default text unless a kind words it itself.
    virtual std::string text(const std::string& default_text, int language_id) const;

private:
    std::int32_t action_;
    std::int32_t code_;
    std::int32_t category_;
};

using critique_list = std::vector<std::shared_ptr<critique>>;

class message_critique : public critique {
public:
    using formatter_type = std::function<std::string(const std::string& default_text, int language_id)>;

    message_critique(std::int32_t code, std::int32_t action, std::int32_t category, formatter_type formatter)
        : critique(code, action, category), formatter_(std::move(formatter))
    {
    }

    std::string text(const std::string& default_text, int language_id) const override;

private:
    formatter_type formatter_;
};

struct critic : virtual utility::visitor {
    explicit critic(std::int32_t action) : action(action) {}
    // Empty when there is nothing to report.
    virtual critique_list check() = 0;
    // True for a critic that handles no object but the warning word: it is offered no other,
    // since walking a configured pump offers every curve to every critic.
    virtual bool reads_warnings_only() const { return false; }

    std::int32_t action;
};

// Inspects nothing and reports nothing.
struct null_critic : critic {
    null_critic() : critic(0) {}
    critique_list check() override { return {}; }
    bool reads_warnings_only() const override { return true; }
};

struct critic_factory {
    explicit critic_factory(std::int32_t action) : critique_action(action) {}
    virtual ~critic_factory() = default;

    // A new critic carrying critique_action and the factory's settings.
    virtual std::unique_ptr<critic> create() const = 0;
    // True for the same object; false for another kind; else equal settings and actions.
    virtual bool same_as(const critic_factory& other) const = 0;

    std::int32_t critique_action;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp("critique_action", critique_action);
    }

protected:
    bool same_action(const critic_factory& other) const { return critique_action == other.critique_action; }
};

// The archive library reads records of a newer class version without a word; a factory
// from a newer program would then be read with the wrong members.
template <class Archive>
void refuse_newer_version(unsigned int version, unsigned int known)
{
    if (Archive::is_loading::value && version > known)
        throw boost::archive::archive_exception(boost::archive::archive_exception::unsupported_class_version);
}

// The other factory as this one's kind, or null when it is of another kind.
template <class T>
const T* same_factory_kind(const T& self, const critic_factory& other)
{
    return typeid(self) == typeid(other) ? static_cast<const T*>(&other) : nullptr;
}

// A factory whose only setting is its action.
template <class Derived>
struct action_only_factory : critic_factory {
    using critic_factory::critic_factory;

    bool same_as(const critic_factory& other) const override
    {
        if (this == &other) return true;
        const auto* o = same_factory_kind(static_cast<const Derived&>(*this), other);
        return o != nullptr && same_action(*o);
    }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        refuse_newer_version<Archive>(version, 0);
        // Through the most derived class, so that a pointer to the base finds it.
        ar& boost::serialization::make_nvp(
            "critic_factory", boost::serialization::base_object<critic_factory>(static_cast<Derived&>(*this)));
    }
};

// One named kind of such a factory; each kind defines its own create.
template <class Tag, std::int32_t DefaultAction>
struct tagged_critic_factory : action_only_factory<tagged_critic_factory<Tag, DefaultAction>> {
    tagged_critic_factory() : action_only_factory<tagged_critic_factory>(DefaultAction) {}
    explicit tagged_critic_factory(std::int32_t action) : action_only_factory<tagged_critic_factory>(action) {}

    std::unique_ptr<critic> create() const override;
};

// Declares the create of one such kind; its source file defines it.
#define TDR_DECLARE_CRITIC_CREATE(cls) \
    template <>                        \
    std::unique_ptr<critic> cls::create() const;

// The warning word a catalog pump computes for a configured pump.
struct PumpWarningContainer {
    explicit PumpWarningContainer(std::uint32_t warnings) : warnings(warnings) {}
    virtual ~PumpWarningContainer() = default;
    virtual void accept(utility::visitor& v) const { utility::offer<const PumpWarningContainer>(v, *this); }

    std::uint32_t warnings;
};

// Receives the critiques of one critic; false stops the run.
using critique_collector = std::function<bool(const critique_list&)>;

// Keeps every critique; with stop_at_exclusion, stops after a critic that excludes.
struct collect_all_critiques {
    collect_all_critiques(critique_list* target, bool stop_at_exclusion)
        : target(target), stop_at_exclusion(stop_at_exclusion)
    {
    }
    bool operator()(const critique_list& batch) const;

    critique_list* target;
    bool stop_at_exclusion;
};

// Whether a critique of the batch drops the configuration.
bool excludes(const critique_list& batch);

} // namespace critics
} // namespace pump_catalog
} // namespace tdr

BOOST_SERIALIZATION_ASSUME_ABSTRACT(tdr::pump_catalog::critics::critic_factory)
BOOST_CLASS_VERSION(tdr::pump_catalog::critics::critic_factory, 0)
