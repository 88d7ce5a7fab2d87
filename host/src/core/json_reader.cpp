/*
 * Parses JSON with one cursor over the input, building each value directly in the tree that
 * read_json() returns. Every read function returns false at the first error and leaves the cursor
 * and the partial value as they are; nothing backtracks, and read_json() wipes the whole tree
 * before reporting failure. Containers recurse through read_value(), which passes the nesting
 * depth down, while strings go through the UTF-8 and escape helpers. The input is only viewed, so
 * it must outlive the parse, and wiping it remains the caller's task.
 */
#include "json_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "secret_memory.hpp"

namespace quorvel {
namespace {

// The length of the well-formed UTF-8 sequence starting at `at`, 0 when
// the bytes there are not one (RFC 3629: no overlongs, no surrogates,
// nothing above U+10FFFF).
std::size_t utf8_sequence_at(std::string_view text, std::size_t at) {
  // Past the end this yields 0, which is never a continuation byte, so a sequence cut off by the
  // end of the text fails without separate length checks.
  const auto byte = [&](std::size_t k) {
    return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0U;
  };
  const auto continues = [&](std::size_t k, unsigned low = 0x80, unsigned high = 0xBF) {
    return byte(k) >= low && byte(k) <= high;
  };
  const unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  // Lead bytes 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which
  // have a one-byte form.
  if (lead >= 0xC2 && lead <= 0xDF) return continues(1) ? 2 : 0;
  // A second byte below 0xA0 would be an overlong form of a value under 0x800.
  if (lead == 0xE0) return continues(1, 0xA0) && continues(2) ? 3 : 0;
  // Must come before the general 0xE1 to 0xEF case: after 0xED, second bytes from 0xA0 up would
  // encode surrogates.
  if (lead == 0xED) return continues(1, 0x80, 0x9F) && continues(2) ? 3 : 0;
  if (lead >= 0xE1 && lead <= 0xEF) return continues(1) && continues(2) ? 3 : 0;
  if (lead == 0xF0) return continues(1, 0x90) && continues(2) && continues(3) ? 4 : 0;
  if (lead >= 0xF1 && lead <= 0xF3) return continues(1) && continues(2) && continues(3) ? 4 : 0;
  if (lead == 0xF4) return continues(1, 0x80, 0x8F) && continues(2) && continues(3) ? 4 : 0;
  return 0;
}

// Expects a code point that is no surrogate and at most 0x10FFFF, which read_code_point() ensures.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void append_utf8(std::string& out, char32_t code) {
  const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0U | (code >> 6U));
    put(0x80U | (code & 0x3FU));
  } else if (code < 0x10000) {
    put(0xE0U | (code >> 12U));
    put(0x80U | ((code >> 6U) & 0x3FU));
    put(0x80U | (code & 0x3FU));
  } else {
    put(0xF0U | (code >> 18U));
    put(0x80U | ((code >> 12U) & 0x3FU));
    put(0x80U | ((code >> 6U) & 0x3FU));
    put(0x80U | (code & 0x3FU));
  }
}

// Recursive descent straight into the result: every value is built in its
// final place, so a failure part-way leaves everything read so far inside
// the one tree the caller wipes.
class Reader {
 public:
  Reader(std::string_view text, std::size_t max_depth) : m_text(text), m_max_depth(max_depth) {}

  bool read_document(nlohmann::json& into) {
    if (!read_value(into, 0)) return false;
    skip_space();
    // Anything but whitespace after the value fails the whole document.
    return m_at == m_text.size();
  }

 private:
  // depth is the number of containers around this value. With a limit of 1, [1] is read and [[1]]
  // refused; with 0 only scalars are accepted.
  bool read_value(nlohmann::json& into, std::size_t depth) {
    skip_space();
    if (m_at == m_text.size()) return false;
    switch (m_text[m_at]) {
      case '{':
        return read_object(into, depth + 1);
      case '[':
        return read_array(into, depth + 1);
      case '"':
        // The empty string is put into the tree first and then filled through a reference, so no
        // temporary ever holds the decoded text.
        into = std::string();
        return read_string(into.get_ref<std::string&>());
      case 't':
        // The value is set before the word is checked; a misspelt word makes the read fail, and
        // the tree is then discarded.
        into = true;
        return take_word("true");
      case 'f':
        into = false;
        return take_word("false");
      case 'n':
        into = nullptr;
        return take_word("null");
      default:
        return read_number(into);
    }
  }

  bool read_object(nlohmann::json& into, std::size_t depth) {
    // Checked before descending, which also bounds the recursion and so the stack that hostile
    // nesting could use.
    if (depth > m_max_depth) return false;
    ++m_at;
    into = nlohmann::json::object();
    auto& members = into.get_ref<nlohmann::json::object_t&>();
    skip_space();
    // Handles the empty object here, so that inside the loop a closing brace after a comma is an
    // error.
    if (take('}')) return true;
    while (true) {
      skip_space();
      std::string key;
      if (!read_string(key)) return false;
      skip_space();
      if (!take(':')) return false;
      // Gives a new null member for a new key and the existing member for a repeated one.
      nlohmann::json& slot = members[key];
      // A repeated key: the earlier value goes, wiped like the rest.
      wipe_json_strings(slot);
      slot = nullptr;
      if (!read_value(slot, depth)) return false;
      skip_space();
      if (take('}')) return true;
      if (!take(',')) return false;
    }
  }

  bool read_array(nlohmann::json& into, std::size_t depth) {
    if (depth > m_max_depth) return false;
    ++m_at;
    into = nlohmann::json::array();
    auto& items = into.get_ref<nlohmann::json::array_t&>();
    skip_space();
    if (take(']')) return true;
    while (true) {
      // Growing the list moves the values, never copies their strings.
      items.emplace_back();
      // The reference from back() stays valid during the call, because the nested read adds only
      // to containers inside this element, not to this list.
      if (!read_value(items.back(), depth)) return false;
      skip_space();
      if (take(']')) return true;
      if (!take(',')) return false;
    }
  }

  // Decodes the literal at the cursor into `out`, whose buffer is sized
  // once to the literal's length (decoding never lengthens a string).
  bool read_string(std::string& out) {
    if (!take('"')) return false;
    out.reserve(literal_length());
    while (m_at < m_text.size()) {
      const auto c = static_cast<unsigned char>(m_text[m_at]);
      if (c == '"') {
        ++m_at;
        return true;
      }
      // JSON allows control characters in strings only as escapes, so a raw newline or tab fails.
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!read_escape(out)) return false;
        continue;
      }
      const std::size_t length = utf8_sequence_at(m_text, m_at);
      if (length == 0) return false;
      out.append(m_text.substr(m_at, length));
      m_at += length;
    }
    return false;
  }

  // Bytes up to the closing quote (or the end of the text).
  std::size_t literal_length() const {
    std::size_t at = m_at;
    while (at < m_text.size() && m_text[at] != '"') at += m_text[at] == '\\' ? 2 : 1;
    // Stepping two bytes over a backslash keeps an escaped quote from ending the count, but a
    // backslash as the very last byte moves the position one past the end, hence the clamp.
    return std::min(at, m_text.size()) - m_at;
  }

  bool read_escape(std::string& out) {
    ++m_at;
    if (m_at == m_text.size()) return false;
    const char kind = m_text[m_at++];
    switch (kind) {
      case '"':
      case '\\':
      case '/':
        out.push_back(kind);
        return true;
      case 'b':
        out.push_back('\b');
        return true;
      case 'f':
        out.push_back('\f');
        return true;
      case 'n':
        out.push_back('\n');
        return true;
      case 'r':
        out.push_back('\r');
        return true;
      case 't':
        out.push_back('\t');
        return true;
      case 'u':
        return read_code_point(out);
      default:
        return false;
    }
  }

  // After "\u": one code point, a surrogate pair written as two escapes.
  bool read_code_point(std::string& out) {
    char32_t code = 0;
    if (!read_hex4(code)) return false;
    // A low surrogate is valid only as the second half of a pair, so one standing first is
    // refused.
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      char32_t low = 0;
      if (!take('\\') || !take('u') || !read_hex4(low) || low < 0xDC00 || low > 0xDFFF) {
        return false;
      }
      code = 0x10000 + ((code - 0xD800) << 10U) + (low - 0xDC00);
    }
    append_utf8(out, code);
    return true;
  }

  bool read_hex4(char32_t& code) {
    // The subtraction cannot wrap because the cursor never passes the end of the text.
    if (m_text.size() - m_at < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const char c = m_text[m_at++];
      unsigned digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return false;
      }
      code = (code << 4U) | digit;
    }
    return true;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? ; integers that fit are
  // kept exact (unsigned unless negative), others become doubles.
  bool read_number(nlohmann::json& into) {
    const std::size_t start = m_at;
    take('-');
    // After a leading zero no more digits are taken. For "01" the read succeeds with 0 and the
    // leftover "1" fails in the caller, which expects a separator or the end.
    if (take('0')) {
      // No leading zeros.
    } else if (!take_digits()) {
      return false;
    }
    bool integral = true;
    if (take('.')) {
      integral = false;
      if (!take_digits()) return false;
    }
    if (take('e') || take('E')) {
      integral = false;
      if (!take('+')) take('-');
      if (!take_digits()) return false;
    }
    const char* first = m_text.data() + start;
    const char* last = m_text.data() + m_at;
    // An integer too large for 64 bits, such as 18446744073709551616, fails here and falls through
    // to the double conversion. "-0" takes the signed branch and becomes the integer 0.
    if (integral) {
      if (*first == '-') {
        std::int64_t value = 0;
        if (std::from_chars(first, last, value).ec == std::errc()) {
          into = value;
          return true;
        }
      } else {
        std::uint64_t value = 0;
        if (std::from_chars(first, last, value).ec == std::errc()) {
          into = value;
          return true;
        }
      }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // A number outside the range of double, such as 1e400, is an error rather than infinity.
    if (error != std::errc() || end != last) return false;
    into = value;
    return true;
  }

  bool take_digits() {
    const std::size_t start = m_at;
    while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') ++m_at;
    return m_at > start;
  }

  bool take_word(std::string_view word) {
    if (m_text.substr(m_at, word.size()) != word) return false;
    m_at += word.size();
    return true;
  }

  bool take(char c) {
    if (m_at < m_text.size() && m_text[m_at] == c) {
      ++m_at;
      return true;
    }
    return false;
  }

  void skip_space() {
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' ||
                                    m_text[m_at] == '\n' || m_text[m_at] == '\r')) {
      ++m_at;
    }
  }

  std::string_view m_text;
  std::size_t m_max_depth;
  // Index of the next unread byte; it never exceeds the size of m_text, which keeps the substr
  // calls from throwing.
  std::size_t m_at = 0;
};

}  // namespace

std::optional<nlohmann::json> read_json(std::string_view text, std::size_t max_depth) {
  nlohmann::json value;
  // On success the strings move to the caller, who then has to wipe them.
  if (Reader(text, max_depth).read_document(value)) return std::optional(std::move(value));
  wipe_json_strings(value);
  return std::nullopt;
}

}  // namespace quorvel
