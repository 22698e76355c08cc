// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

// A connection of our own to a server on 127.0.0.1, for requests that an HTTP client library would not send:
// malformed ones, slow ones, and ones whose client resets the connection.
class RawConnection {
public:
    // A read that gets nothing for readTimeout fails instead of hanging the test. From another loopback
    // address than 127.0.0.1 when from is given (such as "127.0.0.2": loopback takes any 127.x source).
    explicit RawConnection(int port, std::chrono::milliseconds readTimeout = std::chrono::seconds(5),
                           const char* from = nullptr);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes);

    // What the server sent until complete(received) holds or the server stops sending.
    template <class Complete> std::string receive(Complete complete) {
        std::string answer;
        while (!complete(answer))
            if (!receiveSome(answer)) break;
        return answer;
    }
    // Until the server closes the connection.
    std::string receiveAll() {
        return receive([](const std::string&) { return false; });
    }
    // One whole answer (its header and as many bytes of body as its Content-Length gives).
    std::string receiveAnswer();
    // Whether the server has sent something (or closed) within the time.
    bool readable(std::chrono::milliseconds within);

    // Closes the connection with a reset instead of an orderly end.
    void reset();

private:
    bool receiveSome(std::string& into);

    int socket_;
    bool connected_ = false;
};

int portOf(const std::string& baseAddress);
