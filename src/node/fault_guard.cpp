/*
 * Keeps faults from ending the main loop: run_guarded catches a piece of work's exceptions and
 * passes them to handle_fault. report_screen_faults turns the screen thread's count of failed
 * refreshes into one Fault, to be thrown inside such guarded work.
 */
#include "node/fault_guard.h"

#include <exception>
#include <new>
#include <string>

#include "core/node.h"
#include "logs/error_log.h"
#include "platform/fault.h"

namespace zephyx {

bool run_guarded(Node& node, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const Fault& fault) {
        handle_fault(node, fault);
    } catch (const std::bad_alloc&) {
        handle_fault(node, Fault(FaultCode::out_of_memory, "out of memory"));
    } catch (const std::exception& error) {
        handle_fault(node, Fault(FaultCode::path_access_error, error.what()));
    }
    return false;
}

void report_screen_faults(Node& node) {
    // exchange takes the count and zeroes it in one step, so refreshes that fail meanwhile count
    // toward the next call.
    const std::int32_t caught = node.screen_faults.exchange(0);
    if (caught > 0)
        throw Fault(FaultCode::device_fault,
                    "screen thread: " + std::to_string(caught) + " failed refreshes");
}

}  // namespace zephyx
