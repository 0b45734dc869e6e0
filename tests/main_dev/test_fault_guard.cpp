// SPDX-License-Identifier: MIT
// The fault guard: each kind of fault in a guarded call ends the call, not the process, is named
// by its signal, and leaves the guard ready for the next call; outside a guarded call a fault
// still ends the process as it would without the guard.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "fault_guard.h"

namespace {

// The faults must reach the processor: the sanitizers would report them first.
#define REAL_FAULT __attribute__((no_sanitize("address", "undefined"), noinline))

REAL_FAULT void null_write(void*) {
    volatile int* nowhere = nullptr;
    *nowhere = 7;
}
void call_abort(void*) {
    abort();
}
REAL_FAULT void integer_division(void* data) {
    // The divisor is read at run time: the compiler cannot see the zero.
    // (1 / x would be turned into comparisons.)
    volatile int zero = *static_cast<int*>(data);
    volatile int seven = 7;
    volatile int result = seven / zero;
    (void)result;
}
void trap(void*) {
    __builtin_trap();
}
void bus_error(void*) {
    raise(SIGBUS);
}
void endless(void*) {
    for (;;)
        asm volatile("");
}
// Deeper until the stack runs out; the limit is only there to make the recursion finite to the
// compiler's eye.
REAL_FAULT int stack_depth(int depth) {
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    if (depth > (1 << 30)) return pad[0];
    return stack_depth(depth + 1) + pad[0];
}
void stack_overflow(void*) {
    stack_depth(0);
}

struct FaultCase {
    const char* name;
    void (*call)(void*);
    int signal;
};

const FaultCase FAULT_CASES[] = {
    {"null write", null_write, SIGSEGV},
    {"abort", call_abort, SIGABRT},
    {"integer division by zero", integer_division, SIGFPE},
    {"trap instruction", trap, SIGILL},
    {"bus error", bus_error, SIGBUS},
    {"endless loop", endless, WATCHDOG_SIGNAL}, // (waits for ever under a debugger)
    {"stack overflow", stack_overflow, SIGSEGV},
};

int g_calls = 0;
void counted(void*) {
    ++g_calls;
}

TEST(FaultGuard, EachFaultEndsTheCallWithItsSignalAndTheGuardWorksOn) {
    fault_guard_install(0.3);
    int zero = 0;
    for (const FaultCase& c : FAULT_CASES) {
        SCOPED_TRACE(c.name);
        Fault fault{};
        EXPECT_FALSE(fault_guard_run(c.name, c.call, &zero, &fault));
        EXPECT_EQ(fault.signal, c.signal) << fault_signal_name(fault.signal);
        EXPECT_STREQ(fault.call, c.name);
        if (c.call == null_write) {
            EXPECT_EQ(fault.address, nullptr);
        }
        // The same kind again: the signal is not left blocked by the jump out of its handler.
        EXPECT_FALSE(fault_guard_run(c.name, c.call, &zero, &fault));
        EXPECT_EQ(fault.signal, c.signal);
        int before = g_calls;
        EXPECT_TRUE(fault_guard_run("counted", counted, nullptr, &fault));
        EXPECT_EQ(g_calls, before + 1);
    }
}

TEST(FaultGuard, TheWatchdogLeavesACallWithinItsLimitAlone) {
    fault_guard_install(0.3);
    Fault fault{};
    // Many short calls in a row, longer together than the limit.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(fault_guard_run(
            "short", [](void*) { usleep(20000); }, nullptr, &fault))
            << "call " << i;
    fault_guard_install(0);
    EXPECT_TRUE(fault_guard_run(
        "long, no watchdog", [](void*) { usleep(500000); }, nullptr, &fault));
}

TEST(FaultGuardDeathTest, OutsideAGuardedCallAFaultStillEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer's own handler was there before: it reports and ends the process.
    EXPECT_DEATH(
        {
            fault_guard_install(0.3);
            // Called through a pointer the compiler cannot see through, so the call is made.
            void (*volatile write)(void*) = null_write;
            write(nullptr);
        },
        "SEGV");
#else
    EXPECT_EXIT(
        {
            fault_guard_install(0.3);
            // Called through a pointer the compiler cannot see through, so the call is made.
            void (*volatile write)(void*) = null_write;
            write(nullptr);
        },
        testing::KilledBySignal(SIGSEGV), "");
#endif
    EXPECT_EXIT(
        {
            fault_guard_install(0.3);
            abort();
        },
        testing::KilledBySignal(SIGABRT), "");
}

} // namespace
