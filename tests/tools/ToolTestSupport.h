// Helpers for the tool tests: a scratch folder per test and PNG decoding.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Object.h"
#include "engine/render/Image.h"

namespace greybox::testing {

// Returns an empty vector when the file cannot be opened; callers notice through their own checks.
inline std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScratchFolderTest : public ::testing::Test {
protected:
    // The folder name joins the suite and test names, so tests running at the same time do not
    // share one. Removing it first clears what an aborted run left behind.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(::testing::TempDir()) /
               (std::string("greybox_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void writeFile(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((dir_ / name).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file when the method returns.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::filesystem::path dir_;
};

// Decoded picture, or null.
inline engine::RefPtr<engine::Image> decodePng(const std::vector<uint8_t>& bytes) {
    // The returned RefPtr is built before the pool is destroyed, so it holds the image before the
    // pool lets go.
    engine::ScopedAutoreleasePool pool;
    return engine::RefPtr<engine::Image>(
        engine::Image::createWithEncoded(bytes.data(), bytes.size()));
}

}  // namespace greybox::testing
