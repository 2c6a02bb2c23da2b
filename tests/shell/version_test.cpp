// The curve fitter's version: one constant, which the manual page and the build agree with.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "shell/curvada_version.h"

namespace {

TEST(CurvadaVersion, TheManualPageAndTheBuildCarryTheSameVersion) {
  std::ifstream page(std::string(SOURCE_DIR) + "/data/man/curvada.1");
  std::string first;
  ASSERT_TRUE(std::getline(page, first));
  EXPECT_NE(first.find(std::string("\"curvada ") + kCurvadaVersion + "\""), std::string::npos)
      << first;
  std::ifstream cache(std::string(BUILD_DIR) + "/CMakeCache.txt");
  std::string line, project_version;
  while (std::getline(cache, line)) {
    if (line.starts_with("CMAKE_PROJECT_VERSION:"))
      project_version = line.substr(line.find('=') + 1);
  }
  EXPECT_EQ(project_version, kCurvadaVersion);
}

}  // namespace
