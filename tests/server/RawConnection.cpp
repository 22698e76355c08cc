// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

// Opens a blocking IPv4 stream socket to a loopback port and gives tests byte-level control over
// what is sent, read or torn down. The constructor connects and send() refuses unless that
// succeeded, while reading goes through receiveSome(), which appends to the caller's string until
// a read yields nothing. The destructor closes the socket unless reset() already has.
RawConnection::RawConnection(int port, std::chrono::milliseconds readTimeout, const char* from)
    : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (from) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        inet_pton(AF_INET, from, &source.sin_addr);
        if (bind(socket_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // The timeout is split into whole seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    timeval timeout{static_cast<time_t>(readTimeout.count() / 1000),
                    static_cast<suseconds_t>(readTimeout.count() % 1000 * 1000)};
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

RawConnection::~RawConnection() {
    if (socket_ >= 0) close(socket_);
}

bool RawConnection::send(const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a closed peer into false instead of a SIGPIPE; a partial write
    // also counts as failure.
    return connected_ &&
           ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool RawConnection::receiveSome(std::string& into) {
    char buffer[4096];
    const ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::string RawConnection::receiveAnswer() {
    return receive([](const std::string& answer) {
        const std::size_t end = answer.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        const std::size_t length = answer.find("Content-Length: ");
        // A length found past the blank line belongs to the body, so such an answer is complete
        // with its header.
        if (length == std::string::npos || length > end) return true;
        return answer.size() >= end + 4 + std::stoul(answer.substr(length + 16));
    });
}

bool RawConnection::readable(std::chrono::milliseconds within) {
    pollfd entry{socket_, POLLIN, 0};
    return poll(&entry, 1, static_cast<int>(within.count())) > 0;
}

void RawConnection::reset() {
    linger immediately{1, 0};
    setsockopt(socket_, SOL_SOCKET, SO_LINGER, &immediately, sizeof immediately);
    close(socket_);
    // Keeps the destructor from closing a descriptor number that may since have been reused.
    socket_ = -1;
}

int portOf(const std::string& baseAddress) {
    return std::stoi(baseAddress.substr(baseAddress.rfind(':') + 1));
}
