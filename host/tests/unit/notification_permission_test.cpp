/*
 * Checks how a notification answer is turned from text into a value and how it survives in a file.
 * The parsing test works on strings alone, while the store tests each get a fresh temporary
 * folder, save through one store object and read the result back. Anything that is not a clear
 * answer, a missing file included, counts as not asked yet.
 */
#include "notification_permission.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "notification_permission_store.hpp"

namespace {

using quorvel::NotificationPermission;

TEST(NotificationPermissionText, ParsesStoredValues) {
  struct Case {
    const char* stored;
    NotificationPermission expected;
  };
  // Whitespace around the word is ignored, but case and extra words are not: "GRANTED" and
  // "granted please" fall back to the default instead of granting.
  for (const Case& c : {Case{"granted", NotificationPermission::kGranted},
                        Case{"denied\n", NotificationPermission::kDenied},
                        Case{"  granted \r\n", NotificationPermission::kGranted},
                        Case{"", NotificationPermission::kDefault},
                        Case{"default", NotificationPermission::kDefault},
                        Case{"GRANTED", NotificationPermission::kDefault},
                        Case{"granted please", NotificationPermission::kDefault}}) {
    EXPECT_EQ(quorvel::parse_notification_permission(c.stored), c.expected) << c.stored;
  }
}

class NotificationPermissionStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    char* dir = g_dir_make_tmp("quorvel-permission-XXXXXX", nullptr);
    // A failure here skips the test body, but TearDown() still runs, with an empty path that
    // removes nothing.
    ASSERT_NE(dir, nullptr);
    m_dir = dir;
    g_free(dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::filesystem::path m_dir;
};

TEST_F(NotificationPermissionStoreTest, AbsentFileMeansNotAskedYet) {
  const quorvel::NotificationPermissionStore store((m_dir / "notification-permission").string());
  EXPECT_EQ(store.load(), NotificationPermission::kDefault);
}

TEST_F(NotificationPermissionStoreTest, SavedAnswerIsReadBackAndReplaced) {
  const auto file = m_dir / "notification-permission";
  const quorvel::NotificationPermissionStore store(file.string());
  ASSERT_TRUE(store.save(NotificationPermission::kGranted).ok());
  EXPECT_EQ(store.load(), NotificationPermission::kGranted);
  std::ifstream in(file);
  // The file holds the bare word, without a newline.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "granted");

  ASSERT_TRUE(store.save(NotificationPermission::kDenied).ok());
  // A new store object shows that the answer comes from the file and not from memory. The second
  // word is shorter, so a leftover byte of "granted" would make it unreadable as an answer.
  EXPECT_EQ(quorvel::NotificationPermissionStore(file.string()).load(),
            NotificationPermission::kDenied);
}

// The parent folder does not exist and save() does not create it; the failure has to reach the
// caller with a message.
TEST_F(NotificationPermissionStoreTest, UnwritableFolderIsAnError) {
  const quorvel::NotificationPermissionStore store(
      (m_dir / "missing-folder" / "notification-permission").string());
  const auto saved = store.save(NotificationPermission::kGranted);
  ASSERT_FALSE(saved.ok());
  EXPECT_FALSE(saved.error().message.empty());
}

}  // namespace
