// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BodyInflater.h"
#include "server/core/PowerLimits.h"

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace sorvex::power {

// The memory that the request bodies of all connections together may hold, in bytes. A body takes its share
// before it grows, and gives it back when the request ends. The connections of one peer (named by the
// connection: its address) together hold at most a quarter of it (or one whole body, when that is more), so
// that one peer cannot hold it all and leave every other client refused.
//
// The first smallBodyBytes of every body are not counted: each connection may always hold that much (at most
// the open connections times it in all), so that a study design document, which is far smaller, is read
// whatever larger or slower bodies of other clients, from however many addresses, hold of the budget.
class BodyBudget {
public:
    // Room for the largest document the application sends (14,336 bytes: ten groups with Welch's variances
    // and the curve's 90 sizes of nine digits) several times over.
    static constexpr std::size_t smallBodyBytes = 64 * 1024;
    // /healthz tells that bodies are refused for as long as one was refused within this time.
    static constexpr std::chrono::seconds refusingWindow{5};

    // The bytes of a body of this many bytes held that count against the budget.
    static std::size_t counted(std::size_t held) { return held > smallBodyBytes ? held - smallBodyBytes : 0; }

    // What the connections of one peer address hold; shared by them, and forgotten when the last one ends.
    class Peer {
    public:
        std::size_t used() const { return used_.load(std::memory_order_relaxed); }

    private:
        friend class BodyBudget;
        std::atomic<std::size_t> used_{0};
    };

    void setLimit(std::size_t bytes) {
        limit_ = bytes;
        peerLimit_ = std::max(bytes / 4, std::min(bytes, PowerLimits::maxBodyBytes));
    }
    std::size_t limit() const { return limit_; }
    std::size_t peerLimit() const { return peerLimit_; }
    std::size_t used() const { return used_.load(std::memory_order_relaxed); }

    // The share of the connections from this address (kept by the caller for as long as it holds bytes).
    std::shared_ptr<Peer> peer(const std::string& address) {
        std::lock_guard<std::mutex> lock(peersMutex_);
        std::weak_ptr<Peer>& known = peers_[address];
        if (auto existing = known.lock()) return existing;
        auto created = std::shared_ptr<Peer>(new Peer, [this, address](Peer* gone) {
            std::lock_guard<std::mutex> lock(peersMutex_);
            const auto at = peers_.find(address);
            if (at != peers_.end() && at->second.expired()) peers_.erase(at);
            delete gone;
        });
        known = created;
        return created;
    }

    // Gives false, taking nothing, when fewer than bytes are left, in the whole budget or in the peer's
    // share (none: only the whole budget bounds it); overShare tells which.
    bool take(std::size_t bytes, Peer* peer = nullptr, bool* overShare = nullptr) {
        if (overShare) *overShare = false;
        if (peer && !takeFrom(peer->used_, peerLimit_, bytes)) {
            if (overShare) *overShare = true;
            return false;
        }
        if (takeFrom(used_, limit_, bytes)) return true;
        if (peer) peer->used_.fetch_sub(bytes, std::memory_order_relaxed);
        return false;
    }
    void give(std::size_t bytes, Peer* peer = nullptr) {
        used_.fetch_sub(bytes, std::memory_order_relaxed);
        if (peer) peer->used_.fetch_sub(bytes, std::memory_order_relaxed);
    }

    // A body was refused for want of room.
    void noteRefusal() {
        refusals_.fetch_add(1, std::memory_order_relaxed);
        lastRefusal_.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                           std::memory_order_relaxed);
    }
    std::uint64_t refusals() const { return refusals_.load(std::memory_order_relaxed); }
    // Whether a body was refused for want of room within the refusing window.
    bool refusing() const {
        const auto last = lastRefusal_.load(std::memory_order_relaxed);
        return last != 0 && std::chrono::steady_clock::now().time_since_epoch().count() - last <
                                std::chrono::steady_clock::duration(refusingWindow).count();
    }

private:
    static bool takeFrom(std::atomic<std::size_t>& used, std::size_t limit, std::size_t bytes) {
        std::size_t now = used.load(std::memory_order_relaxed);
        do {
            if (now > limit || bytes > limit - now) return false;
        } while (!used.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
        return true;
    }

    std::size_t limit_ = 0;
    std::size_t peerLimit_ = 0;
    std::atomic<std::size_t> used_{0};
    std::atomic<std::uint64_t> refusals_{0};
    std::atomic<std::chrono::steady_clock::rep> lastRefusal_{0};
    std::mutex peersMutex_;
    std::map<std::string, std::weak_ptr<Peer>> peers_;
};

// The body of a request as a connection reads it (a Boost.Beast body type): the first maxBodyBytes (unpacked,
// for a compressed body) are kept, the rest is counted and dropped. Reading fails only beyond maxDrainedBytes
// as sent.
struct RequestBody {
    // A body over the limit is still read to its end, up to this many bytes as sent (compressed or not),
    // before it is answered with 413, so that a client which sends its whole body before reading gets the
    // answer; beyond it the connection closes.
    static constexpr std::uint64_t maxDrainedBytes = 64 * PowerLimits::maxBodyBytes;

    // The part of a body kept in memory grows in steps of at least this size (or to the length the header
    // gives), each taken from the budget first.
    static constexpr std::size_t growthStep = 16 * 1024;

    struct value_type {
        std::string text;
        bool keep = true;        // false: the body is read only to reach the next request
        bool tooLarge = false;   // more than maxBodyBytes
        bool overBudget = false; // the budget had no room for it: not kept, answered 503
        bool overShare = false;  // ... because the sender's address holds its whole share
        std::unique_ptr<BodyInflater> inflater;
        std::uint64_t received = 0;
        BodyBudget* budget = nullptr;     // set before the body is read; none: no bound
        BodyBudget::Peer* peer = nullptr; // the sender's share of the budget, if any
        std::size_t held = 0;             // reserved for text (beyond smallBodyBytes: taken from the budget)
        std::size_t expected = PowerLimits::maxBodyBytes; // the length the header gives, if any

        value_type() = default;
        value_type(const value_type&) = delete;
        value_type& operator=(const value_type&) = delete;
        ~value_type() { release(); }

        // Takes from the budget what text needs to hold bytes. Gives false, taking nothing, when it has no
        // room.
        bool grow(std::size_t bytes) {
            if (bytes <= held) return true;
            const std::size_t more = BodyBudget::counted(bytes) - BodyBudget::counted(held);
            if (more > 0 && budget && !budget->take(more, peer, &overShare)) return false;
            held = bytes;
            return true;
        }
        // The budget had no room: the body is not kept, and the request is answered 503.
        void refuseOverBudget() {
            overBudget = true;
            if (budget) budget->noteRefusal();
            release();
        }
        // Drops the text and gives its share back.
        void release() {
            std::string().swap(text);
            if (budget) budget->give(BodyBudget::counted(held), peer);
            held = 0;
        }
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
                body_.expected = static_cast<std::size_t>(*length);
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
            if (!body_.keep || body_.tooLarge || body_.overBudget) return;
            if (body_.inflater) {
                // How much a part unpacks to is known only afterwards: it is taken from the budget then, so
                // that the budget is passed for a moment by at most one part's growth on each thread.
                if (!body_.inflater->inflate(data, size, body_.text, PowerLimits::maxBodyBytes))
                    body_.tooLarge = body_.inflater->overLimit();
                if (!body_.tooLarge && !body_.grow(body_.text.capacity())) return body_.refuseOverBudget();
            } else if (body_.text.size() + size <= PowerLimits::maxBodyBytes) {
                // The kept text grows with what has arrived, doubling up to the length the header gives, so
                // that a client that announces a large body but sends it slowly holds only what it has sent.
                const std::size_t needed = body_.text.size() + size;
                if (needed > body_.held) {
                    const std::size_t wanted =
                        std::max(needed, std::min(std::max(2 * body_.held, growthStep), body_.expected));
                    if (!body_.grow(wanted) && !body_.grow(needed)) return body_.refuseOverBudget();
                    body_.text.reserve(body_.held);
                }
                body_.text.append(data, size);
            } else {
                body_.tooLarge = true;
            }
            if (body_.tooLarge) body_.release();
        }

        value_type& body_;
    };
};

} // namespace sorvex::power
