#pragma once
// The catalog's archive text as the compression layer hands it to the archive: read once from
// front to back, decoded while it is read where the layer can.

#include <tdr/pumpcatalog/archive/lookahead_input.h>

#include <stdexcept>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace catalog {
namespace file {

// A compressed payload that turned out not to be a valid stream after all. The file is refused
// as one whose payload was taken as it stands.
class payload_damaged : public std::runtime_error {
public:
    payload_damaged() : std::runtime_error("The catalog's compressed payload is damaged.") {}
};

class payload_input : public lookahead_input {
public:
    // Reads the payload to its end, then throws what decoding met: payload_damaged, or an
    // error of the decoder itself. Reading after finish() gives nothing more.
    virtual void finish() = 0;
};

// A payload held whole in memory.
class string_payload : public payload_input {
public:
    explicit string_payload(std::string bytes);
    string_payload(const string_payload&) = delete;
    string_payload& operator=(const string_payload&) = delete;

    bool has_at_least(std::size_t bytes) override;
    void finish() override {}

private:
    std::string bytes_;
};

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
