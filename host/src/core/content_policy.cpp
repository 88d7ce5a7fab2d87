#include "content_policy.hpp"

#include <algorithm>

namespace quorvel {

ContentPolicy ContentPolicy::for_interface(std::string_view service_origin) {
  const std::string origin(service_origin);
  // connect-src needs nothing for the bridge: it is a script message handler
  // reached from a user script, not a network transport the page fetches.
  return ContentPolicy({
      {"default-src", {"'self'"}},
      {"script-src", {"'self'"}},
      {"style-src", {"'self'", "'unsafe-inline'"}},
      // Images only from the app and the service: markup injected into a
      // page cannot beacon to any other host.
      {"img-src", {"'self'", "data:", "blob:", origin}},
      {"font-src", {"'self'", "data:"}},
      {"connect-src", {"'self'", origin}},
      {"media-src", {"'self'", "blob:", origin}},
      {"frame-src", {"'self'", "about:"}},
      {"object-src", {"'none'"}},
      {"base-uri", {"'self'"}},
      // The interface posts no forms; a form injected into a page goes nowhere.
      {"form-action", {"'none'"}},
  });
}

const PolicyDirective* ContentPolicy::find(std::string_view directive) const {
  const auto it = std::find_if(m_directives.begin(), m_directives.end(),
                               [&](const PolicyDirective& d) { return d.name == directive; });
  return it == m_directives.end() ? nullptr : &*it;
}

void ContentPolicy::add_nonce(std::string_view directive, std::string_view nonce) {
  auto it = std::find_if(m_directives.begin(), m_directives.end(),
                         [&](const PolicyDirective& d) { return d.name == directive; });
  if (it == m_directives.end()) {
    m_directives.push_back({std::string(directive), {}});
    it = std::prev(m_directives.end());
  }
  auto& sources = it->sources;
  if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) {
    sources.insert(sources.begin(), "'self'");
  }
  sources.push_back("'nonce-" + std::string(nonce) + "'");
}

std::string ContentPolicy::to_header() const {
  std::string header;
  for (const PolicyDirective& directive : m_directives) {
    if (!header.empty()) header += "; ";
    header += directive.name;
    for (const std::string& source : directive.sources) {
      header += ' ';
      header += source;
    }
  }
  return header;
}

}  // namespace quorvel
