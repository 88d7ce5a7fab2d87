// Bridge messages from a page: admission (page, message shape, command,
// permission), the strict JSON reader behind it and the wipe of secrets.
//
// Input: one byte choosing the calling window and page, then the message.

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "bridge_request.hpp"
#include "fuzz_support.hpp"
#include "json_reader.hpp"
#include "permission_table.hpp"
#include "secret_memory.hpp"

namespace {

// Every string inside a value, object keys excepted.
template <typename Visit>
void for_each_string(nlohmann::json& value, const Visit& visit) {
  if (value.is_string()) {
    visit(value.get_ref<std::string&>());
  } else if (value.is_structured()) {
    for (auto& item : value) for_each_string(item, visit);
  }
}

// Every string the reader hands out is UTF-8, nlohmann reads the same value
// back from its own serialisation, and each string quoted for a reply reads
// back as itself.
void check_read_value(nlohmann::json value) {
  const nlohmann::json again = nlohmann::json::parse(value.dump(), nullptr, false);
  FUZZ_CHECK(!again.is_discarded());
  FUZZ_CHECK(again == value);
  for_each_string(value, [](std::string& text) {
    FUZZ_CHECK(quorvel_fuzz::is_valid_utf8(text));
    const quorvel::SecretString quoted = quorvel::SecretString::json_quoted(text);
    const auto read_back = quorvel::read_json(quoted.view(), 1);
    FUZZ_CHECK(read_back && read_back->is_string() &&
               read_back->get_ref<const std::string&>() == text);
  });
}

// A wiped value keeps its shape and lengths, with nothing but zeros inside.
void check_wipe(nlohmann::json value) {
  quorvel::wipe_json_strings(value);
  for_each_string(value, [](std::string& text) {
    FUZZ_CHECK(text.find_first_not_of('\0') == std::string::npos);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const quorvel::PermissionTable permissions = quorvel::PermissionTable::desktop_default();
  constexpr std::array<std::string_view, 3> kLabels{"main", "focus", "other"};
  constexpr std::array<std::string_view, 3> kPages{"quorvel://localhost/index.html",
                                                   "quorvel://localhost/", "https://example.com/"};

  quorvel_fuzz::InputReader input(data, size);
  const auto selector = input.take<std::uint8_t>();
  const std::string_view message = input.rest();
  const std::string_view label = kLabels[selector % 3];
  const std::string_view page = kPages[(selector / 3) % 3];
  const bool sent_text = (selector & 0x80U) == 0;

  if (const auto value = quorvel::read_json(message, quorvel::kMaxBridgeMessageDepth)) {
    check_read_value(*value);
    check_wipe(*value);
  }

  const auto is_known = [](std::string_view command) { return command != "no_such_command"; };
  auto admitted = quorvel::admit_bridge_call(
      {.page_uri = page,
       .message = sent_text ? std::optional<std::string_view>(message) : std::nullopt,
       .label = label},
      is_known, permissions);
  if (admitted) {
    FUZZ_CHECK(page.starts_with("quorvel://localhost/"));
    FUZZ_CHECK(sent_text);
    FUZZ_CHECK(permissions.grants(admitted->command, label));
    FUZZ_CHECK(admitted->args.is_object());
    check_read_value(admitted->args);
    check_wipe(admitted->args);
  }
  return 0;
}
