// SPDX-License-Identifier: MIT
// The layout fingerprint: every change a reader of the record would trip over changes it (a
// field in the tail padding, a reorder, a field that grows, an array's element that grows),
// while the same layout under other names keeps it; and the game module's export is the
// game's own.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "game_api.h"
#include "game_memory_fields.h"
#include "layout_fingerprint.h"

namespace {

struct Base {
    int64_t a;
    int32_t b;
    std::pmr::vector<int16_t> items;
};
#define BASE_FIELDS(X) X(a) X(b) X(items)
LAYOUT_EVERY_FIELD_LISTED(Base, BASE_FIELDS)

struct TailPadding {
    int64_t a;
    int32_t b;
    int32_t added; // in the padding after b
    std::pmr::vector<int16_t> items;
};
#define TAIL_PADDING_FIELDS(X) X(a) X(b) X(added) X(items)
LAYOUT_EVERY_FIELD_LISTED(TailPadding, TAIL_PADDING_FIELDS)

struct TailPaddingAtTheEnd {
    int64_t a;
    int32_t b;
    std::pmr::vector<int16_t> items;
    int8_t flag; // after the last field
};
#define TAIL_PADDING_AT_THE_END_FIELDS(X) X(a) X(b) X(items) X(flag)
LAYOUT_EVERY_FIELD_LISTED(TailPaddingAtTheEnd, TAIL_PADDING_AT_THE_END_FIELDS)

struct Reordered {
    int32_t b;
    int64_t a;
    std::pmr::vector<int16_t> items;
};
#define REORDERED_FIELDS(X) X(b) X(a) X(items)
LAYOUT_EVERY_FIELD_LISTED(Reordered, REORDERED_FIELDS)

struct Grown {
    int64_t a;
    int64_t b; // int32_t before; the record's size is the same
    std::pmr::vector<int16_t> items;
};
#define GROWN_FIELDS(X) X(a) X(b) X(items)
LAYOUT_EVERY_FIELD_LISTED(Grown, GROWN_FIELDS)

struct ElementGrown {
    int64_t a;
    int32_t b;
    std::pmr::vector<int32_t> items; // same vector size, larger elements
};
#define ELEMENT_GROWN_FIELDS(X) X(a) X(b) X(items)
LAYOUT_EVERY_FIELD_LISTED(ElementGrown, ELEMENT_GROWN_FIELDS)

struct Renamed {
    int64_t first;
    int32_t second;
    std::pmr::vector<int16_t> list;
};
#define RENAMED_FIELDS(X) X(first) X(second) X(list)
LAYOUT_EVERY_FIELD_LISTED(Renamed, RENAMED_FIELDS)

// A field added after the last one, where a record ending in a 4-byte field has 4 bytes of
// padding: the size stays, as GameMemory's did.
struct EndsShort {
    int64_t a;
    int32_t b;
};
#define ENDS_SHORT_FIELDS(X) X(a) X(b)
LAYOUT_EVERY_FIELD_LISTED(EndsShort, ENDS_SHORT_FIELDS)
struct EndsShortPlusOne {
    int64_t a;
    int32_t b;
    int32_t added;
};
#define ENDS_SHORT_PLUS_ONE_FIELDS(X) X(a) X(b) X(added)
LAYOUT_EVERY_FIELD_LISTED(EndsShortPlusOne, ENDS_SHORT_PLUS_ONE_FIELDS)

constexpr uint64_t BASE = LAYOUT_FINGERPRINT(Base, BASE_FIELDS);
constexpr uint64_t RENAMED = LAYOUT_FINGERPRINT(Renamed, RENAMED_FIELDS);
constexpr uint64_t ENDS_SHORT = LAYOUT_FINGERPRINT(EndsShort, ENDS_SHORT_FIELDS);
constexpr uint64_t ENDS_SHORT_PLUS_ONE =
    LAYOUT_FINGERPRINT(EndsShortPlusOne, ENDS_SHORT_PLUS_ONE_FIELDS);

struct Variant {
    const char* change;
    uint64_t fingerprint;
    bool same_size_as_base;
};

const Variant VARIANTS[] = {
    {"a field in the padding", LAYOUT_FINGERPRINT(TailPadding, TAIL_PADDING_FIELDS),
     sizeof(TailPadding) == sizeof(Base)},
    {"a field at the end", LAYOUT_FINGERPRINT(TailPaddingAtTheEnd, TAIL_PADDING_AT_THE_END_FIELDS),
     sizeof(TailPaddingAtTheEnd) == sizeof(Base)},
    {"two fields swapped", LAYOUT_FINGERPRINT(Reordered, REORDERED_FIELDS),
     sizeof(Reordered) == sizeof(Base)},
    {"a field grown", LAYOUT_FINGERPRINT(Grown, GROWN_FIELDS), sizeof(Grown) == sizeof(Base)},
    {"an array's element grown", LAYOUT_FINGERPRINT(ElementGrown, ELEMENT_GROWN_FIELDS),
     sizeof(ElementGrown) == sizeof(Base)},
};

TEST(LayoutFingerprint, EveryLayoutChangeChangesItEvenAtTheSameSize) {
    for (const Variant& v : VARIANTS) {
        EXPECT_NE(v.fingerprint, BASE) << v.change;
    }
    // The cases that matter most keep the size: the size alone would let them through.
    EXPECT_TRUE(VARIANTS[0].same_size_as_base);
    EXPECT_TRUE(VARIANTS[3].same_size_as_base);
    EXPECT_TRUE(VARIANTS[4].same_size_as_base);
    for (size_t i = 0; i < std::size(VARIANTS); ++i)
        for (size_t j = i + 1; j < std::size(VARIANTS); ++j)
            EXPECT_NE(VARIANTS[i].fingerprint, VARIANTS[j].fingerprint)
                << VARIANTS[i].change << " / " << VARIANTS[j].change;
}

TEST(LayoutFingerprint, AFieldAfterTheLastOneInTheTailPaddingChangesIt) {
    static_assert(sizeof(EndsShort) == sizeof(EndsShortPlusOne));
    EXPECT_NE(ENDS_SHORT, ENDS_SHORT_PLUS_ONE);
}

TEST(LayoutFingerprint, OtherNamesForTheSameLayoutKeepIt) {
    EXPECT_EQ(RENAMED, BASE);
}

TEST(LayoutFingerprint, TheGameModuleExportsTheGamesOwn) {
    void* module = dlopen(GAME_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto exported = reinterpret_cast<uint64_t (*)()>(dlsym(module, "game_layout_fingerprint"));
    ASSERT_NE(exported, nullptr) << "no game_layout_fingerprint in the module";
    EXPECT_EQ(exported(), GAME_MEMORY_FINGERPRINT);
    dlclose(module);
}

} // namespace
