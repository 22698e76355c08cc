// SPDX-License-Identifier: GPL-3.0-or-later
#include "BodyInflater.h"

namespace sorvex::power {

BodyInflater::BodyInflater() {
    // 15: the largest window; + 32: a gzip or a zlib header, whichever the data starts with.
    initialised_ = inflateInit2(&stream_, 15 + 32) == Z_OK;
    corrupt_ = !initialised_;
}

BodyInflater::~BodyInflater() {
    if (initialised_) inflateEnd(&stream_);
}

bool BodyInflater::inflate(const char* data, std::size_t size, std::string& out, std::size_t limit) {
    if (corrupt_ || overLimit_) return false;
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream_.avail_in = static_cast<uInt>(size);
    unsigned char chunk[16 * 1024];
    do {
        if (ended_ && stream_.avail_in > 0) {
            // Another gzip member follows the one that ended.
            if (inflateReset(&stream_) != Z_OK) {
                corrupt_ = true;
                return false;
            }
            ended_ = false;
        }
        stream_.next_out = chunk;
        stream_.avail_out = sizeof chunk;
        const int result = ::inflate(&stream_, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            ended_ = true;
        } else if (result != Z_OK && result != Z_BUF_ERROR) { // Z_BUF_ERROR: no progress, more input needed
            corrupt_ = true;
            return false;
        }
        const std::size_t produced = sizeof chunk - stream_.avail_out;
        if (out.size() + produced > limit) {
            overLimit_ = true;
            return false;
        }
        out.append(reinterpret_cast<const char*>(chunk), produced);
        if (result == Z_BUF_ERROR && stream_.avail_out > 0) break;
    } while (stream_.avail_out == 0 || stream_.avail_in > 0);
    return true;
}

void BodyInflater::finish() {
    if (!ended_ && !overLimit_) corrupt_ = true;
}

} // namespace sorvex::power
