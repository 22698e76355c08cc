// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <zlib.h>

#include <cstddef>
#include <string>

namespace sorvex::power {

// Unpacks a request body sent with Content-Encoding gzip or deflate (zlib's format; the header tells which),
// part by part as it arrives, up to a limit on the unpacked size. Several gzip members one after another
// unpack to their concatenation.
class BodyInflater {
public:
    BodyInflater();
    ~BodyInflater();
    BodyInflater(const BodyInflater&) = delete;
    BodyInflater& operator=(const BodyInflater&) = delete;

    // Unpacks the next part of the body, appending to out while out stays within limit bytes. Gives false
    // once the data is corrupt or the unpacked body would pass the limit; nothing more is unpacked then.
    bool inflate(const char* data, std::size_t size, std::string& out, std::size_t limit);
    // The body has ended: a compressed stream that has not ended with it is corrupt.
    void finish();

    bool corrupt() const { return corrupt_; }
    bool overLimit() const { return overLimit_; }

private:
    z_stream stream_{};
    bool initialised_ = false;
    bool ended_ = false; // the current stream is complete
    bool corrupt_ = false;
    bool overLimit_ = false;
};

} // namespace sorvex::power
