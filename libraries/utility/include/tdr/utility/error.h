#pragma once
// A general exception carrying its text, for failures that are neither bad arguments nor
// ranges (unimplemented options, key set-up errors).

#include <exception>
#include <string>

namespace tdr {
namespace utility {

class general_error : public std::exception {
public:
    explicit general_error(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

} // namespace utility
} // namespace tdr
