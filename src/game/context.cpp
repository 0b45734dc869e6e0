// SPDX-License-Identifier: MIT
// context.cpp - formatting into the scratch arena of the execution context, and the module's own
// context for a host that exports none.
#include "context.h"

#include <cstdio>

namespace {

// The module's own logger: the text alone, one line on standard error.
void stderr_log(void*, LogLevel, uint32_t, const char* text, const LogSite&) {
    fprintf(stderr, "%s\n", text);
}

thread_local std::pmr::monotonic_buffer_resource t_module_scratch{std::pmr::new_delete_resource()};

Context make_module_context() {
    Context ctx{};
    ctx.general = std::pmr::new_delete_resource();
    ctx.scratch = &t_module_scratch;
    ctx.logger = Logger{stderr_log, nullptr, LogLevel::DEBUG, 0};
    ctx.random.seed(42);
    ctx.files = nullptr;
    return ctx;
}

} // namespace

Context& module_default_context() {
    thread_local Context t_module_context = make_module_context();
    return t_module_context;
}

char* scratch_format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) length = 0;
    size_t size = static_cast<size_t>(length) + 1;
    char* text = static_cast<char*>(scratch_allocator()->allocate(size, 1));
    vsnprintf(text, size, format, args);
    va_end(args);
    return text;
}
