// SPDX-License-Identifier: MIT
// brief_program_run.h - starts the real program headless in a folder, lets it run for a moment and
// asks it to quit, as the window's close button would; for the fault tests.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Runs `program` with SDL's dummy video driver and the given audio driver for 1.5 seconds, checks
// that it was still running then, and that it ends with exit status 0 after a quit request.
inline void run_program_briefly(const std::filesystem::path& program_path,
                                const std::string& audio_driver) {
    std::string program = program_path.string();
    std::string video = "SDL_VIDEODRIVER=dummy";
    std::string audio = "SDL_AUDIODRIVER=" + audio_driver;
    char* argv[] = {program.data(), nullptr};
    char* envp[] = {video.data(), audio.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);

    usleep(1500 * 1000);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program stopped by itself";
    kill(pid, SIGTERM); // SDL turns it into a quit request, as the close button would
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
