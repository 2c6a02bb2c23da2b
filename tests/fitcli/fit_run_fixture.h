// A folder of the test's own for curvada-fit's input files, and curvada-fit run in-process on
// them: each test starts from an empty folder, gone when it ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fitcli/curvada_fit.h"

class FitRunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("curvada-fit-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes `text` as the folder's file `name`; its path.
  std::string File(const std::string& name, const std::string& text) const {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // curvada-fit with `args`: its exit status, its output in `out` and `err`.
  int Run(const std::vector<std::string>& args) {
    out.clear();
    err.clear();
    return RunCurvadaFit(args, out, err);
  }

  std::filesystem::path dir_;
  std::string out, err;
};
