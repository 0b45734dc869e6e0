// SPDX-License-Identifier: MIT
// fault_guard.h - runs a call into the game module so that a fault in it ends the call instead of
// the process: a segmentation fault, a bus error, an arithmetic or illegal-instruction fault, an
// abort, or a call that has not returned after the watchdog's limit. The signal handlers jump
// back to the guard (sigsetjmp and siglongjmp, the way cr.h protects its calls), and the caller
// decides how to roll back.
//
// Only the thread that installed the guard is guarded. A fault anywhere else, or outside a
// guarded call, goes on to the handler that was there before (the default one: the process
// ends, with a core dump where the system keeps them; or a sanitizer's report).
//
// What a jump out of a call cannot undo: memory the call allocated and locks it held. A call cut
// short inside malloc or inside a lock of the window system can leave those stuck; a fault in
// the game's own code (a bad pointer, a failed assertion, an endless loop of its own) is what the
// guard is for.
#pragma once

#include <csignal>

// A watchdog's interruption, reported as this signal.
constexpr int WATCHDOG_SIGNAL = SIGUSR2;

struct Fault {
    int signal;       // SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, or WATCHDOG_SIGNAL
    const char* call; // what the guarded call was named
    void* address;    // the faulting address for SIGSEGV and SIGBUS, else null
};

// Installs the handlers and an alternate signal stack (so a stack overflow is caught too) for the
// calling thread, and starts the watchdog, which ends a guarded call that has run for longer than
// `watchdog_seconds` (0: no watchdog), unless a debugger is attached then. Once per process;
// later calls only set the limit.
void fault_guard_install(double watchdog_seconds);

// Runs call(data) under the guard. True when it returned; false when a fault ended it, which is
// then described in `fault`. Not re-entrant: a guarded call does not start another.
bool fault_guard_run(const char* what, void (*call)(void*), void* data, Fault* fault);

// "SIGSEGV", "SIGABRT", ..., "watchdog" for WATCHDOG_SIGNAL.
const char* fault_signal_name(int signal);

// The watchdog's limit in seconds now (0: none).
double fault_guard_watchdog_seconds();
