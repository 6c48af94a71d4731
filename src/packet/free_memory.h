#pragma once
#include <cstdint>

namespace zephyx {

// The two free-memory figures of the status reply, in bytes.
struct FreeMemory {
    std::int32_t before_compacting = 0;  // free bytes held inside the heap
    std::int32_t after_compacting = 0;   // the same once unused pages went back to the system
};

// Measures the process's free heap, then returns what it can to the system
// and measures again.
FreeMemory measure_free_memory();

}  // namespace zephyx
