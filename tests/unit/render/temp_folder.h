#pragma once
// A fresh folder for each test that reads real files, removed when the test ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace render_test {

class TempFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("quillory-" + std::string(test->test_suite_name()) + "-" +
                std::to_string(std::random_device{}()) + "-" + test->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes the bytes exactly to a file of the folder and returns its path.
    std::string write(const std::string& name, std::string_view bytes) {
        const std::filesystem::path p = dir_ / name;
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return p.string();
    }

    std::filesystem::path dir_;
};

}  // namespace render_test
