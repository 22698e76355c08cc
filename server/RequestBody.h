#pragma once

#include "BodyInflater.h"
#include "PowerLimits.h"

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace sorvex::power {

// The body of a request as a connection reads it (a Boost.Beast body type): the first maxBodyBytes (unpacked,
// for a compressed body) are kept, the rest is counted and dropped. Reading fails only beyond maxDrainedBytes
// as sent.
struct RequestBody {
    // A body over the limit is still read to its end, up to this many bytes as sent (compressed or not),
    // before it is answered with 413, so that a client which sends its whole body before reading gets the
    // answer; beyond it the connection closes.
    static constexpr std::uint64_t maxDrainedBytes = 64 * PowerLimits::maxBodyBytes;

    struct value_type {
        std::string text;
        bool keep = true;      // false: the body is read only to reach the next request
        bool tooLarge = false; // more than maxBodyBytes
        std::unique_ptr<BodyInflater> inflater;
        std::uint64_t received = 0;
    };

    class reader {
    public:
        template <bool isRequest, class Fields>
        reader(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

        void init(const boost::optional<std::uint64_t>& length, boost::beast::error_code& ec) {
            ec = {};
            if (!body_.keep || body_.inflater) return;
            if (length && *length > PowerLimits::maxBodyBytes)
                body_.tooLarge = true;
            else if (length)
                body_.text.reserve(static_cast<std::size_t>(*length));
        }

        template <class ConstBufferSequence>
        std::size_t put(const ConstBufferSequence& buffers, boost::beast::error_code& ec) {
            ec = {};
            std::size_t size = 0;
            for (const auto buffer : boost::beast::buffers_range_ref(buffers)) {
                size += buffer.size();
                add(static_cast<const char*>(buffer.data()), buffer.size());
            }
            body_.received += size;
            if (body_.received > maxDrainedBytes) ec = boost::beast::http::error::body_limit;
            return size;
        }

        void finish(boost::beast::error_code& ec) {
            ec = {};
            if (body_.keep && !body_.tooLarge && body_.inflater) body_.inflater->finish();
        }

    private:
        void add(const char* data, std::size_t size) {
            if (!body_.keep || body_.tooLarge) return;
            if (body_.inflater) {
                if (!body_.inflater->inflate(data, size, body_.text, PowerLimits::maxBodyBytes))
                    body_.tooLarge = body_.inflater->overLimit();
            } else if (body_.text.size() + size <= PowerLimits::maxBodyBytes) {
                body_.text.append(data, size);
            } else {
                body_.tooLarge = true;
            }
            if (body_.tooLarge) std::string().swap(body_.text);
        }

        value_type& body_;
    };
};

} // namespace sorvex::power
