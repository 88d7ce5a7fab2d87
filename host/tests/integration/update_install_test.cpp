// Self-update end to end: a local HTTPS server (its CA made here with
// openssl and trusted only through the updater's settings), releases signed
// here with the real minisign tool, and a stand-in program file that the
// update replaces. Every refused update must leave that file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "../unit/case_name.hpp"
#include "../unit/minisign_cli.hpp"
#include "app_harness.hpp"
#include "release_description.hpp"
#include "updater.hpp"

namespace quorvel_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Real programs for this machine, built beside the test.
const std::string kOldProgram = read_text_file(QUORVEL_OLD_PROGRAM);
const std::string kNewProgram = read_text_file(QUORVEL_NEW_PROGRAM);
// Serves both as the file name in the server's www folder and as the last part of the special
// routes, such as trickle/ and redirect/.
constexpr const char* kPackageName = "quorvel-1.0.12";

// Objects in one source file are initialised from top to bottom, so this has to stay above
// kComment, which is built from it.
const std::string kTarget = quorvel::update_target(quorvel::PackageFormat::kProgram);
// What the release tooling signs into a release's trusted comment.
const std::string kComment = "version:1.0.12 target:" + kTarget;

// Gives each test its own folder, keys, certificates, server process and program file. Below
// m_root, www holds what the server hands out, app holds the program alone, and the certificates
// lie at the top. A test publishes the package first, because the signature that step returns goes
// into the release description published next.
class UpdateServer : public testing::Test {
 protected:
  // The order matters: the server is started with the certificate files that make_certificates
  // writes, and url() gives a usable address only after start_server has set the port.
  void SetUp() override {
    char* root = g_dir_make_tmp("quorvel-update-XXXXXX", nullptr);
    m_root = root;
    g_free(root);
    fs::create_directories(m_root / "www");
    fs::create_directories(m_root / "app");
    make_certificates();
    m_keys.emplace(m_root / "keys");
    m_keys->generate("release");
    // The settings carry the public half of "release" alone, so what this key signs is well formed
    // but comes from a key the updater was not given.
    m_keys->generate("other");
    start_server();

    write_text_file(program(), kOldProgram);
    ASSERT_EQ(chmod(program().c_str(), 0755), 0);
  }

  void TearDown() override {
    // The pid is still 0 if the server did not start, and kill with pid 0 would signal the test's
    // own process group. The child was spawned without automatic reaping, so waitpid has to
    // collect it.
    if (m_server_pid > 0) {
      kill(m_server_pid, SIGTERM);
      waitpid(m_server_pid, nullptr, 0);
    }
    fs::remove_all(m_root);
  }

  fs::path program() const { return m_root / "app" / "quorvel"; }
  // Uses the loopback IP and not a host name, because the server certificate names exactly that
  // IP.
  std::string url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + "/" + path;
  }

  // The package in the server's folder, and its signature file's text.
  std::string publish_package(const std::string& bytes, const std::string& trusted_comment,
                              const std::string& key = "release", bool legacy = false) {
    // Each call overwrites the same file, so one package is on offer at a time. The signature is
    // handed back, not published: it reaches the updater inside the release description, which
    // lets a test change the package and its signature independently.
    const fs::path package = m_root / "www" / kPackageName;
    write_text_file(package, bytes);
    return m_keys->sign(key, package, trusted_comment, legacy);
  }
  void publish_release(const json& description) {
    write_text_file(m_root / "www" / "release.json", description.dump());
  }
  // A release of 1.0.12 for this target, as the release tooling makes it.
  json signed_release(const std::string& signature_text) const {
    // The version here and the version in the signature's trusted comment are set separately, so a
    // test can make them disagree. The signature text has several lines and is base64-encoded to
    // travel as one JSON string.
    return {{"version", "1.0.12"},
            {"notes", "Novidades"},
            {"pub_date", "2025-03-01T12:00:00Z"},
            {"platforms",
             {{kTarget, {{"url", url(kPackageName)}, {"signature", base64_of(signature_text)}}}}}};
  }

  quorvel::UpdaterSettings settings() const {
    quorvel::UpdaterSettings settings;
    settings.endpoint = url("release.json");
    settings.public_key = m_keys->public_key_setting("release");
    settings.current_version = "1.0.11";
    settings.program_path = program().string();
    settings.tls_ca_file = (m_root / "ca.pem").string();
    // Stays below the 20 seconds that check() waits, so a server that does not answer shows up as
    // the updater's own timeout and not as "no answer to the check".
    settings.check_timeout = std::chrono::seconds(10);
    return settings;
  }

  // The updater's answers, waited for on this thread's main loop.
  static quorvel::Result<std::optional<quorvel::FoundUpdate>> check(quorvel::Updater& updater) {
    // The outer optional tells whether the callback has run, the inner one whether a newer release
    // exists. The wait therefore ends on an update, on no update and on an error alike.
    std::optional<quorvel::Result<std::optional<quorvel::FoundUpdate>>> answer;
    updater.check([&](auto found) { answer.emplace(std::move(found)); });
    if (!pump_until([&] { return answer.has_value(); }, 20s)) {
      return quorvel::Error{"no answer to the check"};
    }
    return std::move(*answer);
  }
  static quorvel::Result<void> install(quorvel::Updater& updater, std::int64_t handle) {
    // Waits in the same way as check(). Callers pass the handle that check() returned for this
    // same updater.
    std::optional<quorvel::Result<void>> answer;
    updater.install(handle, [&](quorvel::Result<void> installed) { answer.emplace(installed); });
    if (!pump_until([&] { return answer.has_value(); }, 20s)) {
      return quorvel::Error{"no answer to the install"};
    }
    return std::move(*answer);
  }

  void expect_program_untouched() const {
    // Compared as a whole: the programs are binaries, not worth printing.
    EXPECT_TRUE(read_text_file(program()) == kOldProgram) << "the program file changed";
    // SetUp puts nothing but the program in app, so a count other than one reveals a leftover
    // download or backup even when the program's bytes are right.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root / "app"), fs::directory_iterator()), 1)
        << "something was left beside the program";
  }
  void expect_program_updated() const {
    EXPECT_TRUE(read_text_file(program()) == kNewProgram) << "the program file is not the update";
    // Equal bytes do not make a usable program: the new file must also carry the owner's execute
    // bit, and running it must print the new version.
    struct stat info {};
    ASSERT_EQ(stat(program().c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0U);
    EXPECT_EQ(run_tool({program().string()}), "quorvel 1.0.12\n");
  }

  fs::path m_root;
  // Optional because the key folder lies below m_root, which has a value only once SetUp has run.
  std::optional<MinisignKeys> m_keys;
  // Reported by the server through its port file; 0 until then.
  int m_port = 0;

 private:
  void make_certificates() {
    const auto at = [&](const char* name) { return (m_root / name).string(); };
    // The CA certificate is self-signed (-x509) and marked as allowed to sign others, which TLS
    // verification asks of an issuer. Leaving the key unencrypted (-nodes) keeps openssl from
    // asking for a passphrase.
    run_tool({"openssl",
              "req",
              "-x509",
              "-newkey",
              "ec",
              "-pkeyopt",
              "ec_paramgen_curve:P-256",
              "-nodes",
              "-keyout",
              at("ca.key"),
              "-out",
              at("ca.pem"),
              "-days",
              "2",
              "-subj",
              "/CN=Quorvel update test CA",
              "-addext",
              "basicConstraints=critical,CA:TRUE",
              "-addext",
              "keyUsage=critical,keyCertSign,cRLSign"});
    run_tool({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
              "-keyout", at("server.key"), "-out", at("server.csr"), "-subj", "/CN=127.0.0.1"});
    // For an IP in the URL, TLS clients look for an IP entry in subjectAltName, so the common name
    // in the request is not enough. The signing step below adds these extensions from the file.
    write_text_file(m_root / "server.ext",
                    "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                    "extendedKeyUsage=serverAuth\n");
    run_tool({"openssl", "x509", "-req", "-in", at("server.csr"), "-CA", at("ca.pem"), "-CAkey",
              at("ca.key"), "-CAcreateserial", "-out", at("server.pem"), "-days", "2", "-extfile",
              at("server.ext")});
  }

  void start_server() {
    const fs::path port_file = m_root / "port";
    const std::vector<std::string> args = {"/usr/bin/python3",
                                           QUORVEL_UPDATE_SERVER,
                                           "--root",
                                           (m_root / "www").string(),
                                           "--cert",
                                           (m_root / "server.pem").string(),
                                           "--key",
                                           (m_root / "server.key").string(),
                                           "--port-file",
                                           port_file.string()};
    std::vector<char*> argv;
    // The pointers refer to the strings in args, so args has to stay alive and unchanged until the
    // spawn has returned. The null that follows marks the end of the list.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    GError* error = nullptr;
    ASSERT_TRUE(g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                              nullptr, &m_server_pid, &error))
        << (error != nullptr ? error->message : "");
    // The spawn returns before the server is up; the appearance of the port file is the sign that
    // it is.
    ASSERT_TRUE(pump_until([&] { return fs::exists(port_file); }, 10s)) << "no update server";
    m_port = std::stoi(read_text_file(port_file));
  }

  GPid m_server_pid = 0;
};

// The whole path through the bridge, as the interface drives it.
TEST_F(UpdateServer, BridgeChecksInstallsAndRestarts) {
  // The nested calls run from the inside out, which gives the order a release needs: store and
  // sign the package, describe it, publish the description.
  publish_release(signed_release(publish_package(kNewProgram, kComment)));
  AppHarness harness;
  harness.config().updater = settings();
  harness.keep_running_after_body();
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    const json found = harness.call(main, "check_update");
    ASSERT_EQ(found["ok"], true) << found.dump();
    const json update = found["value"];
    EXPECT_EQ(update["version"], "1.0.12");
    EXPECT_EQ(update["currentVersion"], "1.0.11");
    EXPECT_EQ(update["date"], "2025-03-01T12:00:00Z");
    EXPECT_EQ(update["body"], "Novidades");
    ASSERT_TRUE(update["handle"].is_number_integer());
    EXPECT_GT(update["handle"].get<std::int64_t>(), 0);

    // The handle has to be a JSON number, and its text form is refused without conversion. Coming
    // before the real install, this also shows that a refused call does not use up the update.
    EXPECT_EQ(harness.call(main, "install_update", {{"handle", "1"}})["error"],
              "Invalid arguments");
    const json installed = harness.call(main, "install_update", {{"handle", update["handle"]}});
    EXPECT_EQ(installed["ok"], true) << installed.dump();
    EXPECT_TRUE(installed.contains("value") && installed["value"].is_null()) << installed.dump();
    expect_program_updated();

    // Releasing the same handle twice answers ok both times. Afterwards the handle that installed
    // successfully above is unknown.
    EXPECT_EQ(harness.call(main, "release_update", {{"handle", update["handle"]}})["ok"], true);
    EXPECT_EQ(harness.call(main, "release_update", {{"handle", update["handle"]}})["ok"], true);
    EXPECT_EQ(harness.call(main, "install_update", {{"handle", update["handle"]}})["error"],
              "Unknown update");

    EXPECT_EQ(harness.call(main, "restart_app")["ok"], true);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
  // The reply to restart_app says only that the command was accepted; this checks that the
  // application recorded the request. Nothing is relaunched in this test.
  EXPECT_TRUE(harness.app().restart_requested());
}

// An update whose signature does not state its version fails the install
// through the bridge, and the program stays as it is.
TEST_F(UpdateServer, BridgeRefusesAnUnversionedSignature) {
  // With an empty comment the signature still covers the package, so only the version is lacking.
  // The check still finds the update, and the refusal comes at the install.
  publish_release(signed_release(publish_package(kNewProgram, "")));
  AppHarness harness;
  harness.config().updater = settings();
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    const json found = harness.call(main, "check_update");
    ASSERT_EQ(found["ok"], true) << found.dump();
    const json installed =
        harness.call(main, "install_update", {{"handle", found["value"]["handle"]}});
    EXPECT_EQ(installed["ok"], false);
    EXPECT_EQ(installed["error"], "The update signature does not name a version");
    expect_program_untouched();
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// "Install and restart" end to end, on the display: a running 1.0.11
// installs 1.0.12 over its own file and restarts; what runs after the
// restart is the new build, in the same process.
TEST_F(UpdateServer, RestartRunsTheInstalledVersion) {
  // Takes the place of the small program SetUp wrote, because this test needs one that runs the
  // application and can update itself.
  fs::copy_file(QUORVEL_RESTART_PROBE_OLD, program(), fs::copy_options::overwrite_existing);
  ASSERT_EQ(chmod(program().c_str(), 0755), 0);
  const std::string new_build = read_text_file(QUORVEL_RESTART_PROBE_NEW);
  publish_release(signed_release(publish_package(new_build, kComment)));
  const fs::path report = m_root / "report";
  // The probe takes an empty report as its first start and updates. After the restart the file has
  // a line in it, so the probe only reports and does not update again.
  write_text_file(report, "");

  // A copy of the environment, so the probe's variables reach the child and not the tests that
  // follow.
  gchar** environment = g_get_environ();
  for (const auto& [name, value] :
       {std::pair<const char*, std::string>{"QUORVEL_PROBE_REPORT", report.string()},
        {"QUORVEL_PROBE_ENDPOINT", url("release.json")},
        {"QUORVEL_PROBE_KEY", m_keys->public_key_setting("release")},
        {"QUORVEL_PROBE_CA", (m_root / "ca.pem").string()}}) {
    // The call may move the array, so its return value has to replace the old pointer.
    environment = g_environ_setenv(environment, name, value.c_str(), TRUE);
  }
  const std::string path = program().string();
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  GPid pid = 0;
  GError* error = nullptr;
  const bool started = g_spawn_async(nullptr, argv, environment, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                     nullptr, &pid, &error) != FALSE;
  g_strfreev(environment);
  ASSERT_TRUE(started) << (error != nullptr ? error->message : "");
  std::optional<int> status;
  // The watch needs a child that GLib has not reaped itself, hence the spawn flag above. It fires
  // from the main loop that pump_until runs and stores the wait status through the pointer, which
  // ends the wait.
  g_child_watch_add(
      pid,
      [](GPid, gint wait_status, gpointer data) {
        *static_cast<std::optional<int>*>(data) = wait_status;
      },
      &status);
  if (!pump_until([&] { return status.has_value(); }, 80s)) {
    // Ends a hanging app so that it does not outlive the test; the report text then shows how far
    // it came.
    kill(pid, SIGKILL);
    FAIL() << "the app did not finish; it reported: " << read_text_file(report);
  }
  const std::string id = std::to_string(pid);
  // Two lines with one id show that the restart replaced the program inside the same process. For
  // process 4321 the file reads "1.0.11 4321" and then "1.0.12 4321".
  EXPECT_EQ(read_text_file(report), "1.0.11 " + id + "\n1.0.12 " + id + "\n");
  // The probe also exits with 0 when it finds no update, so the second report line, not this
  // status, proves the restart.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(read_text_file(program()) == new_build) << "the program file is not the update";
}

// A download in progress can be called off (the app does so when it quits).
TEST_F(UpdateServer, CancelledDownloadEndsTheInstall) {
  json release = signed_release(publish_package(kNewProgram, kComment));
  // Only the address changes; package and signature stay genuine, so nothing but the slow route
  // holds the install up.
  release["platforms"][kTarget]["url"] = url(std::string("trickle/") + kPackageName);
  publish_release(release);
  quorvel::Updater updater(settings());
  const auto found = check(updater);
  ASSERT_TRUE(found.ok() && found->has_value()) << (found ? "" : found.error().message);
  std::optional<quorvel::Result<void>> answer;
  // Called directly, because the install() helper would wait for the answer and leave no moment to
  // cancel.
  updater.install((*found)->handle,
                  [&](quorvel::Result<void> installed) { answer.emplace(installed); });
  // Having no answer after half a second shows that the install is still under way; otherwise the
  // cancel would have nothing to end.
  pump_for(500ms);
  EXPECT_FALSE(answer.has_value()) << "the trickling download ended by itself";
  updater.cancel_install();
  // A cancel still leads to the callback, with an error, so a caller waiting for the answer is
  // released.
  ASSERT_TRUE(pump_until([&] { return answer.has_value(); }, 5s)) << "the cancel did not end it";
  EXPECT_FALSE(answer->ok());
  expect_program_untouched();
}

TEST_F(UpdateServer, InstallsEachPublishedForm) {
  // legacy asks for minisign's older signature format, top_level puts url and signature directly
  // into the description, and path is the route the package is fetched from.
  struct Form {
    const char* what;
    bool legacy;
    bool top_level;
    std::string path;
  };
  for (const Form& form :
       {Form{"legacy signature", true, false, kPackageName},
        Form{"flat description", false, true, kPackageName},
        Form{"https redirect", false, false, std::string("redirect/") + kPackageName}}) {
    SCOPED_TRACE(form.what);
    // The round before has installed the new program; without this reset a round that installed
    // nothing would pass.
    write_text_file(program(), kOldProgram);
    const std::string signature = publish_package(kNewProgram, kComment, "release", form.legacy);
    json release = signed_release(signature);
    if (form.top_level) {
      // With the platforms entry gone, the updater can find the package only through the top-level
      // fields.
      release.erase("platforms");
      release["url"] = url(form.path);
      release["signature"] = base64_of(signature);
    } else {
      release["platforms"][kTarget]["url"] = url(form.path);
    }
    publish_release(release);

    quorvel::Updater updater(settings());
    const auto found = check(updater);
    ASSERT_TRUE(found.ok()) << found.error().message;
    ASSERT_TRUE(found->has_value());
    const auto installed = install(updater, (*found)->handle);
    ASSERT_TRUE(installed.ok()) << installed.error().message;
    expect_program_updated();
  }
}

// A real Debian package with this control file, as bytes.
std::string debian_package(const fs::path& folder, const std::string& name,
                           const std::string& version) {
  const fs::path tree = folder / ("deb-" + name);
  fs::create_directories(tree / "DEBIAN");
  write_text_file(tree / "DEBIAN" / "control",
                  "Package: " + name + "\nVersion: " + version +
                      "\nArchitecture: all\nMaintainer: Test <test@example.org>\n"
                      "Description: test package\n");
  const fs::path deb = folder / (name + ".deb");
  // dpkg-deb packs the tree around DEBIAN/control. --root-owner-group records root as the owner of
  // the contents, so the build needs no root rights.
  run_tool({"dpkg-deb", "--root-owner-group", "--build", tree.string(), deb.string()});
  return read_text_file(deb);
}

// The Debian build hands the verified package to the root side, which
// verifies it again and installs exactly those bytes: a package swapped in
// the user's folder while the password prompt waits (here, by the stand-in
// for pkexec), or a signed package that is not quorvel, is refused.
TEST_F(UpdateServer, DebianBuildInstallsExactlyWhatWasVerified) {
  // The root side as the tests build it checks against the test's key.
  g_setenv("QUORVEL_TEST_RELEASE_KEY", m_keys->public_key_setting("release").c_str(), TRUE);
  // The script gets the real installer as $1 and the package path as $2. It overwrites that file
  // and then runs the command it was given, so the installer starts only after the swap.
  const fs::path swapper = m_root / "swap-then-run.sh";
  write_text_file(swapper, "#!/bin/sh\nprintf '!<arch>\\nswapped\\n' > \"$2\"\nexec \"$@\"\n");
  ASSERT_EQ(chmod(swapper.c_str(), 0755), 0);
  struct Case {
    const char* what;
    std::string package_name;
    std::vector<std::string> installer;
    const char* error;  // nullptr: installed
  };
  for (const Case& c : {Case{"swapped while waiting",
                             "quorvel",
                             {swapper.string(), QUORVEL_INSTALL_UPDATE},
                             "The system installer failed"},
                        Case{"another package, signed",
                             "sec-not-quorvel",
                             {QUORVEL_INSTALL_UPDATE},
                             "The system installer failed"},
                        Case{"left alone", "quorvel", {QUORVEL_INSTALL_UPDATE}, nullptr}}) {
    SCOPED_TRACE(c.what);
    const std::string package = debian_package(m_root, c.package_name, "1.0.12");
    // kComment ends in the target, so the suffix makes the signature name kTarget plus "-deb", the
    // same key the release entry gets below.
    const std::string signature = publish_package(package, kComment + "-deb");
    json release = signed_release(signature);
    // The program file's entry points elsewhere: only the -deb entry counts.
    release["platforms"][kTarget]["url"] = url("missing");
    release["platforms"][kTarget + "-deb"] = {{"url", url(kPackageName)},
                                              {"signature", base64_of(signature)}};
    publish_release(release);

    // A file left by an earlier round would make a refused package look installed. Removing a file
    // that is not there is no error.
    fs::remove(QUORVEL_INSTALLED_PACKAGE);
    quorvel::UpdaterSettings deb = settings();
    deb.package_format = quorvel::PackageFormat::kDeb;
    deb.system_installer = c.installer;
    quorvel::Updater updater(deb);
    const auto found = check(updater);
    ASSERT_TRUE(found.ok() && found->has_value()) << (found ? "" : found.error().message);
    const auto installed = install(updater, (*found)->handle);
    if (c.error != nullptr) {
      ASSERT_FALSE(installed.ok());
      EXPECT_EQ(installed.error().message, c.error);
      // Both refusals give the same general message, so the absence of this file is what shows
      // that the installer stopped before installing.
      EXPECT_FALSE(fs::exists(QUORVEL_INSTALLED_PACKAGE)) << "something was installed";
    } else {
      ASSERT_TRUE(installed.ok()) << installed.error().message;
      EXPECT_TRUE(read_text_file(QUORVEL_INSTALLED_PACKAGE) == package) << "not the package";
    }
    // Holds for the successful case too: the Debian way goes through the system installer and
    // leaves the file at program_path alone.
    expect_program_untouched();
  }
  g_unsetenv("QUORVEL_TEST_RELEASE_KEY");
}

// Each attack fails closed: the check or the install fails (or there is no
// update at all), and the program file is never touched.
class UpdateAttack;
using Settings = quorvel::UpdaterSettings;

// One row of the table below. The test calls arrange before it builds the updater, so changes to
// the settings take effect.
struct Attack {
  std::string name;
  // Publishes the release and adjusts the settings.
  std::function<void(UpdateAttack&, Settings&)> arrange;
  // Names the step at which the refusal has to come. With kInstallFails the check must first
  // succeed and find an update, so a refusal that comes too early fails the test as well.
  enum Outcome { kCheckFails, kNoUpdate, kInstallFails } outcome;
  // Looked for anywhere in the message for the two failing outcomes; kNoUpdate does not read it.
  std::string error;  // part of the error text
};

// googletest finds this through the namespace of Attack and prints the name in place of the
// object's raw bytes.
void PrintTo(const Attack& attack, std::ostream* out) { *out << attack.name; }

class UpdateAttack : public UpdateServer, public testing::WithParamInterface<Attack> {
 public:
  // Reachable from the arrange functions.
  using UpdateServer::publish_package;
  using UpdateServer::publish_release;
  using UpdateServer::signed_release;
  using UpdateServer::url;
  fs::path root() const { return m_root; }
};

// Package and signature are genuine, and change then edits the description alone, so a row can
// spoil one thing and leave the rest valid. An empty function tests as false and is skipped.
void publish_genuine(UpdateAttack& s, const std::function<void(json&)>& change = {}) {
  json release = s.signed_release(s.publish_package(kNewProgram, kComment));
  if (change) change(release);
  s.publish_release(release);
}

// Replaces the line at index, counted from 0, and ends each line with a newline even if the text
// lacked a final one. For the lines a, b and c, index 1 with X gives a, X and c. An index past the
// last line makes at() throw.
std::string with_line(const std::string& text, std::size_t index, const std::string& line) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  lines.at(index) = line;
  std::string joined;
  for (const std::string& each : lines) joined += each + "\n";
  return joined;
}

TEST_P(UpdateAttack, FailsClosed) {
  quorvel::UpdaterSettings options = settings();
  GetParam().arrange(*this, options);
  quorvel::Updater updater(options);

  const auto started = std::chrono::steady_clock::now();
  const auto found = check(updater);
  const auto outcome = GetParam().outcome;
  if (outcome == Attack::kCheckFails) {
    ASSERT_FALSE(found.ok());
    EXPECT_NE(found.error().message.find(GetParam().error), std::string::npos)
        << found.error().message;
  } else if (outcome == Attack::kNoUpdate) {
    ASSERT_TRUE(found.ok()) << found.error().message;
    EXPECT_FALSE(found->has_value());
  } else {
    ASSERT_TRUE(found.ok()) << found.error().message;
    ASSERT_TRUE(found->has_value());
    const auto installed = install(updater, (*found)->handle);
    ASSERT_FALSE(installed.ok());
    EXPECT_NE(installed.error().message.find(GetParam().error), std::string::npos)
        << installed.error().message;
  }
  // Covers check and install together. The limit lies below the 10 seconds settings() allows a
  // check and the 20 seconds the helpers wait, so a row cannot pass merely by running into either
  // of those.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
  expect_program_untouched();
}

INSTANTIATE_TEST_SUITE_P(
    Update, UpdateAttack,
    testing::Values(
        Attack{"SignedByAnotherKey",
               [](UpdateAttack& a, Settings&) {
                 a.publish_release(
                     a.signed_release(a.publish_package(kNewProgram, kComment, "other")));
               },
               Attack::kInstallFails, "signed with another key"},
        Attack{"FlippedByteInThePackage",
               [](UpdateAttack& a, Settings&) {
                 const std::string signature = a.publish_package(kNewProgram, kComment);
                 std::string flipped = kNewProgram;
                 // Flips one bit of the middle byte, so 0x41 would become 0x45. The size stays the
                 // same, which leaves the signature as the thing that gives the change away.
                 flipped[flipped.size() / 2] =
                     static_cast<char>(flipped[flipped.size() / 2] ^ 0x04);
                 // Written directly, because publish_package would sign the changed bytes and make
                 // them valid.
                 write_text_file(a.root() / "www" / kPackageName, flipped);
                 a.publish_release(a.signed_release(signature));
               },
               Attack::kInstallFails, "does not match the package"},
        Attack{"SignatureThatDoesNotDecode",
               [](UpdateAttack& a, Settings&) {
                 publish_genuine(a, [](json& release) {
                   release["platforms"][kTarget]["signature"] = "not a signature";
                 });
               },
               Attack::kInstallFails, "Invalid update signature"},
        Attack{"TrustedCommentAltered",
               [](UpdateAttack& a, Settings&) {
                 const std::string signature = a.publish_package(kNewProgram, kComment);
                 a.publish_release(a.signed_release(
                     with_line(signature, 2, "trusted comment: version:1.0.12 target:other")));
               },
               Attack::kInstallFails, "trusted comment does not verify"},
        Attack{"SignedForAnotherVersion",
               [](UpdateAttack& a, Settings&) {
                 // The description still offers 1.0.12, so the check finds an update; the install
                 // then holds the signed version against the offered one.
                 a.publish_release(a.signed_release(
                     a.publish_package(kNewProgram, "version:1.0.13 target:" + kTarget)));
               },
               Attack::kInstallFails, "signature is for version 1.0.13"},
        Attack{"SignedForAnotherTarget",
               [](UpdateAttack& a, Settings&) {
                 // The signature is valid for the package, but its comment names the Debian form
                 // while the release offers the package as the plain program.
                 a.publish_release(a.signed_release(
                     a.publish_package(kNewProgram, "version:1.0.12 target:" + kTarget + "-deb")));
               },
               Attack::kInstallFails, "signature is for " + kTarget + "-deb, not " + kTarget},
        Attack{"SignatureNamesNoTarget",
               [](UpdateAttack& a, Settings&) {
                 a.publish_release(a.signed_release(
                     a.publish_package(kNewProgram, "version:1.0.12 file:quorvel")));
               },
               Attack::kInstallFails, "does not name a target"},
        Attack{"SignedPackageThatIsNoProgram",
               [](UpdateAttack& a, Settings&) {
                 // Correctly signed for this target, but not something that runs here.
                 a.publish_release(a.signed_release(
                     a.publish_package("!<arch>\ndebian-binary   2.0\n", kComment)));
               },
               Attack::kInstallFails, "not a program for this machine"},
        Attack{"DownloadThatNeverEnds",
               [](UpdateAttack& a, Settings& settings) {
                 publish_genuine(a, [&](json& release) {
                   release["platforms"][kTarget]["url"] =
                       a.url(std::string("trickle/") + kPackageName);
                 });
                 // Ends the slow download by the updater's own timeout, well inside the time limit
                 // of the test.
                 settings.download_timeout = std::chrono::milliseconds(1500);
               },
               Attack::kInstallFails, "timed out"},
        Attack{"HttpEndpoint",
               [](UpdateAttack& a, Settings& settings) {
                 publish_genuine(a);
                 // Dropping the first five characters removes "https" and keeps everything from
                 // the colon on, so only the scheme changes.
                 settings.endpoint = "http" + settings.endpoint.substr(5);
               },
               Attack::kCheckFails,
               "The configured updater endpoint must use a secure protocol like `https`."},
        Attack{"HttpPackageUrl",
               [](UpdateAttack& a, Settings&) {
                 // Refused at the check already, since the address stands in the description. In
                 // the redirect row below it turns up only during the download, so there the
                 // install fails.
                 publish_genuine(a, [&](json& release) {
                   std::string url = release["platforms"][kTarget]["url"];
                   release["platforms"][kTarget]["url"] = "http" + url.substr(5);
                 });
               },
               Attack::kCheckFails, "must use a secure protocol"},
        Attack{"RedirectToHttp",
               [](UpdateAttack& a, Settings&) {
                 publish_genuine(a, [&](json& release) {
                   release["platforms"][kTarget]["url"] =
                       a.url(std::string("redirect-http/") + kPackageName);
                 });
               },
               Attack::kInstallFails, "secure protocol"},
        Attack{"OlderRelease",
               [](UpdateAttack& a, Settings&) {
                 // An older version is not an error: the check succeeds and offers nothing. The
                 // signature still names 1.0.12 but plays no part, as no install follows.
                 publish_genuine(a, [](json& release) { release["version"] = "1.0.10"; });
               },
               Attack::kNoUpdate, ""},
        Attack{"SameRelease",
               [](UpdateAttack& a, Settings&) {
                 // Equal to current_version, which does not count as newer.
                 publish_genuine(a, [](json& release) { release["version"] = "1.0.11"; });
               },
               Attack::kNoUpdate, ""},
        Attack{"TruncatedDownload",
               [](UpdateAttack& a, Settings&) {
                 publish_genuine(a, [&](json& release) {
                   release["platforms"][kTarget]["url"] =
                       a.url(std::string("truncated/") + kPackageName);
                 });
               },
               Attack::kInstallFails, "The download was"},
        Attack{"PackageOverTheSizeCap",
               [](UpdateAttack& a, Settings& settings) {
                 publish_genuine(a);
                 // Far below the size of a real program, so the genuine package is refused for its
                 // size alone.
                 settings.max_package_bytes = 16;
               },
               Attack::kInstallFails, "larger than allowed"},
        Attack{"ServerNotTrusted",
               [](UpdateAttack& a, Settings& settings) {
                 publish_genuine(a);
                 // The test's CA is then unknown, the TLS connection fails, and the message is the
                 // general one for a server that cannot be reached.
                 settings.tls_ca_file.clear();  // the system's trust store only
               },
               Attack::kCheckFails, "Could not reach the update server"},
        Attack{"ServerTooSlow",
               [](UpdateAttack& a, Settings& settings) {
                 publish_genuine(a);
                 settings.endpoint = a.url("stall");
                 settings.check_timeout = std::chrono::milliseconds(300);
               },
               Attack::kCheckFails, "timed out"},
        Attack{"NoPublicKeyInTheBuild",
               [](UpdateAttack& a, Settings& settings) {
                 publish_genuine(a);
                 // The check works without a key; the lack of one shows only when the install has
                 // to verify the package.
                 settings.public_key.clear();
               },
               Attack::kInstallFails, "This build has no update public key"}),
    CaseName{});

}  // namespace
}  // namespace quorvel_test
