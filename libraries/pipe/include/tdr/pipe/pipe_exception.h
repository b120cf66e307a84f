#pragma once

#include <stdexcept>
#include <string>

#include <boost/exception/exception.hpp>

namespace tdr {
namespace pipe {

// Messages indexed by pipe error code.
extern const char* const pipe_error_messages[11];

// Error of the pipe friction library. Thrown through BOOST_THROW_EXCEPTION, so a handler
// also gets the throwing function, file and line; catch it as pipe_exception,
// std::invalid_argument or std::exception.
class pipe_exception : public virtual boost::exception, public std::invalid_argument {
public:
    pipe_exception(const std::string& message, int code);
    ~pipe_exception() noexcept override;
    const char* what() const noexcept override { return message.c_str(); }

    int code;
    std::string message;
};

template <int N>
class make_pipe_exception : public pipe_exception {
    static_assert(N >= 0 && N <= 8, "no pipe error is raised with this code");

public:
    make_pipe_exception() : pipe_exception(pipe_error_messages[N], N) {}
};

}  // namespace pipe
}  // namespace tdr
