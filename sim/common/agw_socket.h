// The bridge's TCP connection to Direwolf's AGW port: made without blocking, tried address by
// address, and made again a few seconds after it failed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/socket.h>

#include "common/paced_output.h"

namespace zephyx::sim {

// Where Direwolf listens.
struct AgwAddress {
    std::string host = "localhost";
    std::string port = "8000";
};

// Reads "HOST:PORT", "HOST", ":PORT" or "[IPV6]:PORT"; nullopt for anything else.
std::optional<AgwAddress> parse_agw_address(std::string_view text);

// The connection and its state.
struct AgwSocket {
    AgwAddress address;
    int fd = -1;
    bool connecting = false;                   // a connect is under way on fd
    std::vector<sockaddr_storage> candidates;  // addresses of the host still to try
    std::vector<socklen_t> candidate_lengths;
    std::optional<SteadyTime> give_up_at;  // a connect under way fails then
    std::optional<SteadyTime> retry_at;    // the next attempt after a failure
    std::string last_error;                // why the last attempt failed
};

// Where the connection stands after a step.
enum class AgwStep { waiting, up, failed };

// Starts a connection: resolves the host and connects to its first address.
AgwStep agw_connect(AgwSocket& socket, SteadyTime now);

// Goes on with a connect under way once fd reports ready: up, the next address, or failed.
AgwStep agw_connect_ready(AgwSocket& socket, SteadyTime now);

// A connect under way that took too long: the next address, or failed.
AgwStep agw_connect_timeout(AgwSocket& socket, SteadyTime now);

// Closes the connection; the next attempt is due after the retry interval.
void agw_close(AgwSocket& socket, SteadyTime now);

// Returns when the socket needs the loop without fd waking it (a time-out, a retry).
std::optional<SteadyTime> agw_wake_time(const AgwSocket& socket);

}  // namespace zephyx::sim
