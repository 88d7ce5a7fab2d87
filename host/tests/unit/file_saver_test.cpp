// Where the file saver puts a file: a fresh name in the folder, never an
// existing file replaced, readable by the user only when private.
#include "file_saver.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class ReserveDownloadFile : public testing::Test {
 protected:
  void SetUp() override {
    m_folder =
        fs::temp_directory_path() / ("quorvel-downloads-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  static int mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return static_cast<int>(info.st_mode & 0777);
  }

  fs::path m_folder;
};

TEST_F(ReserveDownloadFile, NumbersTheNameWhenItIsTakenAndLeavesTheOldFileAlone) {
  fs::create_directories(m_folder);
  std::ofstream(m_folder / "nome.pdf") << "antigo";

  const auto second = quorvel::reserve_download_file(m_folder, "nome.pdf", 0644);
  ASSERT_TRUE(second.ok()) << second.error().message;
  EXPECT_EQ(fs::path(*second), m_folder / "nome (2).pdf");
  const auto third = quorvel::reserve_download_file(m_folder, "nome.pdf", 0644);
  ASSERT_TRUE(third.ok()) << third.error().message;
  EXPECT_EQ(fs::path(*third), m_folder / "nome (3).pdf");

  std::ifstream old(m_folder / "nome.pdf");
  std::string text;
  old >> text;
  EXPECT_EQ(text, "antigo");
}

TEST_F(ReserveDownloadFile, APrivateFileIsTheUsersOnly) {
  const mode_t previous = umask(0);  // so the shared mode shows as asked
  const auto made = quorvel::reserve_download_file(m_folder, "arquivo.zip", 0600);
  const auto shared = quorvel::reserve_download_file(m_folder, "mapa.svg", 0644);
  umask(previous);
  ASSERT_TRUE(made.ok()) << made.error().message;
  ASSERT_TRUE(shared.ok()) << shared.error().message;
  EXPECT_EQ(mode_of(*made), 0600);
  EXPECT_EQ(mode_of(*shared), 0644);
}

TEST_F(ReserveDownloadFile, ASymlinkInTheWayIsNotFollowed) {
  fs::create_directories(m_folder);
  const fs::path target = m_folder / "elsewhere.txt";
  fs::create_symlink(target, m_folder / "nome.txt");
  const auto made = quorvel::reserve_download_file(m_folder, "nome.txt", 0600);
  ASSERT_TRUE(made.ok()) << made.error().message;
  EXPECT_EQ(fs::path(*made), m_folder / "nome (2).txt");
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(ReserveDownloadFile, FailsClearlyWhenTheFolderCannotBeMade) {
  fs::create_directories(m_folder);
  std::ofstream(m_folder / "file") << "x";
  const auto made = quorvel::reserve_download_file(m_folder / "file" / "sub", "a.pdf", 0600);
  ASSERT_FALSE(made.ok());
  EXPECT_NE(made.error().message.find("Could not create"), std::string::npos);
}

}  // namespace
