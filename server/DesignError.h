#pragma once

#include <stdexcept>
#include <string>

namespace sorvex::power {

// A request that cannot be answered, with the HTTP status it is answered with:
// 400 for a body that is not a valid design, 422 for a valid design that cannot be answered, 413 for a body
// over the size limit.
class DesignError : public std::runtime_error {
public:
    DesignError(int status, const std::string& message)
        : std::runtime_error(message), status_(status), message_(message) {}
    int status() const { return status_; }
    // The whole message: what() ends at a NUL, which a message quoting the request may hold.
    const std::string& message() const { return message_; }

private:
    int status_;
    std::string message_;
};

} // namespace sorvex::power
