/*
 * Makes the non-blocking TCP connection to the AGW server. agw_connect resolves the host into a
 * list of candidate addresses, and try_next works through that list. A connect under way is
 * settled later: by agw_connect_ready when fd becomes ready, or by agw_connect_timeout once
 * give_up_at passes; both go on with the next candidate. agw_close arms retry_at, agw_wake_time
 * tells the loop which time to wait for, and last_error keeps the reason of the latest failure.
 */
#include "common/agw_socket.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include "common/agw_bridge.h"
#include "common/text_escape.h"

namespace zephyx::sim {

namespace {

constexpr std::chrono::seconds connect_limit{10};

// Resets only what belongs to the current descriptor; candidates stay, so try_next can go on with
// them.
void close_fd(AgwSocket& socket) {
    if (socket.fd >= 0) ::close(socket.fd);
    socket.fd = -1;
    socket.connecting = false;
    socket.give_up_at.reset();
}

AgwStep established(AgwSocket& socket) {
    socket.connecting = false;
    socket.give_up_at.reset();
    // The remaining addresses are dropped, so a later failure starts over from agw_connect instead
    // of resuming an old list.
    socket.candidates.clear();
    socket.candidate_lengths.clear();
    // Frames are small and each is wanted at once.
    const int on = 1;
    ::setsockopt(socket.fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return AgwStep::up;
}

// Connects to the next address of the host, skipping those that fail at once.
AgwStep try_next(AgwSocket& socket, SteadyTime now) {
    while (!socket.candidates.empty()) {
        const sockaddr_storage address = socket.candidates.front();
        const socklen_t length = socket.candidate_lengths.front();
        socket.candidates.erase(socket.candidates.begin());
        socket.candidate_lengths.erase(socket.candidate_lengths.begin());
        socket.fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket.fd < 0) {
            socket.last_error = std::strerror(errno);
            continue;
        }
        if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
            return established(socket);
        // A non-blocking connect usually returns EINPROGRESS; its outcome arrives later through
        // agw_connect_ready or the 10-second limit.
        if (errno == EINPROGRESS) {
            socket.connecting = true;
            socket.give_up_at = now + connect_limit;
            return AgwStep::waiting;
        }
        socket.last_error = std::strerror(errno);
        close_fd(socket);
    }
    return AgwStep::failed;
}

}  // namespace

std::optional<AgwAddress> parse_agw_address(std::string_view text) {
    std::string_view host = text;
    std::optional<std::string_view> port;
    // Bracketed IPv6: "[::1]:8001" gives host "::1" and port "8001"; anything other than a colon
    // after the bracket is rejected.
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && rest[0] != ':') return std::nullopt;
        if (!rest.empty()) port = rest.substr(1);
        if (host.empty()) return std::nullopt;
    } else if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
        if (text.find(':', colon + 1) != std::string_view::npos)
            return std::nullopt;  // an IPv6 address needs its brackets
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    } else if (text.empty()) {
        return std::nullopt;
    }
    AgwAddress address;
    // An empty host, as in ":8001", keeps the default "localhost"; a missing port keeps "8000".
    if (!host.empty()) address.host = std::string(host);
    if (port) {
        const auto number = parse_whole(*port);
        // Ports outside 1 to 65535 are refused, as is text whose first character is not a digit.
        if (!number || *number < 1 || *number > 65535 ||
            !std::isdigit(static_cast<unsigned char>((*port)[0])))
            return std::nullopt;
        address.port = std::string(*port);
    }
    return address;
}

AgwStep agw_connect(AgwSocket& socket, SteadyTime now) {
    close_fd(socket);
    socket.retry_at.reset();
    socket.candidates.clear();
    socket.candidate_lengths.clear();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status =
        ::getaddrinfo(socket.address.host.c_str(), socket.address.port.c_str(), &hints, &found);
    if (status != 0) {
        socket.last_error = ::gai_strerror(status);
        return AgwStep::failed;
    }
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        sockaddr_storage address{};
        // The addresses are copied into sockaddr_storage because freeaddrinfo releases the list
        // they came from.
        std::memcpy(&address, entry->ai_addr, entry->ai_addrlen);
        socket.candidates.push_back(address);
        socket.candidate_lengths.push_back(entry->ai_addrlen);
    }
    ::freeaddrinfo(found);
    return try_next(socket, now);
}

AgwStep agw_connect_ready(AgwSocket& socket, SteadyTime now) {
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the result of the non-blocking connect; if it cannot be read, errno from
    // getsockopt is taken as the failure.
    if (::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error == 0) return established(socket);
    socket.last_error = std::strerror(error);
    close_fd(socket);
    return try_next(socket, now);
}

AgwStep agw_connect_timeout(AgwSocket& socket, SteadyTime now) {
    socket.last_error = "no answer";
    close_fd(socket);
    return try_next(socket, now);
}

void agw_close(AgwSocket& socket, SteadyTime now) {
    close_fd(socket);
    socket.candidates.clear();
    socket.candidate_lengths.clear();
    socket.retry_at = now + std::chrono::seconds(agw_retry_seconds);
}

std::optional<SteadyTime> agw_wake_time(const AgwSocket& socket) {
    // While a connect is under way, the time-out matters. With no descriptor, the retry time is
    // returned, which is empty before any agw_close. An open connection needs no timed wake-up.
    if (socket.connecting) return socket.give_up_at;
    if (socket.fd < 0) return socket.retry_at;
    return std::nullopt;
}

}  // namespace zephyx::sim
