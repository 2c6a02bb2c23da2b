// A link another user planted in a shared sticky folder is never followed by any write: the
// printer's append, Save's three ways, the replacement of output files and device writes. The
// links a user may trust (their own, the folder owner's, any in a folder not shared) are.
// Making a link of another owner takes root; elsewhere the tests say so and skip.
#include "runtime/planted_link.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "dataset/scratch_folder.h"
#include "runtime/printer.h"
#include "runtime/replace_file.h"
#include "runtime/text_files.h"

namespace {

constexpr uid_t kOtherUser = 12345;
const std::string kTargetBytes = "the target's own bytes\n";

// A scratch folder with "shared/" (mode 1777, or as asked) and "elsewhere/target" in it.
class PlantedLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "making a link owned by another user needs root";
    std::filesystem::create_directory("shared");
    std::filesystem::create_directory("elsewhere");
    ASSERT_EQ(chmod("shared", 01777), 0);
    WriteBytes("elsewhere/target", kTargetBytes);
  }
  // "shared/<name>" -> the target, owned by `owner`.
  std::string Plant(const std::string& name, uid_t owner, const std::string& to = "") {
    const std::string link = "shared/" + name;
    const std::string target = to.empty() ? (folder.Path() / "elsewhere/target").string() : to;
    std::filesystem::create_symlink(target, link);
    EXPECT_EQ(lchown(link.c_str(), owner, owner), 0);
    return link;
  }
  ScratchFolder folder;
};

using Write = std::function<Outcome<>(const std::string&)>;

Outcome<> ByReplace(const std::string& path) {
  const ReplaceResult result = ReplaceFile(path, "new\n");
  if (result.ok) return Accepted();
  return Refusal{path, "", result.error};
}

const std::vector<std::pair<const char*, Write>> kWrites = {
    {"printer", [](const std::string& p) { return Printer(p).Print("report\r\n"); }},
    {"append", [](const std::string& p) { return SaveTextFile(p, "x\r\n", SaveMode::kAppend); }},
    {"overwrite",
     [](const std::string& p) { return SaveTextFile(p, "x\r\n", SaveMode::kOverWrite); }},
    {"replace", ByReplace},
    {"device", [](const std::string& p) { return WriteToDevice(p, "x\r\n", true); }},
};

TEST_F(PlantedLinkTest, AnotherUsersLinkInASharedFolderIsRefusedByEveryWrite) {
  for (const auto& [name, write] : kWrites) {
    const std::string link = Plant(std::string("LPT1-") + name, kOtherUser);
    const Outcome<> written = write(link);
    ASSERT_FALSE(written) << name;
    EXPECT_EQ(written.refusal(), (Refusal{link, "", kPlantedLinkReason})) << name;
    EXPECT_EQ(ReadBytes("elsewhere/target"), kTargetBytes) << name;
  }
}

TEST_F(PlantedLinkTest, ADanglingLinkCreatesNothingElsewhere) {
  const std::string link =
      Plant("LPT1.TXT", kOtherUser, (folder.Path() / "elsewhere/new").string());
  EXPECT_FALSE(Printer(link).Print("report\r\n"));
  EXPECT_FALSE(std::filesystem::exists("elsewhere/new"));
}

TEST_F(PlantedLinkTest, ALinkToAnotherUsersLinkIsJudgedAtEveryStep) {
  const std::string inner = Plant("inner", kOtherUser);
  const std::string outer = Plant("outer", geteuid(), (folder.Path() / inner).string());
  EXPECT_FALSE(RefusePlantedLink(outer));
}

TEST_F(PlantedLinkTest, TrustedLinksAreFollowed) {
  // The running user's own link.
  const std::string own = Plant("own", geteuid());
  EXPECT_TRUE(Printer(own).Print("one\r\n"));
  // A link of the folder's owner.
  std::filesystem::create_directory("owned");
  ASSERT_EQ(chmod("owned", 01777), 0);
  ASSERT_EQ(chown("owned", kOtherUser, kOtherUser), 0);
  std::filesystem::create_symlink(folder.Path() / "elsewhere/target", "owned/link");
  ASSERT_EQ(lchown("owned/link", kOtherUser, kOtherUser), 0);
  EXPECT_TRUE(SaveTextFile("owned/link", "two\r\n", SaveMode::kAppend));
  // Another user's link in a folder that is not sticky, or not writable by all.
  for (const mode_t mode : {0777, 01755}) {
    std::filesystem::create_directory("plain");
    ASSERT_EQ(chmod("plain", mode), 0);
    std::filesystem::create_symlink(folder.Path() / "elsewhere/target", "plain/link");
    ASSERT_EQ(lchown("plain/link", kOtherUser, kOtherUser), 0);
    EXPECT_TRUE(RefusePlantedLink("plain/link")) << std::oct << mode;
    std::filesystem::remove_all("plain");
  }
  EXPECT_EQ(ReadBytes("elsewhere/target"), kTargetBytes + "one\r\ntwo\r\n");
}

TEST_F(PlantedLinkTest, NamesThatAreNoLinksAreAccepted) {
  EXPECT_TRUE(RefusePlantedLink("shared/none"));
  EXPECT_TRUE(RefusePlantedLink("elsewhere/target"));
}

}  // namespace
