// SPDX-License-Identifier: MIT
// Compiled, not run, by a test: a record with a field in its tail padding that its field list
// leaves out must not build; with the field listed (LIST_COMPLETE) it builds.
#include <cstdint>

#include "layout_fingerprint.h"

struct Record {
    int64_t a;
    int32_t b;
    int32_t added; // fits into the padding after b: the size stays 16
};

#ifdef LIST_COMPLETE
#define RECORD_FIELDS(X) X(a) X(b) X(added)
#else
#define RECORD_FIELDS(X) X(a) X(b)
#endif

LAYOUT_EVERY_FIELD_LISTED(Record, RECORD_FIELDS)

static_assert(sizeof(Record) == 16);
constexpr uint64_t RECORD_FINGERPRINT = LAYOUT_FINGERPRINT(Record, RECORD_FIELDS);
