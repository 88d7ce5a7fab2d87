// The root side of a Debian package update, run directly: real packages
// built here with dpkg-deb, signed here with the real minisign tool, checked
// against a test release key, with stand-ins for the installed-version query
// and for apt-get. Whatever its caller hands over, only a signed, newer
// quorvel package read from a regular file is ever installed.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "minisign_cli.hpp"
#include "release_description.hpp"
#include "verified_install.hpp"

namespace {

namespace fs = std::filesystem;
using quorvel_test::read_text_file;
using quorvel_test::run_tool;
using quorvel_test::write_text_file;

const std::string kDebTarget = quorvel::update_target(quorvel::PackageFormat::kDeb);
const std::string kProgramTarget = quorvel::update_target(quorvel::PackageFormat::kProgram);

class InstallUpdate : public testing::Test {
 protected:
  void SetUp() override {
    char* dir = g_dir_make_tmp("quorvel-install-update-XXXXXX", nullptr);
    m_root = dir;
    g_free(dir);
    m_keys.emplace(m_root / "keys");
    m_keys->generate("release");
    m_keys->generate("other");
    fs::create_directories(m_root / "scratch");
  }
  void TearDown() override { fs::remove_all(m_root); }

  // A real Debian package with this control file; its path.
  fs::path build_deb(const std::string& name, const std::string& package,
                     const std::string& version) const {
    const fs::path tree = m_root / ("tree-" + name);
    fs::create_directories(tree / "DEBIAN");
    write_text_file(tree / "DEBIAN" / "control",
                    "Package: " + package + "\nVersion: " + version +
                        "\nArchitecture: all\nMaintainer: Test <test@example.org>\n"
                        "Description: test package\n");
    const fs::path deb = m_root / (name + ".deb");
    run_tool({"dpkg-deb", "--root-owner-group", "--build", tree.string(), deb.string()});
    return deb;
  }
  std::string sign(const fs::path& file, const std::string& comment,
                   const std::string& key = "release") const {
    return quorvel_test::base64_of(m_keys->sign(key, file, comment));
  }

  quorvel::UpdateInstallTools tools() {
    auto key = quorvel::parse_minisign_public_key(m_keys->public_key_file("release"));
    EXPECT_TRUE(key.ok());
    return {
        .release_key = key ? std::optional(*key) : std::nullopt,
        .installed_version = [this]() -> quorvel::Result<std::string> {
          if (!m_installed_version) return quorvel::Error{"dpkg-query failed"};
          return *m_installed_version;
        },
        .install =
            [this](const std::string& copy) {
              m_install_calls.push_back(copy);
              m_installed_bytes = read_text_file(copy);
              return m_install_succeeds;
            },
        .scratch_folder = (m_root / "scratch").string(),
    };
  }
  quorvel::Result<void> run(const fs::path& package, const std::string& version,
                            const std::string& signature) {
    return quorvel::install_verified_update({package.string(), version, signature}, tools());
  }
  void expect_scratch_empty() const {
    EXPECT_TRUE(fs::is_empty(m_root / "scratch")) << "the private copy was left behind";
  }

  fs::path m_root;
  std::optional<quorvel_test::MinisignKeys> m_keys;
  std::optional<std::string> m_installed_version = "1.0.11";
  bool m_install_succeeds = true;
  std::vector<std::string> m_install_calls;
  std::string m_installed_bytes;
};

TEST_F(InstallUpdate, InstallsTheVerifiedBytesFromAPrivateCopy) {
  const fs::path deb = build_deb("good", "quorvel", "1.0.12");
  const auto installed = run(deb, "1.0.12", sign(deb, "version:1.0.12 target:" + kDebTarget));
  ASSERT_TRUE(installed.ok()) << installed.error().message;
  ASSERT_EQ(m_install_calls.size(), 1U);
  const fs::path copy = m_install_calls.front();
  EXPECT_EQ(copy.parent_path().parent_path(), m_root / "scratch");
  EXPECT_TRUE(m_installed_bytes == read_text_file(deb))
      << "installed bytes differ from the package";
  expect_scratch_empty();
}

// A signed, newer quorvel package or nothing: every other input is refused
// before anything is installed.
TEST_F(InstallUpdate, RefusesWhatTheReleaseDoesNotVouchFor) {
  const std::string deb_comment = "version:1.0.12 target:" + kDebTarget;
  struct Case {
    const char* what;
    std::string package = "quorvel";
    std::string control_version = "1.0.12";
    std::string comment;
    std::string key = "release";
    std::string requested = "1.0.12";
    std::optional<std::string> installed = "1.0.11";
    bool install_succeeds = true;
    std::string reason;  // a part of the error
  };
  const std::vector<Case> cases{
      {.what = "another package, signed",
       .package = "sec-not-quorvel",
       .control_version = "6.6.6",
       .comment = "version:6.6.6 target:" + kDebTarget,
       .requested = "6.6.6",
       .reason = "not quorvel"},
      {.what = "signed with another key",
       .comment = deb_comment,
       .key = "other",
       .reason = "another key"},
      {.what = "signed for the program file",
       .comment = "version:1.0.12 target:" + kProgramTarget,
       .reason = "is for " + kProgramTarget + ", not " + kDebTarget},
      {.what = "signed for another version",
       .comment = "version:1.0.13 target:" + kDebTarget,
       .reason = "1.0.13"},
      {.what = "no version signed",
       .comment = "target:" + kDebTarget,
       .reason = "does not name a version"},
      {.what = "control names another version",
       .control_version = "1.0.9",
       .comment = deb_comment,
       .reason = "control file"},
      {.what = "as old as the installed one",
       .comment = deb_comment,
       .installed = "1.0.12",
       .reason = "not newer"},
      {.what = "older than the installed one",
       .comment = deb_comment,
       .installed = "2.0.0",
       .reason = "not newer"},
      {.what = "installed version unknown",
       .comment = deb_comment,
       .installed = std::nullopt,
       .reason = "installed version"},
      {.what = "the installer fails",
       .comment = deb_comment,
       .install_succeeds = false,
       .reason = "could not be installed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_install_calls.clear();
    m_installed_version = c.installed;
    m_install_succeeds = c.install_succeeds;
    const fs::path deb = build_deb(std::to_string(&c - cases.data()), c.package, c.control_version);
    const auto installed = run(deb, c.requested, sign(deb, c.comment, c.key));
    ASSERT_FALSE(installed.ok());
    EXPECT_NE(installed.error().message.find(c.reason), std::string::npos)
        << installed.error().message;
    EXPECT_EQ(m_install_calls.size(), c.install_succeeds ? 0U : 1U);
    expect_scratch_empty();
  }

  // A signature that does not even parse, and no release key at all.
  m_install_calls.clear();
  m_installed_version = "1.0.11";
  m_install_succeeds = true;
  const fs::path deb = build_deb("unsigned", "quorvel", "1.0.12");
  EXPECT_FALSE(run(deb, "1.0.12", "bm90IGEgc2lnbmF0dXJl").ok());
  auto keyless = tools();
  keyless.release_key.reset();
  EXPECT_FALSE(
      quorvel::install_verified_update({deb.string(), "1.0.12", sign(deb, deb_comment)}, keyless)
          .ok());
  EXPECT_TRUE(m_install_calls.empty());
}

// The path comes from an unprivileged caller: a link anywhere in it, or a
// file that is not a regular one (a FIFO would block a plain open forever),
// is refused before anything is read.
TEST_F(InstallUpdate, ReadsOnlyARegularFileReachedWithoutLinks) {
  const fs::path deb = build_deb("good", "quorvel", "1.0.12");
  const std::string signature = sign(deb, "version:1.0.12 target:" + kDebTarget);
  fs::create_directories(m_root / "real");
  fs::copy_file(deb, m_root / "real" / "quorvel-update.deb");
  fs::create_directory_symlink(m_root / "real", m_root / "linked-folder");
  fs::create_symlink(deb, m_root / "linked.deb");
  ASSERT_EQ(mkfifo((m_root / "fifo.deb").c_str(), 0600), 0);
  fs::create_directories(m_root / "folder.deb");

  for (const std::string& path :
       {(m_root / "linked-folder" / "quorvel-update.deb").string(),
        (m_root / "linked.deb").string(), (m_root / "fifo.deb").string(),
        (m_root / "folder.deb").string(), std::string("/dev/zero"),
        (m_root / "missing.deb").string(), (m_root / "real" / ".." / "good.deb").string(),
        std::string("good.deb")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(quorvel::install_verified_update({path, "1.0.12", signature}, tools()).ok());
  }
  EXPECT_TRUE(m_install_calls.empty());
  // The same package through a plain path is installed.
  EXPECT_TRUE(run(m_root / "real" / "quorvel-update.deb", "1.0.12", signature).ok());
}

// The program as the tests build it (the shipped checks, the test key): a
// caller learns "not installed" and nothing else, whatever the reason.
TEST_F(InstallUpdate, ProgramAnswersEveryRefusalAlike) {
  g_setenv("QUORVEL_TEST_RELEASE_KEY", m_keys->public_key_setting("release").c_str(), TRUE);
  const fs::path deb = build_deb("good", "quorvel", "1.0.12");
  const std::string signature = sign(deb, "version:1.0.12 target:" + kDebTarget);
  const fs::path other = build_deb("other", "sec-not-quorvel", "6.6.6");
  const std::string other_signature = sign(other, "version:6.6.6 target:" + kDebTarget);
  ASSERT_EQ(mkfifo((m_root / "fifo.deb").c_str(), 0600), 0);
  fs::create_directory_symlink(m_root, m_root / "link");

  const std::vector<std::vector<std::string>> refused{
      {deb.string(), "1.0.12", other_signature},
      {other.string(), "6.6.6", other_signature},
      {(m_root / "fifo.deb").string(), "1.0.12", signature},
      {(m_root / "link" / "good.deb").string(), "1.0.12", signature},
      {(m_root / "missing.deb").string(), "1.0.12", signature},
      {"/etc/shadow", "1.0.12", signature},
      {deb.string(), "1.0.12"},
  };
  for (const std::vector<std::string>& args : refused) {
    SCOPED_TRACE(args.front());
    std::vector<std::string> argv{QUORVEL_INSTALL_UPDATE};
    argv.insert(argv.end(), args.begin(), args.end());
    const quorvel_test::SpawnResult result = quorvel_test::spawn(argv);
    ASSERT_TRUE(result.ran) << result.err;
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.err, "quorvel-install-update: the update was not installed\n");
    EXPECT_EQ(result.exit_status, 1);
  }
  const quorvel_test::SpawnResult good =
      quorvel_test::spawn({QUORVEL_INSTALL_UPDATE, deb.string(), "1.0.12", signature});
  EXPECT_TRUE(good.succeeded) << good.err;
  g_unsetenv("QUORVEL_TEST_RELEASE_KEY");
}

// Every update asks for the password again: no kept authorisation.
TEST(InstallUpdatePolicy, AsksForAuthorisationEveryTime) {
  const std::string policy = read_text_file(QUORVEL_INSTALL_UPDATE_POLICY);
  const std::regex allow("<allow_(any|inactive|active)>([^<]*)</allow_");
  int defaults = 0;
  for (auto it = std::sregex_iterator(policy.begin(), policy.end(), allow);
       it != std::sregex_iterator(); ++it) {
    ++defaults;
    EXPECT_EQ((*it)[2].str(), "auth_admin") << "allow_" << (*it)[1].str();
  }
  EXPECT_EQ(defaults, 3);
}

}  // namespace
