// SPDX-License-Identifier: MIT
// The action sounds: the files as made (format, length, level, clean edges), which action plays
// which, that none plays with the setting off, and that they leave the random source alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "action_sounds.h"
#include "context.h"
#include "game_state.h"
#include "test_host.h"

namespace {

uint32_t u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t u16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

struct Made {
    ActionSound sound;
    const char* name;
    double peak_db;      // the level tools/sound/make_action_sounds.py gives it
    double min_s, max_s; // its length
};

// NOTE: the levels are the tool's; the lengths are what the sounds need to say what they say and
// no more: the frequent ones short, the end of a run longest.
const Made MADE[] = {
    {ActionSound::STEP, "step", -18.0, 0.05, 0.15},
    {ActionSound::PUSH, "push", -15.0, 0.1, 0.25},
    {ActionSound::BUMP, "bump", -15.0, 0.05, 0.2},
    {ActionSound::DROP, "drop", -12.0, 0.2, 0.5},
    {ActionSound::FILL, "fill", -12.0, 0.3, 0.8},
    {ActionSound::SMASH, "smash", -12.0, 0.3, 0.8},
    {ActionSound::UNDO, "undo", -15.0, 0.05, 0.2},
    {ActionSound::REDO, "redo", -15.0, 0.05, 0.2},
    {ActionSound::LOST, "lost", -12.0, 0.4, 1.0},
    {ActionSound::RUN_END, "run_end", -12.0, 0.6, 1.2},
};

TEST(ActionSoundFiles, AreCleanMonoSoundsAtTheirLevels) {
    static_assert(sizeof(MADE) / sizeof(MADE[0]) == ACTION_SOUND_COUNT, "every slot is listed");
    for (const Made& m : MADE) {
        SCOPED_TRACE(m.name);
        const BuiltinFile f = action_sound_file(m.sound);
        ASSERT_GT(f.size, 44);
        const unsigned char* b = f.bytes;
        EXPECT_EQ(std::memcmp(b, "RIFF", 4), 0);
        EXPECT_EQ(u32(b + 4), static_cast<uint32_t>(f.size - 8));
        EXPECT_EQ(std::memcmp(b + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(u32(b + 16), 16u);
        EXPECT_EQ(u16(b + 20), 1);      // PCM
        EXPECT_EQ(u16(b + 22), 1);      // one channel
        EXPECT_EQ(u32(b + 24), 44100u); // frames per second
        EXPECT_EQ(u16(b + 34), 16);     // bits per sample
        EXPECT_EQ(std::memcmp(b + 36, "data", 4), 0);
        ASSERT_EQ(44u + u32(b + 40), static_cast<uint32_t>(f.size));

        const auto frames = static_cast<int>(u32(b + 40) / 2);
        const double seconds = frames / 44100.0;
        EXPECT_GE(seconds, m.min_s);
        EXPECT_LE(seconds, m.max_s);
        double peak = 0;
        double sum = 0;
        double squares = 0;
        for (int i = 0; i < frames; ++i) {
            const double v = static_cast<int16_t>(u16(b + 44 + 2 * i)) / 32768.0;
            peak = std::max(peak, std::fabs(v));
            sum += v;
            squares += v * v;
        }
        EXPECT_NEAR(20 * std::log10(peak), m.peak_db, 0.1) << "peak";
        EXPECT_GT(20 * std::log10(std::sqrt(squares / frames)), m.peak_db - 25)
            << "not near silence";
        EXPECT_LT(std::fabs(sum / frames), 0.002) << "no offset from zero";
        // It starts and ends at silence, so it never clicks.
        EXPECT_EQ(static_cast<int16_t>(u16(b + 44)), 0);
        EXPECT_EQ(static_cast<int16_t>(u16(b + 44 + 2 * (frames - 1))), 0);
        Wave wave = LoadWaveFromMemory(".wav", f.bytes, f.size);
        EXPECT_TRUE(IsWaveValid(wave));
        EXPECT_EQ(wave.frameCount, static_cast<unsigned int>(frames));
        UnloadWave(wave);
    }
}

// Crossings of zero per second in the samples [begin, end) of a sound: its pitch, roughly.
double crossing_rate(const BuiltinFile& f, int begin, int end) {
    int crossings = 0;
    for (int i = begin + 1; i < end; ++i) {
        const int16_t a = static_cast<int16_t>(u16(f.bytes + 44 + 2 * (i - 1)));
        const int16_t b = static_cast<int16_t>(u16(f.bytes + 44 + 2 * i));
        crossings += (a < 0) != (b < 0) ? 1 : 0;
    }
    return crossings * 44100.0 / (end - begin);
}

// Undo falls in pitch and redo rises (880 Hz to 440 and back): heard apart, and never swapped.
TEST(ActionSoundFiles, UndoFallsAndRedoRises) {
    for (ActionSound sound : {ActionSound::UNDO, ActionSound::REDO}) {
        const BuiltinFile f = action_sound_file(sound);
        const int frames = static_cast<int>(u32(f.bytes + 40) / 2);
        const double first = crossing_rate(f, 0, frames / 3) / 2;
        const double last = crossing_rate(f, 2 * frames / 3, frames) / 2;
        SCOPED_TRACE(sound == ActionSound::UNDO ? "undo" : "redo");
        if (sound == ActionSound::UNDO) {
            EXPECT_GT(first, 1.3 * last);
        } else {
            EXPECT_GT(last, 1.3 * first);
        }
        EXPECT_GT(std::min(first, last), 350.0);
        EXPECT_LT(std::max(first, last), 1100.0);
    }
}

// A row of cells to the player's right: '.' ground, 'E' a push egg, 'B' a ball, 'H' a hard egg,
// 'X' an egg, 'O' an empty hole, '3' a hole with three eggs, '#' a wall. The player stands
// before it and steps right.
void build_row(const char* row) {
    const IVec2 p = g->player.pos;
    const int n = static_cast<int>(std::strlen(row));
    for (int dx = 1; dx <= n + 1; ++dx) {
        const IVec2 cell{p.x + dx, p.y};
        tile_at(cell) = Tile{TileKind::ROCK, TileHeight::GROUND, TileFeature::NONE};
        for (Entity& e : g->entities) {
            if (e.pos == cell) e = Entity{EntityKind::NONE, {-1, -1}};
        }
    }
    for (int i = 0; i < n; ++i) {
        const IVec2 cell{p.x + 1 + i, p.y};
        switch (row[i]) {
        case 'E':
            g->entities.push_back({EntityKind::PUSH_EGG, cell});
            break;
        case 'B':
            g->entities.push_back({EntityKind::BALL, cell});
            break;
        case 'H':
            g->entities.push_back({EntityKind::HARD_EGG, cell});
            break;
        case 'X':
            g->entities.push_back({EntityKind::EGG, cell});
            break;
        case 'O':
            tile_at(cell).kind = TileKind::NONE;
            break;
        case '3':
            tile_at(cell).kind = TileKind::EGG_3;
            break;
        case '#':
            tile_at(cell).height = TileHeight::WALL;
            break;
        default:
            break;
        }
    }
}

int playing_action_sounds() {
    int playing = 0;
    for (const Sound& s : g->action_sounds)
        playing += IsSoundPlaying(s) ? 1 : 0;
    return playing;
}

void stop_all() {
    for (const Sound& s : g->action_sounds)
        StopSound(s);
    for (const Sound& s : g->sounds)
        StopSound(s);
}

void step_right() {
    host_key_down(KEY_RIGHT);
    host_frame();
    host_key_up(KEY_RIGHT);
    host_frame();
}

class ActionSounds : public ::testing::Test {
  protected:
    void SetUp() override {
        host_open(host_default_dir());
        // NOTE: SDL's dummy audio device plays in real time, so on a busy machine a short sound
        // could end before it is looked at; with no device nothing plays on by itself.
        CloseAudioDevice();
        host_tap(KEY_ENTER);
        ASSERT_EQ(g->screen, Screen::PLAYING);
    }
    void TearDown() override { host_close(); }
};

TEST_F(ActionSounds, EachActionPlaysItsOwnSoundOnlyWithTheSettingOn) {
    struct Case {
        const char* row;
        ActionSound want;
        bool egg_sound; // one of the three egg sounds plays too
    };
    const Case cases[] = {
        {"...", ActionSound::STEP, false}, {"E..", ActionSound::PUSH, false},
        {"#", ActionSound::BUMP, false},   {"EO", ActionSound::DROP, true},
        {"BO", ActionSound::DROP, false},  {"E3", ActionSound::FILL, true},
        {"BH.", ActionSound::SMASH, true}, {"X.", ActionSound::STEP, true},
    };
    for (bool on : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.row) + (on ? " on" : " off"));
            g->settings.action_sounds = on;
            host_tap(KEY_R); // the level afresh, and the player where it starts
            build_row(c.row);
            stop_all();
            const std::mt19937_64 random_before = context().random;
            step_right();
            EXPECT_EQ(playing_action_sounds(), on ? 1 : 0);
            if (on) {
                EXPECT_TRUE(IsSoundPlaying(g->action_sounds[static_cast<int>(c.want)]));
            }
            bool egg = false;
            for (const Sound& s : g->sounds)
                egg = egg || IsSoundPlaying(s);
            EXPECT_EQ(egg, c.egg_sound) << "the egg sounds play as always, setting or not";
            // Exactly the egg sounds' three draws, whatever the setting.
            std::mt19937_64 want = random_before;
            if (c.egg_sound) want.discard(3);
            EXPECT_TRUE(context().random == want);
        }
    }
}

TEST_F(ActionSounds, UndoRedoALostRunAndTheEndOfTheRunAreHeard) {
    g->settings.action_sounds = true;
    build_row("EO");
    g->eggs_total = g->eggs_destroyed + 1; // the egg about to fall is the last
    stop_all();
    step_right();
    EXPECT_TRUE(IsSoundPlaying(g->action_sounds[static_cast<int>(ActionSound::RUN_END)]));
    EXPECT_TRUE(IsSoundPlaying(g->action_sounds[static_cast<int>(ActionSound::DROP)]));
    // Taken back before the end screen.
    g->eggs_total += 1;
    stop_all();
    host_tap(KEY_Z);
    EXPECT_TRUE(IsSoundPlaying(g->action_sounds[static_cast<int>(ActionSound::UNDO)]));
    stop_all();
    host_tap(KEY_Y);
    EXPECT_TRUE(IsSoundPlaying(g->action_sounds[static_cast<int>(ActionSound::REDO)]));
    // The lost-run verdict is heard once, when it comes.
    stop_all();
    g->lost = LostTrap::NO_BALL;
    host_frame();
    EXPECT_TRUE(IsSoundPlaying(g->action_sounds[static_cast<int>(ActionSound::LOST)]));
    stop_all();
    host_frame();
    EXPECT_FALSE(IsSoundPlaying(g->action_sounds[static_cast<int>(ActionSound::LOST)]));
}

} // namespace
