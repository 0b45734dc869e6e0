// SPDX-License-Identifier: MIT
// dev_host_fixture.h - a development host in the test process: the module file in a private
// directory, the window headless with a fixed frame time, log lines caught, input injected.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "backend_testing.h"
#include "context.h"
#include "dev_host.h"
#include "game_state.h"

namespace fs = std::filesystem;

// Catches log lines in a vector of strings.
inline void catch_log_line(void* data, LogLevel, uint32_t, const char* text, const LogSite&) {
    static_cast<std::vector<std::string>*>(data)->push_back(text);
}

class DevHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vorrel_dev_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        module_ = dir_ / "libgame.so";
        fs::copy_file(first_module_, module_);
        saved_logger_ = context().logger;
        context().logger = Logger{catch_log_line, &log_, LogLevel::DEBUG, 0};
        // The art sits beside the shipped program in the build tree.
        ASSERT_EQ(chdir(GAME_BINARY_DIR "/src/main_release"), 0);
        ASSERT_TRUE(dev_host_open(host_, module_.c_str()));
        host_.settle_seconds = 0.05;
        dev_host_start(host_);
        BackendSetFixedFrameTime(1.0f / 60.0f);
    }
    void TearDown() override {
        dev_host_close(host_);
        context().logger = saved_logger_;
        fs::remove_all(dir_);
    }

    GameMemory* record() { return static_cast<GameMemory*>(host_.module.memory()); }

    bool frame() { return dev_host_frame(host_); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    void tap(int key) {
        BackendInjectKey(key, true);
        frame();
        BackendInjectKey(key, false);
        frame();
    }
    void hold(int key, int n) {
        BackendInjectKey(key, true);
        frames(n);
        BackendInjectKey(key, false);
        frame();
    }

    // Overwrites the module file in place, as a build does.
    void replace_module(const char* with) {
        fs::copy_file(with, module_, fs::copy_options::overwrite_existing);
    }

    // Runs frames, in real time, until `done` or three seconds have passed; whether done.
    template <typename Done> bool frames_until(Done done) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    bool logged(const std::string& part) const {
        for (const std::string& line : log_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    const char* first_module_ = GAME_MODULE_FILE; // the module the host starts with
    fs::path dir_;
    fs::path module_;
    DevHost host_{};
    std::vector<std::string> log_;
    Logger saved_logger_{};
};
