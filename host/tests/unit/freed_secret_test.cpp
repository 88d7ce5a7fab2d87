// Whether a session token handed to the host leaves copies in freed heap
// memory. This executable replaces the global operator new/delete and
// interposes free/realloc (so GLib's g_free and g_realloc count too): while
// a check is armed, every block being freed is searched for a fragment of
// the token. It runs on its own so that no other test pays for the search.
#include <glib.h>
#include <gtest/gtest.h>
#include <jsc/jsc.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <ostream>
#include <string>

#include "bridge_channel.hpp"
#include "bridge_reply.hpp"
#include "builtin_commands.hpp"
#include "case_name.hpp"
#include "command_dispatcher.hpp"
#include "permission_table.hpp"
#include "secret_memory.hpp"
#include "session_vault.hpp"

extern "C" {
// glibc's own allocator entry points, under the names it exports them.
void* __libc_malloc(std::size_t size);  // NOLINT(bugprone-reserved-identifier)
void __libc_free(void* block);          // NOLINT(bugprone-reserved-identifier)
}

namespace {

// A fragment this long found in a freed block counts as a copy: a buffer
// that grew one character at a time leaves prefixes behind.
constexpr std::size_t kFragment = 16;

// Set while armed; read by the allocator hooks, so no allocation here.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<bool> g_armed{false};
char g_head[kFragment];
char g_tail[kFragment];
std::atomic<int> g_hits{0};
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

void inspect_freed(void* block) {
  if (block == nullptr || !g_armed.load(std::memory_order_relaxed)) return;
  const std::size_t size = malloc_usable_size(block);
  if (memmem(block, size, g_head, kFragment) != nullptr ||
      memmem(block, size, g_tail, kFragment) != nullptr) {
    g_hits.fetch_add(1, std::memory_order_relaxed);
  }
}

void* allocate(std::size_t size) {
  void* block = __libc_malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

extern "C" void free(void* block) {
  inspect_freed(block);
  __libc_free(block);
}

// A moving realloc frees the old block inside glibc, out of free()'s
// sight: this one always moves, through free().
extern "C" void* realloc(void* block, std::size_t size) {
  if (block == nullptr) return __libc_malloc(size);
  if (size == 0) {
    free(block);
    return nullptr;
  }
  void* moved = __libc_malloc(size);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, std::min(size, malloc_usable_size(block)));
  free(block);
  return moved;
}

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { free(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { free(block); }

namespace {

using quorvel::BridgeReply;
using quorvel::CommandDispatcher;
using quorvel::SecretString;
using quorvel::VaultRead;
using quorvel::VaultStatus;

// Counts freed blocks holding the token from construction to stop().
class FreedCopies {
 public:
  explicit FreedCopies(const std::string& token) {
    std::memcpy(g_head, token.data(), kFragment);
    std::memcpy(g_tail, token.data() + token.size() - kFragment, kFragment);
    g_hits = 0;
    g_armed = true;
  }
  FreedCopies(const FreedCopies&) = delete;
  FreedCopies& operator=(const FreedCopies&) = delete;
  ~FreedCopies() { g_armed = false; }

  int stop() {
    g_armed = false;
    return g_hits.load();
  }
};

// Keeps what it is given, as the secret store would.
class FakeStore final : public quorvel::SessionStore {
 public:
  void read(std::function<void(VaultRead)> done) const override {
    done(VaultRead{.status = VaultStatus::kOk, .secret = std::nullopt});
  }
  void write(SecretString value, std::function<void(VaultStatus)> done) const override {
    saved = std::move(value);
    done(VaultStatus::kOk);
  }
  void remove(std::function<void(VaultStatus)> done) const override {
    saved.clear();
    done(VaultStatus::kOk);
  }

  mutable SecretString saved;
};

// 40 characters no other text in the process holds.
std::string make_token() {
  std::string token = "tk-";
  for (int i = 0; token.size() < 40; ++i) token += static_cast<char>('a' + (i * 7 + 3) % 26);
  return token;
}

std::string replace_token(std::string text, const std::string& token) {
  const std::string placeholder = "TOKEN";
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder)) {
    text.replace(at, placeholder.size(), token);
  }
  return text;
}

struct LeakCase {
  const char* name;
  const char* label;    // the calling window
  const char* message;  // TOKEN stands for the token
  bool saved;           // whether the write reaches the store
};

void PrintTo(const LeakCase& c, std::ostream* out) { *out << c.name; }

// The detector itself: a copy freed through each way the host's libraries
// free memory is seen.
TEST(FreedCopies, SeesACopyFreedByDeleteFreeAndAMovingRealloc) {
  const std::string token = make_token();
  {
    FreedCopies copies(token);
    delete new std::string(token);
    EXPECT_EQ(copies.stop(), 1) << "operator delete";
  }
  {
    FreedCopies copies(token);
    g_free(g_strdup(token.c_str()));
    EXPECT_EQ(copies.stop(), 1) << "g_free";
  }
  {
    FreedCopies copies(token);
    auto* grown = static_cast<char*>(g_realloc(g_strdup(token.c_str()), 4096));
    EXPECT_EQ(copies.stop(), 1) << "g_realloc";
    g_free(grown);
  }
  {
    FreedCopies copies(token);
    SecretString kept(token);
    kept.clear();
    EXPECT_EQ(copies.stop(), 0) << "a wiped secret";
  }
}

class SessionTokenInFreedMemory : public testing::TestWithParam<LeakCase> {};

// The message arrives as the relay sends it (a string value of the page's
// script engine) and takes the real path: message text, gates, decoding,
// the write_session handler and a store.
TEST_P(SessionTokenInFreedMemory, NoFreedBlockHoldsTheToken) {
  const LeakCase& c = GetParam();
  const std::string token = make_token();
  const std::string message = replace_token(c.message, token);

  CommandDispatcher dispatcher(quorvel::PermissionTable::desktop_default());
  FakeStore store;
  quorvel::register_session_commands(dispatcher, store);
  JSCContext* context = jsc_context_new();
  JSCValue* value = jsc_value_new_string(context, message.c_str());
  std::optional<BridgeReply::Answer> answer;
  std::string answer_text;
  answer_text.reserve(256);

  {
    FreedCopies copies(token);
    dispatcher.dispatch(
        CommandDispatcher::Caller{.page_uri = "quorvel://localhost/index.html", .label = c.label},
        quorvel::bridge_message_text(value), BridgeReply([&](const BridgeReply::Answer& a) {
          answer_text.assign(a.text.substr(0, answer_text.capacity()));
          answer = BridgeReply::Answer{.ok = a.ok, .text = answer_text};
        }));
    const bool was_saved = store.saved.view().find(token) != std::string_view::npos;
    store.saved.clear();
    EXPECT_EQ(copies.stop(), 0) << "freed blocks held the token";
    EXPECT_EQ(was_saved, c.saved);
  }
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->ok, c.saved) << answer->text;

  g_object_unref(value);
  g_object_unref(context);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, SessionTokenInFreedMemory,
    testing::Values(
        // As the interface sends it: the session is JSON text inside the
        // message, so its quotes arrive escaped.
        LeakCase{
            "saved_session", "main",
            R"({"command":"write_session","args":{"value":"{\"token\":\"TOKEN\",\"user\":{\"user_id\":\"u1\"}}"}})",
            true},
        LeakCase{
            "escapes_around_the_token", "main",
            R"({"command":"write_session","args":{"value":"\u00e9\n\"TOKEN\"\\ \ud83d\ude80"}})",
            true},
        LeakCase{"refused_by_the_permission_table", "focus",
                 R"({"command":"write_session","args":{"value":"TOKEN"}})", false},
        LeakCase{"unknown_command", "main",
                 R"({"command":"write_sessions","args":{"value":"TOKEN"}})", false},
        LeakCase{"malformed_after_the_token", "main",
                 R"({"command":"write_session","args":{"value":"TOKEN"} x)", false}),
    quorvel_test::CaseName());

}  // namespace
