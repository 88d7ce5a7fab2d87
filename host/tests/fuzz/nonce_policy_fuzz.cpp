// Nonce stamping into pages and the content policy it extends.
//
// Input: a policy written as "name source source; name source; ..." up to
// the first NUL, then the page.

#include <algorithm>
#include <string>
#include <vector>

#include "content_policy.hpp"
#include "fuzz_support.hpp"
#include "nonce.hpp"

namespace {

// Counts matches from left to right without overlap, since the search resumes past the end of each
// match. `part` must not be empty: an empty one would match at the same place forever.
std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// Empty words are dropped, so repeated spaces and a trailing ";" add nothing: "a b  c; d;" gives
// `a` with sources b and c, then `d` with none. Repeated names are not merged here; both entries
// reach the policy.
quorvel::ContentPolicy policy_from(std::string_view text) {
  std::vector<quorvel::PolicyDirective> directives;
  for (std::string_view entry : quorvel_fuzz::split(text, ';')) {
    std::vector<std::string> words;
    for (std::string_view word : quorvel_fuzz::split(entry, ' ')) {
      if (!word.empty()) words.emplace_back(word);
    }
    // An entry of nothing but spaces has no name, and front() needs at least one word.
    if (words.empty()) continue;
    directives.push_back({words.front(), {words.begin() + 1, words.end()}});
  }
  return quorvel::ContentPolicy(std::move(directives));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel_fuzz::InputReader input(data, size);
  const quorvel::ContentPolicy policy = policy_from(input.take_until('\0'));
  const std::string_view html = input.rest();

  // Nonces in their real form (decimal digits), kept as they are handed out.
  int counter = 0;
  std::vector<std::string> handed_out;
  // Returns a copy, so a later push_back that moves the vector's storage cannot disturb a nonce
  // already handed out. The first three are 9021010, 9021020 and 9021030.
  const auto next = [&] {
    handed_out.push_back("90210" + std::to_string(++counter) + "0");
    return handed_out.back();
  };
  const quorvel::StampedPage page = quorvel::stamp_nonces(html, policy, next);

  FUZZ_CHECK(page.html.find(quorvel::kScriptNoncePlaceholder) == std::string::npos);
  FUZZ_CHECK(page.html.find(quorvel::kStyleNoncePlaceholder) == std::string::npos);
  // Script placeholders go first: one that shares its last "__" with a
  // style placeholder leaves no style placeholder behind.
  const std::size_t scripts = count_of(html, quorvel::kScriptNoncePlaceholder);
  std::string without_scripts(html);
  for (std::size_t at = without_scripts.find(quorvel::kScriptNoncePlaceholder);
       at != std::string::npos;
       at = without_scripts.find(quorvel::kScriptNoncePlaceholder, at + 1)) {
    // A digit takes the placeholder's place, as a nonce would, so the text on either side does not
    // join up. The search then resumes one character on, just past that digit.
    without_scripts.replace(at, quorvel::kScriptNoncePlaceholder.size(), "0");
  }
  const std::size_t styles = count_of(without_scripts, quorvel::kStyleNoncePlaceholder);
  // One nonce per placeholder: none shared between two places, none drawn and left unused.
  FUZZ_CHECK(handed_out.size() == scripts + styles);
  // Nothing but the placeholders may change length. Both sides are sums, so no unsigned
  // subtraction can wrap.
  FUZZ_CHECK(page.html.size() + (scripts * quorvel::kScriptNoncePlaceholder.size()) +
                 (styles * quorvel::kStyleNoncePlaceholder.size()) ==
             html.size() + [&] {
               std::size_t total = 0;
               for (const std::string& nonce : handed_out) total += nonce.size();
               return total;
             }());

  // Each nonce is allowed exactly where its placeholder was, with 'self'.
  for (const auto& [directive, count] : {std::pair{std::string_view("script-src"), scripts},
                                         std::pair{std::string_view("style-src"), styles}}) {
    const quorvel::PolicyDirective* found = page.policy.find(directive);
    const quorvel::PolicyDirective* before = policy.find(directive);
    // Without a placeholder the directive must stay as it was: still absent, or present with the
    // same sources.
    if (count == 0) {
      FUZZ_CHECK((found == nullptr) == (before == nullptr));
      if (found != nullptr) FUZZ_CHECK(found->sources == before->sources);
      continue;
    }
    FUZZ_CHECK(found != nullptr);
    FUZZ_CHECK(std::count(found->sources.begin(), found->sources.end(), "'self'") >= 1);
    // The input policy may hold "'nonce-" sources of its own, so only the growth counts: 1 before
    // and 3 after means 2 were added. A directive that did not exist before counts as 0.
    const auto nonces = [](const quorvel::PolicyDirective* d) {
      return d == nullptr
                 ? 0
                 : std::count_if(d->sources.begin(), d->sources.end(),
                                 [](const std::string& s) { return s.starts_with("'nonce-"); });
    };
    // A drop in the count would be negative and become a huge number in the cast, so it fails the
    // check too.
    FUZZ_CHECK(static_cast<std::size_t>(nonces(found) - nonces(before)) == count);
  }
  const std::string random = quorvel::random_nonce();
  FUZZ_CHECK(!random.empty() && random.size() <= 39 &&
             random.find_first_not_of("0123456789") == std::string::npos);

  const std::string header = page.policy.to_header();
  for (const std::string& nonce : handed_out) {
    // The closing quote matters: the first nonce, 9021010, is also the beginning of the tenth,
    // 90210100.
    FUZZ_CHECK(header.find("'nonce-" + nonce + "'") != std::string::npos);
  }
  return 0;
}
