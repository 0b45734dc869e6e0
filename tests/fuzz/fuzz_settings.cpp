// SPDX-License-Identifier: MIT
// Fuzz target: the settings file's reader and writer. Whatever the bytes, reading never fails
// and keeps every value in its range; what is written back is plain text that reads back with no
// warning to the very same settings, and writing that again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings.h"

namespace {

std::string written(const Settings& s) {
    char text[4096];
    return std::string(text, settings_format(s, text, sizeof(text)));
}

void check(bool ok) {
    if (!ok) std::abort();
}

void check_ranges(const Settings& s) {
    check(s.master_volume >= 0 && s.master_volume <= 100);
    check(s.effects_volume >= 0 && s.effects_volume <= 100);
    check(s.kept_size >= 0 && s.kept_size <= SETTINGS_KEPT_BYTES);
    check((s.window_width == 0) == (s.window_height == 0));
    check(s.window_width == 0 || (s.window_width >= 64 && s.window_width <= 16384));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SettingsRead first = settings_parse(data, size);
    check_ranges(first.settings);
    const std::string text = written(first.settings);
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        check(c == '\n' || c == '\t' || c == '\r' || (u >= 0x20 && u <= 0x7E));
    }
    const SettingsRead again =
        settings_parse(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    check(again.warnings == 0);
    check_ranges(again.settings);
    check(written(again.settings) == text);
    return 0;
}
