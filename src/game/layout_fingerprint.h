// SPDX-License-Identifier: MIT
// layout_fingerprint.h - a fingerprint of a record's layout: its size and alignment and every
// field's offset and size (for a growable array also its element's size), hashed, so that two
// builds agree on it only when a record of one can be read by the other. A field that fits into
// the record's tail padding leaves the size alone but still changes the fingerprint.
//
// The fields come from a list, X(name) per field. The list cannot fall behind the record:
// LAYOUT_EVERY_FIELD_LISTED binds every listed name in one structured binding, which the compiler
// refuses unless the list names each field of the record once ("N names provided ... decomposes
// into M elements": a field is missing from the list; "redeclaration": one is listed twice).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <type_traits>
#include <vector>

namespace layout {

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

// FNV-1a over the eight bytes of `value`.
constexpr uint64_t mix(uint64_t hash, uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= FNV_PRIME;
    }
    return hash;
}

// What a field's own size does not show: the element size of a growable array.
template <typename T> struct Detail { static constexpr uint64_t value = 0; };
template <typename E> struct Detail<std::vector<E, std::pmr::polymorphic_allocator<E>>> {
    static constexpr uint64_t value = sizeof(E);
};

} // namespace layout

// The fingerprint of `Type` from the list `FIELDS` (a macro taking X), as a constant expression.
// Use it to initialise a constant, not inside another macro's arguments, where Clang does not
// see the pragma below. offsetof on a record that is not standard-layout (it holds growable
// arrays) is what GCC and Clang both give; their warning about it is silenced here only.
#define LAYOUT_FIELD_(name)                                                                        \
    h = layout::mix(h, offsetof(LayoutRecord, name));                                              \
    h = layout::mix(h, sizeof(LayoutRecord::name));                                                \
    h = layout::mix(h, layout::Detail<std::remove_cv_t<decltype(LayoutRecord::name)>>::value);
#define LAYOUT_FINGERPRINT(Type, FIELDS)                                                           \
    [] {                                                                                           \
        using LayoutRecord = Type;                                                                 \
        uint64_t h = layout::FNV_OFFSET;                                                           \
        h = layout::mix(h, sizeof(LayoutRecord));                                                  \
        h = layout::mix(h, alignof(LayoutRecord));                                                 \
        _Pragma("GCC diagnostic push");                                                            \
        _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"");                                  \
        FIELDS(LAYOUT_FIELD_)                                                                      \
        _Pragma("GCC diagnostic pop");                                                             \
        return h;                                                                                  \
    }()

// The compile-time check that `FIELDS` names every field of `Type`, each once.
#define LAYOUT_BINDING_(name) , name##_field
#define LAYOUT_DROP_FIRST_(first, ...) __VA_ARGS__
#define LAYOUT_DROP_FIRST(...) LAYOUT_DROP_FIRST_(__VA_ARGS__)
#define LAYOUT_EVERY_FIELD_LISTED(Type, FIELDS)                                                    \
    [[maybe_unused]] inline void layout_every_field_listed_##Type(Type& record) {                  \
        [[maybe_unused]] auto& [LAYOUT_DROP_FIRST(FIELDS(LAYOUT_BINDING_))] = record;              \
    }
