/*
 * Reads an environment variable, giving the empty text when unset.
 */
#include "platform/linux/host_environment.h"

#include <cstdlib>

namespace zephyx {

std::string host_environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace zephyx
