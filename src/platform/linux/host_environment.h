#pragma once
#include <functional>
#include <string>

namespace zephyx {

// Reads one environment setting by name; the empty text when it is unset.
using Environment = std::function<std::string(const char* name)>;

// The process environment (getenv).
std::string host_environment(const char* name);

}  // namespace zephyx
