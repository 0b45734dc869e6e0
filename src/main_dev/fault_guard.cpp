// SPDX-License-Identifier: MIT
// fault_guard.cpp - signal handlers that jump back out of a faulting call, and the watchdog.
#include "fault_guard.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <thread>

namespace {

constexpr int GUARDED_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, WATCHDOG_SIGNAL};
constexpr int SIGNAL_COUNT = sizeof GUARDED_SIGNALS / sizeof GUARDED_SIGNALS[0];
constexpr size_t ALT_STACK_SIZE = 1 << 16;

struct GuardState {
    bool installed;
    pthread_t thread;                        // the guarded thread
    struct sigaction previous[SIGNAL_COUNT]; // the handlers there were before
    sigjmp_buf jump;
    volatile sig_atomic_t armed;        // a guarded call is running
    volatile sig_atomic_t caught;       // the signal that ended it
    void* volatile address;             // its faulting address
    std::atomic<uint64_t> serial;       // numbers the guarded calls
    std::atomic<int64_t> deadline_ns;   // when the current call overruns; 0: no call running
    std::atomic<uint64_t> fired_serial; // the call the watchdog interrupted
    std::atomic<double> watchdog_seconds;
    volatile uint64_t armed_serial;
};

GuardState s_guard{};
alignas(16) char s_alt_stack[ALT_STACK_SIZE]; // for the handlers, so a stack overflow is caught

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int signal_index(int signal) {
    for (int i = 0; i < SIGNAL_COUNT; ++i)
        if (GUARDED_SIGNALS[i] == signal) return i;
    return -1;
}

// Hands a signal that is not ours to the handler that was there before, or to the default.
void pass_on(int signal, siginfo_t* info, void* context) {
    int i = signal_index(signal);
    const struct sigaction& before = s_guard.previous[i];
    if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
        before.sa_sigaction(signal, info, context);
        return;
    }
    if (before.sa_handler == SIG_IGN) return;
    if (before.sa_handler != SIG_DFL && before.sa_handler != nullptr) {
        before.sa_handler(signal);
        return;
    }
    if (signal == WATCHDOG_SIGNAL) return; // a late watchdog signal: nothing to end
    // The default action, once this handler returns (the signal is blocked until then); a
    // hardware fault simply happens again at the same instruction.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    if (signal == SIGABRT || info == nullptr || info->si_code <= 0) raise(signal);
}

void on_signal(int signal, siginfo_t* info, void* context) {
    bool ours = s_guard.armed != 0 && pthread_equal(pthread_self(), s_guard.thread) != 0;
    if (ours && signal == WATCHDOG_SIGNAL)
        ours = s_guard.fired_serial.load() == s_guard.armed_serial;
    if (!ours) {
        pass_on(signal, info, context);
        return;
    }
    s_guard.armed = 0;
    s_guard.caught = signal;
    s_guard.address =
        (signal == SIGSEGV || signal == SIGBUS) && info != nullptr ? info->si_addr : nullptr;
    siglongjmp(s_guard.jump, 1);
}

// Whether a debugger is attached: a call stopped at a breakpoint is not an endless loop.
bool debugger_attached() {
    FILE* status = fopen("/proc/self/status", "r");
    if (status == nullptr) return false;
    char line[256];
    bool traced = false;
    while (fgets(line, sizeof line, status) != nullptr)
        if (strncmp(line, "TracerPid:", 10) == 0) traced = atoi(line + 10) != 0;
    fclose(status);
    return traced;
}

void watchdog_loop() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The serial is read first: a call that starts after it sets a deadline of its own, and
        // the exchange below then fails.
        uint64_t serial = s_guard.serial.load();
        int64_t deadline = s_guard.deadline_ns.load();
        if (deadline == 0 || now_ns() < deadline) continue;
        if (debugger_attached()) continue;
        if (!s_guard.deadline_ns.compare_exchange_strong(deadline, 0)) continue;
        s_guard.fired_serial.store(serial);
        pthread_kill(s_guard.thread, WATCHDOG_SIGNAL);
    }
}

} // namespace

void fault_guard_install(double watchdog_seconds) {
    s_guard.watchdog_seconds.store(watchdog_seconds);
    if (s_guard.installed) return;
    s_guard.installed = true;
    s_guard.thread = pthread_self();
    stack_t stack{};
    stack.ss_sp = s_alt_stack;
    stack.ss_size = ALT_STACK_SIZE;
    sigaltstack(&stack, nullptr);
    for (int i = 0; i < SIGNAL_COUNT; ++i) {
        struct sigaction action {};
        action.sa_sigaction = on_signal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(GUARDED_SIGNALS[i], &action, &s_guard.previous[i]);
    }
    std::thread(watchdog_loop).detach();
}

bool fault_guard_run(const char* what, void (*call)(void*), void* data, Fault* fault) {
    uint64_t serial = s_guard.serial.fetch_add(1) + 1;
    s_guard.armed_serial = serial;
    // The saved signal mask (1) unblocks the caught signal again on the jump back.
    if (sigsetjmp(s_guard.jump, 1) != 0) {
        s_guard.deadline_ns.store(0);
        if (fault != nullptr) *fault = Fault{s_guard.caught, what, s_guard.address};
        return false;
    }
    double limit = s_guard.watchdog_seconds.load();
    s_guard.deadline_ns.store(limit > 0 ? now_ns() + static_cast<int64_t>(limit * 1e9) : 0);
    s_guard.armed = 1;
    call(data);
    s_guard.armed = 0;
    s_guard.deadline_ns.store(0);
    return true;
}

const char* fault_signal_name(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case WATCHDOG_SIGNAL:
        return "watchdog";
    default:
        return "signal";
    }
}

double fault_guard_watchdog_seconds() {
    return s_guard.watchdog_seconds.load();
}
