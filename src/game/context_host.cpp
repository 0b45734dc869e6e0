// SPDX-License-Identifier: MIT
// context_host.cpp - the host's side of the execution context: the storage of each thread's
// context and its defaults. Hosts link this; the game module does not, so every copy of the
// module a host loads works on this one context.
#include "context.h"

namespace {

// The scratch arena's own memory comes from the process heap in growing blocks; release()
// hands them back, so a frame's formatting never accumulates.
thread_local std::pmr::monotonic_buffer_resource t_scratch{std::pmr::new_delete_resource()};

Context make_default_context() {
    Context ctx{};
    ctx.general = std::pmr::new_delete_resource();
    ctx.scratch = &t_scratch;
    ctx.logger = Logger{console_logger_proc, nullptr, LogLevel::DEBUG, LOG_OPTS_CONSOLE};
    ctx.random.seed(42);
    return ctx;
}

thread_local Context t_context = make_default_context();

} // namespace

Context* host_context() {
    return &t_context;
}
