#pragma once
#include <stdexcept>
#include <string>

namespace zephyx {

// A failing operation: carries the fault number of the error-log table.
struct Fault : std::runtime_error {
    int number;
    explicit Fault(int n, const std::string& what = "") : std::runtime_error(what), number(n) {}
};

// What a fault number means, in a few words ("file not found").
std::string fault_text(int number);

}  // namespace zephyx
