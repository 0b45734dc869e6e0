// SPDX-License-Identifier: MIT
// Restarting runs from the menu over and over: every run reloads the art, font and sounds, and
// the process's memory must stay flat.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "game_state.h"
#include "test_host.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_ASAN = true;
#else
constexpr bool UNDER_ASAN = false;
#endif

// Resident set size in KiB.
long resident_kib() {
    long pages_total = 0, pages_resident = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (f == nullptr) return -1;
    if (fscanf(f, "%ld %ld", &pages_total, &pages_resident) != 2) pages_resident = -1;
    fclose(f);
    return pages_resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void restart_once() {
    host_tap(KEY_ENTER);
    ASSERT_EQ(g->screen, Screen::PLAYING);
    host_tap(KEY_ESCAPE);
    ASSERT_EQ(g->screen, Screen::MAIN_MENU);
}

TEST(Restarts, MemoryStaysFlatAcrossAThousandRuns) {
    host_open(host_default_dir());
    SetWindowSize(320, 180);
    // Let allocator pools and caches settle first.
    for (int i = 0; i < 100; ++i)
        restart_once();
    long before = resident_kib();
    int runs = UNDER_ASAN ? 100 : 1000;
    for (int i = 0; i < runs; ++i)
        restart_once();
    long after = resident_kib();
    printf("resident memory: %ld KiB after 100 runs, %ld KiB after %d more (%+ld KiB)\n", before,
           after, runs, after - before);
    // One leaked set of assets is over a megabyte; a thousand would be gigabytes.
    if (!UNDER_ASAN) {
        EXPECT_LT(after - before, 4096) << "resident memory grew";
    }
    host_close();
}

} // namespace
