#pragma once
#include "platform/fault.h"

namespace zephyx {

struct Node;

// The one fault handler of the running program and its file WX.ERR.

// Records a fault: the bell, a short line in the lower area and a WX.ERR
// record (each at most once a minute for one fault number, on the steady
// clock); the TNC's half-received line dropped; the fault counted and made
// the last error; the data log closed and opened again (created if missing).
// A fault of this work itself is counted and shown, never passed on. The main
// loop then starts its next pass.
void handle_fault(Node& node, const Fault& fault);

}  // namespace zephyx
