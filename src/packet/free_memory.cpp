/*
 * Reads the heap's free bytes, has malloc_trim return unused memory to the system, then reads them
 * again.
 */
#include "packet/free_memory.h"

#include <malloc.h>

#include <algorithm>
#include <limits>

namespace zephyx {

namespace {

std::int32_t free_heap_bytes() {
    const struct mallinfo2 info = mallinfo2();
    // Caps the size_t count so the narrowing cast cannot wrap negative.
    const std::size_t limit = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::min(info.fordblks, limit));
}

}  // namespace

FreeMemory measure_free_memory() {
    FreeMemory figures;
    figures.before_compacting = free_heap_bytes();
    malloc_trim(0);
    figures.after_compacting = free_heap_bytes();
    return figures;
}

}  // namespace zephyx
