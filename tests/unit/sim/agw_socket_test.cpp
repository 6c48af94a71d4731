/*
 * Tests the Direwolf connection helpers: parse_agw_address splits a host:port text, and an
 * AgwSocket goes through agw_connect and then agw_connect_ready or agw_connect_timeout to up or
 * failed, with agw_close setting a retry time. A listener on the loopback address accepts the
 * connection, so the connect path runs over real sockets.
 */
#include "common/agw_socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "common/agw_bridge.h"

namespace zephyx::sim {
namespace {

using namespace std::chrono_literals;

TEST(SimAgwSocket, AddressesOfDirewolf) {
    struct Case {
        const char* text;
        std::optional<std::pair<std::string, std::string>> address;  // host, port
    };
    // The port defaults to 8000 and an empty host to localhost; IPv6 hosts need brackets, and the
    // port must be plain digits from 1 to 65535.
    const Case cases[] = {
        {"localhost:8000", std::pair{"localhost", "8000"}},
        {"radio-pc:8010", std::pair{"radio-pc", "8010"}},
        {"127.0.0.1", std::pair{"127.0.0.1", "8000"}},
        {":8001", std::pair{"localhost", "8001"}},
        {"[::1]:8002", std::pair{"::1", "8002"}},
        {"[::1]", std::pair{"::1", "8000"}},
        {"", std::nullopt},
        {"host:", std::nullopt},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:+80", std::nullopt},
        {"host:80x", std::nullopt},
        {"::1:8000", std::nullopt},
        {"[::1", std::nullopt},
        {"[]:8000", std::nullopt},
        {"[::1]8000", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<AgwAddress> address = parse_agw_address(c.text);
        ASSERT_EQ(address.has_value(), c.address.has_value());
        if (!address) continue;
        EXPECT_EQ(address->host, c.address->first);
        EXPECT_EQ(address->port, c.address->second);
    }
}

// A listening socket on the loopback address, at a port the system chose.
struct Listener {
    int fd = -1;
    std::string port;

    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        // sin_port stays zero from the value-initialisation, so bind lets the system pick a free
        // port.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(fd, 1), 0);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        // getsockname reads the chosen port back in network byte order; ntohs turns it into the
        // number the test connects to.
        port = std::to_string(ntohs(address.sin_port));
    }
    ~Listener() { ::close(fd); }
};

// Connects to 127.0.0.1 at the port and waits for the outcome.
AgwStep connect_to(AgwSocket& socket, const std::string& port) {
    socket.address = {"127.0.0.1", port};
    const SteadyTime now = std::chrono::steady_clock::now();
    AgwStep step = agw_connect(socket, now);
    while (step == AgwStep::waiting) {
        pollfd ready{socket.fd, POLLOUT, 0};
        // Five seconds without the socket becoming writable hand the attempt to
        // agw_connect_timeout, which decides the outcome.
        if (::poll(&ready, 1, 5000) != 1) return agw_connect_timeout(socket, now);
        step = agw_connect_ready(socket, now);
    }
    return step;
}

TEST(SimAgwSocket, ConnectsAndRetriesLater) {
    std::string closed_port;
    {
        Listener listener;
        AgwSocket socket;
        EXPECT_EQ(connect_to(socket, listener.port), AgwStep::up);
        EXPECT_GE(socket.fd, 0);
        EXPECT_FALSE(agw_wake_time(socket).has_value());
        const SteadyTime now = std::chrono::steady_clock::now();
        agw_close(socket, now);
        EXPECT_EQ(socket.fd, -1);
        // While up there is no wake time; once closed the socket asks to be woken
        // agw_retry_seconds after the close.
        EXPECT_EQ(agw_wake_time(socket), now + std::chrono::seconds(agw_retry_seconds));
        closed_port = listener.port;
    }
    // Nobody listens there now: the reason is kept for the notice.
    AgwSocket socket;
    // The listener was closed at the end of the block above, so nothing accepts at its port and
    // the connect is refused.
    EXPECT_EQ(connect_to(socket, closed_port), AgwStep::failed);
    EXPECT_EQ(socket.fd, -1);
    EXPECT_EQ(socket.last_error, "Connection refused");
}

}  // namespace
}  // namespace zephyx::sim
