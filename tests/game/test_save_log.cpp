// SPDX-License-Identifier: MIT
// The save's log: after any mix of steps, undos, redos and restarts, what the autosave leaves on
// disk (a snapshot, then a record per changed frame, folded into a new snapshot every so many
// records) loads back byte for byte as the run in memory, history and random source included;
// a torn or damaged record costs only the records from it on, never the run.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "autosave.h"
#include "context.h"
#include "game_state.h"
#include "level.h"
#include "run_history.h"
#include "save_file.h"
#include "save_log_fixture.h"
#include "solution_steps.h"

namespace {

namespace fs = std::filesystem;
using namespace save_log_fixture;

const std::vector<SolutionStep>& solution() {
    static const std::vector<SolutionStep> steps = read_solution_steps();
    return steps;
}

// The shipped level, fresh, as the loader checks a save against. The build reseeds the random
// source, which belongs to the run being played: it is put back.
const GameMemory& fresh_level() {
    static const GameMemory level = [] {
        GameMemory* outer = g;
        const std::mt19937_64 random = context().random;
        GameMemory record{};
        g = &record;
        level_build_builtin();
        g = outer;
        context().random = random;
        return record;
    }();
    return level;
}

// A run of the shipped level on the playing screen, in g, taking the solution's steps in order.
struct Play {
    GameMemory record{};
    size_t next = 0; // the solution's next step

    void start() {
        g = &record;
        level_build_builtin();
        history_reset();
        g->screen = Screen::PLAYING;
    }
    // One change as the keys make it: 'S' the solution's next step, 'U' undo, 'R' redo,
    // 'X' restart.
    void change(char op) {
        if (op == 'S') {
            const SolutionStep& s = solution().at(next++);
            const Direction before = g->facing;
            g->facing = s.facing;
            history_take_step(s.step, before);
        } else if (op == 'U') {
            history_undo();
        } else if (op == 'R') {
            history_redo();
        } else if (op == 'X') {
            history_restart();
        }
    }
};

struct Loaded {
    bool ok = false;
    std::string run; // the loaded run as a snapshot alone
    SaveLogInfo log;
    const char* why = nullptr;
};

Loaded load(const std::string& bytes) {
    Loaded out;
    SavedRun run = saved_run_empty();
    out.ok = save_decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                         fresh_level(), run, &out.why, &out.log);
    if (out.ok) {
        std::pmr::vector<uint8_t> again;
        save_encode_run(run, again);
        out.run.assign(again.begin(), again.end());
    }
    return out;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The autosave at work in a folder of its own, on the run in g.
class SaveLogOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vorrel_log_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        old_dir_ = fs::current_path();
        fs::current_path(dir_);
        play_.start();
        g->autosave.checked = true;
        g->autosave.enabled = true;
        frame(); // the first save: the snapshot of the fresh run
    }
    void TearDown() override {
        autosave_shutdown();
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
    }
    // The end of a frame in which the run changed, and the writer done with it.
    void frame() {
        autosave_note_change();
        autosave_frame_end();
        autosave_wait();
    }
    // run.sav loads back as the run in memory, byte for byte.
    Loaded expect_saved_as_played(const std::string& where) {
        const Loaded loaded = load(read_file("run.sav"));
        EXPECT_TRUE(loaded.ok) << where << ": " << loaded.why;
        EXPECT_EQ(loaded.log.dropped_bytes, 0u) << where << ": " << loaded.log.why;
        EXPECT_TRUE(loaded.run == snapshot_of_record()) << where << ": not the run in memory";
        return loaded;
    }

    Play play_;
    fs::path dir_;
    fs::path old_dir_;
};

struct LogCase {
    const char* name;
    const char* frames; // changes (see Play::change), frames ended by '|'
};

void PrintTo(const LogCase& c, std::ostream* os) {
    *os << c.name;
}

const LogCase LOG_CASES[] = {
    {"a step a frame", "S|S|S|S|S|S|S|S"},
    {"many steps a frame, eggs broken on the way",
     "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS|SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS|"
     "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS|U|U|R"},
    {"undo and redo a frame each", "SSSSS|U|U|R|U|R|R"},
    {"a step after undo drops what could be redone", "SSSSS|U|U|U|S|S|U"},
    {"undo and a new step in one frame", "SSSSS|US|UUS|S|URS"},
    {"restart, its undo and its redo", "SSSSSSSS|X|U|R|U|S|X|S"},
    {"undo back to the start and forward again", "SSS|UUU|RRR|UUU|U|S"},
    {"every kind of change in one frame", "SSUSRXUSSUUR"},
};

class SaveLogRoundTrip : public SaveLogOnDisk, public ::testing::WithParamInterface<LogCase> {};

// After every frame the file holds the run in memory; the frames after the first snapshot went
// out as records, not as new snapshots.
TEST_P(SaveLogRoundTrip, EveryFrameLoadsBackAsTheRunInMemory) {
    int frames = 0;
    uint32_t records = 0;
    for (const char* op = GetParam().frames;; ++op) {
        if (*op == '|' || *op == '\0') {
            frame();
            ++frames;
            records = expect_saved_as_played("frame " + std::to_string(frames)).log.records;
            if (*op == '\0') break;
            continue;
        }
        play_.change(*op);
        autosave_note_change();
    }
    EXPECT_EQ(records, static_cast<uint32_t>(frames)) << "a record per frame after the snapshot";
}

INSTANTIATE_TEST_SUITE_P(Frames, SaveLogRoundTrip, ::testing::ValuesIn(LOG_CASES),
                         [](const auto& p) {
                             std::string name = p.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The case the table calls eggs broken does break eggs, so records carry the random source.
TEST(SaveLogCases, TheEggCaseBreaksEggs) {
    Play play;
    play.start();
    for (int i = 0; i < 120; ++i)
        play.change('S');
    EXPECT_GT(g->eggs_destroyed, 0);
}

// The log is folded into a snapshot exactly at the record that fills it, and grows again after.
TEST_F(SaveLogOnDisk, TheLogIsFoldedIntoASnapshotWhenFull) {
    for (uint32_t i = 0; i + 2 < SAVE_RECORDS_PER_COMPACTION; ++i) {
        play_.change(i % 3 == 2 ? 'U' : 'S');
        autosave_note_change();
        autosave_frame_end();
    }
    autosave_wait();
    EXPECT_EQ(expect_saved_as_played("before").log.records, SAVE_RECORDS_PER_COMPACTION - 2);
    const uint32_t expected[] = {SAVE_RECORDS_PER_COMPACTION - 1, 0, 1};
    for (uint32_t records : expected) {
        play_.change('S');
        frame();
        EXPECT_EQ(expect_saved_as_played("at " + std::to_string(records)).log.records, records);
    }
}

// The program ends: the log is folded into a snapshot, which is the run in memory.
TEST_F(SaveLogOnDisk, EndingTheProgramLeavesASnapshotAlone) {
    for (char op : std::string("SSSUS")) {
        play_.change(op);
        frame();
    }
    ASSERT_GT(expect_saved_as_played("before").log.records, 0u);
    const std::string run = snapshot_of_record();
    autosave_shutdown();
    EXPECT_TRUE(read_file("run.sav") == run);
}

// A save built in memory: a snapshot ten steps in, then a record per change.
LoggedSave make_logged_save() {
    Play play;
    play.start();
    for (int i = 0; i < 10; ++i)
        play.change('S');
    LoggedSave s;
    logged_save_start(s);
    for (char op : std::string("SSUSXUS")) {
        play.change(op);
        logged_save_record(s);
    }
    return s;
}

void put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = static_cast<char>(v >> (8 * i));
}

// The record that ends at s.ends[i] given a new payload's first word, its checksum made to match.
void rewrite_record(std::string& b, const LoggedSave& s, size_t i, uint32_t first_word) {
    const size_t at = s.ends[i - 1];
    put32(b, at + SAVE_RECORD_HEADER_SIZE, first_word);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t k = at + SAVE_RECORD_HEADER_SIZE; k < s.ends[i]; ++k) {
        crc ^= static_cast<uint8_t>(b[k]);
        for (int n = 0; n < 8; ++n)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put32(b, at + 4, ~crc);
}

struct LogDamage {
    const char* name;
    std::function<void(std::string&, const LoggedSave&)> apply;
    int loads_as;        // the part the save loads as: -1 the last one, else its index
    bool damaged_inside; // a damaged record with more after it
};

void PrintTo(const LogDamage& d, std::ostream* os) {
    *os << d.name;
}

size_t last(const LoggedSave& s) {
    return s.ends.size() - 1;
}

const LogDamage LOG_DAMAGES[] = {
    {"none", [](std::string&, const LoggedSave&) {}, -1, false},
    {"the last record torn in its payload",
     [](std::string& b, const LoggedSave& s) { b.resize(s.ends[last(s)] - 1); }, 6, false},
    {"the last record torn in its header",
     [](std::string& b, const LoggedSave& s) { b.resize(s.ends[last(s) - 1] + 3); }, 6, false},
    {"the last record's checksum wrong",
     [](std::string& b, const LoggedSave& s) { b[s.ends[last(s)] - 2] ^= 0x10; }, 6, false},
    {"zeros after the last record, as a power cut can leave",
     [](std::string& b, const LoggedSave&) { b.append(64, '\0'); }, -1, false},
    {"a middle record's checksum wrong",
     [](std::string& b, const LoggedSave& s) { b[s.ends[3] - 1] ^= 0x01; }, 2, true},
    {"a middle record's length wrong",
     [](std::string& b, const LoggedSave& s) { put32(b, s.ends[3], 5); }, 3, true},
    {"a middle record that keeps entries the run never had",
     [](std::string& b, const LoggedSave& s) { rewrite_record(b, s, 4, 100000); }, 3, true},
};

class SaveLogDamage : public ::testing::TestWithParam<LogDamage> {};

// The run as of the last good record, and the damage reported as the loader found it.
TEST_P(SaveLogDamage, LoadsAsTheLastGoodRecord) {
    const LoggedSave s = make_logged_save();
    ASSERT_EQ(last(s), 7u);
    std::string bytes = s.bytes;
    GetParam().apply(bytes, s);
    const Loaded loaded = load(bytes);
    ASSERT_TRUE(loaded.ok) << loaded.why;
    const size_t part =
        GetParam().loads_as < 0 ? last(s) : static_cast<size_t>(GetParam().loads_as);
    EXPECT_TRUE(loaded.run == s.runs[part]) << "not the run as of part " << part;
    EXPECT_EQ(loaded.log.records, part);
    EXPECT_EQ(loaded.log.dropped_bytes, bytes.size() - s.ends[part]);
    EXPECT_EQ(loaded.log.damaged_inside, GetParam().damaged_inside);
}

INSTANTIATE_TEST_SUITE_P(Table, SaveLogDamage, ::testing::ValuesIn(LOG_DAMAGES), [](const auto& p) {
    std::string name = p.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// The parts of the table's save differ from each other, so loading as one of them means it.
TEST(SaveLogDamageTable, EveryRecordChangesTheRun) {
    const LoggedSave s = make_logged_save();
    for (size_t i = 1; i < s.runs.size(); ++i)
        EXPECT_FALSE(s.runs[i] == s.runs[i - 1]) << "record " << i;
}

// A crash can cut the file anywhere in the log: it always loads, as the last whole record.
TEST(SaveLogDamageTable, EveryCutOfTheLogLoadsAsTheLastWholeRecord) {
    const LoggedSave s = make_logged_save();
    size_t part = 0;
    for (size_t length = s.ends[0]; length <= s.bytes.size(); ++length) {
        while (part + 1 < s.ends.size() && s.ends[part + 1] <= length)
            ++part;
        const Loaded loaded = load(s.bytes.substr(0, length));
        ASSERT_TRUE(loaded.ok) << length << ": " << loaded.why;
        ASSERT_TRUE(loaded.run == s.runs[part]) << "cut at " << length;
        ASSERT_FALSE(loaded.log.damaged_inside) << length;
    }
}

// Records without the snapshot they change are no save; an old save without a log still loads,
// and one that has a log after it is not an old save.
TEST(SaveLogDamageTable, ALogNeedsItsSnapshotAndAnOldSaveHasNone) {
    const LoggedSave s = make_logged_save();
    EXPECT_FALSE(load(s.bytes.substr(s.ends[0])).ok) << "the log alone";

    std::string old = s.runs.back();
    put32(old, 8, SAVE_VERSION_WITHOUT_LOG);
    const Loaded loaded = load(old);
    ASSERT_TRUE(loaded.ok) << loaded.why;
    EXPECT_TRUE(loaded.run == s.runs.back());

    std::string old_with_log = s.bytes;
    put32(old_with_log, 8, SAVE_VERSION_WITHOUT_LOG);
    EXPECT_FALSE(load(old_with_log).ok);
}

} // namespace
