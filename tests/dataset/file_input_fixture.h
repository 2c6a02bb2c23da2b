// The FileInput dialog on a screen, in a scratch folder: keys typed, the dialog run to its end.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "dataset/scratch_folder.h"
#include "dialogs/data_file_dialogs.h"
#include "support/screen_test.h"

class FileInputFixture : public ::testing::Test {
 protected:
  ScratchFolder folder;
  ScreenHarness h;
  DataSet data;

  void Input(std::string_view keys) {
    h.Type(keys);
    data.ClearPoints();
    EXPECT_FALSE(h.Play([&] { ReadDataFile(h.console, data); })) << "the dialog ends by itself";
  }
};
