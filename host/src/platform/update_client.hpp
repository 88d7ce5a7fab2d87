#pragma once

#include <gio/gio.h>

#include <cstddef>
#include <string>

#include "result.hpp"

namespace quorvel {

// How the updater reaches its server. Only https is ever spoken, on every
// hop of a redirect too; certificates are checked against the system's
// trust store, or only against `ca_file` when it is set (tests).
struct HttpsOptions {
  std::string ca_file;
  // Longest wait for any single network step (connect, a read).
  unsigned io_timeout_seconds = 30;
  std::size_t max_bytes = 0;
};

struct HttpsResponse {
  unsigned status = 0;  // 2xx (3xx are followed)
  std::string body;
};

// A blocking GET for a worker thread: fails on anything but a complete
// 2xx answer of at most `max_bytes` (a body shorter than its
// Content-Length is an error). Cancelling `cancellable` (from any thread)
// ends it with "timed out".
Result<HttpsResponse> https_get(const std::string& url, const HttpsOptions& options,
                                GCancellable* cancellable);

}  // namespace quorvel
