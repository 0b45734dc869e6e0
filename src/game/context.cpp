// context.cpp - the execution context: allocators, scratch arena, logger and random source.
#include "context.h"

#include <cstdio>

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

Context& context() {
    return t_context;
}

std::pmr::memory_resource* general_allocator() {
    return t_context.general;
}

std::pmr::memory_resource* scratch_allocator() {
    return t_context.scratch;
}

void scratch_release() {
    t_context.scratch->release();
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
    char* text = static_cast<char*>(t_context.scratch->allocate(size, 1));
    vsnprintf(text, size, format, args);
    va_end(args);
    return text;
}

void random_seed(uint64_t seed) {
    t_context.random.seed(seed);
}

uint64_t random_u64() {
    return t_context.random();
}

float random_fraction() {
    return static_cast<float>(random_u64() & 0xFFFFFFu) / 16777216.0f;
}
