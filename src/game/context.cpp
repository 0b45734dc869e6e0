// SPDX-License-Identifier: MIT
// context.cpp - formatting into the scratch arena of the execution context.
#include "context.h"

#include <cstdio>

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
