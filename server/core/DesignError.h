// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace sorvex::power {

// A request that cannot be answered, with the HTTP status it is answered with:
// 400 for a body that is not a valid design, 422 for a valid design that cannot be answered, 413 for a body
// over the size limit.
//
// The message is what the client shows to people. Where the fault lies in a value that the application's
// screens set (a mean, the variance, a group size, ...) it says so in the screens' words, groups counted from
// 1 ("The mean of group 3 is missing."); faults that only a hand-made document can have name the entry in the
// document's own terms. The entry is the path of the JSON entry at fault, for programs
// ("covariance[0].standardDeviationList[0].value"); empty when the fault concerns the body as a whole.
class DesignError : public std::runtime_error {
public:
    DesignError(int status, const std::string& message, std::string entry = {})
        : std::runtime_error(message), status_(status), message_(message), entry_(std::move(entry)) {}
    int status() const { return status_; }
    // The whole message: what() ends at a NUL, which a message quoting the request may hold.
    const std::string& message() const { return message_; }
    const std::string& entry() const { return entry_; }

private:
    int status_;
    std::string message_;
    std::string entry_;
};

} // namespace sorvex::power
