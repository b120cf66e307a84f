#pragma once
// The strategies of one layer of an archive catalog file by version byte, and the exceptions
// for versions that the reader does not know.

#include <tdr/utility/logging.h>

#include <boost/optional.hpp>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace tdr {
namespace pump_catalog {
namespace catalog {
namespace file {

class unsupported_version : public std::runtime_error {
public:
    explicit unsupported_version(int version) : unsupported_version("Unsupported file version", version) {}
    int version() const { return version_; }

protected:
    unsupported_version(const char* text, int version) : std::runtime_error(text), version_(version) {}

private:
    int version_;
};

class unsupported_encrypter_version : public unsupported_version {
public:
    explicit unsupported_encrypter_version(int version) : unsupported_version("Unsupported encrypter", version) {}
};

class unsupported_compressor_version : public unsupported_version {
public:
    explicit unsupported_compressor_version(int version) : unsupported_version("Unsupported compressor", version) {}
};

class unsupported_serializer_version : public unsupported_version {
public:
    explicit unsupported_serializer_version(int version) : unsupported_version("Unsupported serializer", version) {}
};

// Unsupported is the exception thrown for a version that has no strategy.
template <class Strategy, class Unsupported>
class strategy_map {
public:
    using entry = std::pair<unsigned char, const Strategy*>;

    // Replaces a strategy of the same version.
    void add(unsigned char version, std::unique_ptr<Strategy> strategy)
    {
        if (!strategy) utility::throw_logged<std::invalid_argument>("Trying to add a null strategy pointer.", __FILE__, __LINE__);
        strategies_[version] = std::move(strategy);
    }

    // The strategy of that version, or with none given, of the newest one.
    entry get(boost::optional<unsigned char> version = boost::none) const
    {
        if (strategies_.empty()) utility::throw_logged<std::logic_error>("No strategies available.", __FILE__, __LINE__);
        if (!version) {
            const auto& newest = *strategies_.rbegin();
            return entry(newest.first, newest.second.get());
        }
        const auto found = strategies_.find(*version);
        if (found == strategies_.end()) {
            utility::log_error("Strategy map version was not found.", __FILE__, __LINE__);
            throw Unsupported(*version);
        }
        return entry(found->first, found->second.get());
    }

private:
    std::map<unsigned char, std::unique_ptr<Strategy>> strategies_;
};

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
