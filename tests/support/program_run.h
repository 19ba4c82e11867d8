#pragma once
// The whole program on the in-memory desktop, run as a user runs it: RunProgram with a
// message loop whose idle handler stands in for the user, one step each time the
// program waits; after the last step the user chooses Exit from the menu. The program
// lives in a temporary directory of its own.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/app_values.h"
#include "app/program.h"
#include "common/program_values.h"
#include "common/resource_ids.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_windows.h"
#include "platform/message_words.h"
#include "platform/platform.h"
#include "support/character_sources.h"

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ResetWindows();
        fake::ResetRegistry();
        ResetProgramValues();
        fake::SetCommandLine("perchling.exe");
        fake::SetModuleFilePath((directory_.Text() + "perchling.exe").c_str());
        // Should the loop ever run dry, the fetch ends it instead of spinning.
        fake::SetIdleFetchResult(0);
        fake::SetIdleHandler([this] { return Idle(); });
    }
    void TearDown() override {
        fake::SetIdleHandler(nullptr);
        ResetProgramValues();
        fake::ResetWindows();
        fake::ResetGraphics();
        fake::ResetProcess();
        fake::ResetRegistry();
    }

    bool Idle() {
        ++idleCalls_;
        if (idleCalls_ <= steps_.size()) {
            steps_[idleCalls_ - 1]();
            return true;
        }
        if (idleCalls_ == steps_.size() + 1 && !platform::IsNone(FirstMascot().Window)) {
            platform::PostToWindow(FirstMascot().Window, platform::msg::Command, IDM_EXIT, 0);
            return true;
        }
        return false;
    }
    int32_t Run() { return RunProgram(fake::ProgramModule()); }
    // A later run in the same test: a fresh desktop, as a new process would find it
    // (the window classes of the last run stay registered within one process).
    void PrepareNextRun() {
        fake::ResetWindows();
        fake::SetIdleFetchResult(0);
        fake::SetIdleHandler([this] { return Idle(); });
        idleCalls_ = 0;
    }

    character_sources::TempDirectory directory_;
    std::vector<std::function<void()>> steps_;
    size_t idleCalls_ = 0;
};
