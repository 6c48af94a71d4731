// The folder of a replayed target's seeds, set per target by the build.
#include "fuzz_target.h"

namespace zephyx {

const char* const fuzz_seeds_folder = ZEPHYX_FUZZ_SEEDS;

}  // namespace zephyx
