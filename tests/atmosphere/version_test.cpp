// The calculator's version: one constant, which the manual page agrees with.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "atmosphere/baromix_version.h"

namespace {

TEST(BaromixVersion, TheManualPageCarriesTheSameVersion) {
  std::ifstream page(std::string(SOURCE_DIR) + "/data/man/baromix.1");
  std::string first;
  ASSERT_TRUE(std::getline(page, first));
  EXPECT_NE(first.find(std::string("\"baromix ") + kBaromixVersion + "\""), std::string::npos)
      << first;
}

}  // namespace
