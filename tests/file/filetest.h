// Fixture of the file stream tests: each test runs in a fresh temporary directory of its
// own, which is the current directory while it runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file/error.h"
#include "file/file.h"
#include "support/engine_test.h"

class FileTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override {
        std::filesystem::current_path(saved_);
        YFileSetReferencePath(nullptr);
        EngineTest::TearDown();
    }

    // The error stack, most recent first.
    static std::vector<PK_ErrorCode> Errors() {
        PK_ErrorCode codes[YERROR_STACKSIZE];
        int n = YErrorStackCodes(codes, YERROR_STACKSIZE);
        return {codes, codes + n};
    }
    // File bytes as text: the line ends of a text-mode file are "\n" on every platform.
    std::string TextOf(const std::string& name) const {
        std::string bytes = dir_.read(name);
        std::erase(bytes, '\r');
        return bytes;
    }
    static std::string ReadAll(YStream* s) {
        std::string text;
        for (int c; (c = YStreamGetc(s)) >= 0;) text += static_cast<char>(c);
        return text;
    }

    TempDir dir_;
    std::filesystem::path saved_;
};
