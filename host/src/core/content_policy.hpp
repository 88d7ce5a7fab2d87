#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct PolicyDirective {
  std::string name;
  std::vector<std::string> sources;
};

// The Content-Security-Policy sent with every HTML page, kept as ordered
// directives so nonces can be added per response.
class ContentPolicy {
 public:
  explicit ContentPolicy(std::vector<PolicyDirective> directives)
      : m_directives(std::move(directives)) {}

  // The policy of the embedded interface; `service_origin` is the remote
  // service (scheme://host[:port]) the interface talks to.
  static ContentPolicy for_interface(std::string_view service_origin);

  // Adds 'nonce-<nonce>' to the directive, with 'self' in front of it when
  // the directive lacks it (a missing directive is created).
  void add_nonce(std::string_view directive, std::string_view nonce);

  const std::vector<PolicyDirective>& directives() const { return m_directives; }
  const PolicyDirective* find(std::string_view directive) const;

  // "default-src 'self'; script-src 'self' 'nonce-1'; ..."
  std::string to_header() const;

 private:
  std::vector<PolicyDirective> m_directives;
};

}  // namespace quorvel
