// SPDX-License-Identifier: MIT
// The working directory the program enters, from its own path.
#include <gtest/gtest.h>

#include "program_dir.h"

namespace {

struct DirCase {
    const char* program_path;
    const char* expected;
};

const DirCase DIR_CASES[] = {
    {"runner", "."},
    {"./runner", "."},
    {"/opt/puzzle/runner", "/opt/puzzle"},
    {"/runner", "/"},
    {"//x//y//runner", "/x/y"},
    {"a//b/./c/../runner", "a/b"},
    {"../runner", ".."},
    {"a/../../runner", ".."},
    {"/../runner", "/"},
    {"", "."},
    // Beyond the table: stacked "..", a trailing slash, only dots.
    {"../../x/runner", "../../x"},
    {"a/b/../../../../runner", "../.."},
    {"/a/b/../../../runner", "/"},
    {"dir/", "dir"},
    {"./././runner", "."},
    {"a/./../runner", "."},
};

TEST(ProgramDirectory, CleansTheDirectoryPartLexically) {
    for (const DirCase& c : DIR_CASES) {
        std::pmr::string dir = program_directory(c.program_path, std::pmr::new_delete_resource());
        EXPECT_EQ(dir, c.expected) << "program path '" << c.program_path << "'";
    }
}

} // namespace
