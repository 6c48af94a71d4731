#include "setup/setup.h"

#include "console/output.h"
#include "core/node.h"
#include "core/program_end.h"

namespace zephyx {

void run_setup(Node& node) {
    // The interactive setup is not built yet: say which file is missing.
    print_line(node,
               "zphx.cfg not found: create it in the working directory and run Zephyx again.");
    throw ProgramEnd{1};
}

}  // namespace zephyx
