/*
 * Fetches one https address into memory while blocking the calling thread. https_get opens a
 * single session and sends one request per hop; new_request checks each address, and
 * redirect_target supplies the next one. A 2xx answer goes to read_body, which holds it to the
 * size cap and the announced length. Errors travel back as Result values, and the caller's
 * cancellable can end a send or a read.
 */
#include "update_client.hpp"

#include <libsoup/soup.h>

#include <array>

#include "gobject_ptr.hpp"
#include "release_description.hpp"

// Updates arrive through here: never accept plain http, a certificate that
// does not check, or a body that is cut short or larger than allowed.

namespace quorvel {
namespace {

// Counts redirects followed, not requests: hops 0 to 5 allow six requests, and a redirect in the
// sixth answer ends in an error.
constexpr int kMaxRedirects = 5;
constexpr std::size_t kChunk = std::size_t{64} * 1024;

// Cancellation is looked at first because the caller's deadline arrives that way; the GError would
// only say that the operation was cancelled. `error` may be null.
Error network_error(const GError* error, GCancellable* cancellable, const char* what) {
  if (g_cancellable_is_cancelled(cancellable) != FALSE) return Error{"The update server timed out"};
  return Error{std::string(what) + ": " + (error != nullptr ? error->message : "unknown error")};
}

Result<GObjectPtr<SoupSession>> open_session(const HttpsOptions& options) {
  auto session = GObjectPtr<SoupSession>::adopt(soup_session_new_with_options(
      "timeout", options.io_timeout_seconds, "user-agent", "Quorvel-Updater", nullptr));
  // Bodies arrive exactly as sent, so Content-Length can be checked.
  soup_session_remove_feature_by_type(session.get(), SOUP_TYPE_CONTENT_DECODER);
  // A CA file that cannot be loaded fails the request instead of falling back to the system's
  // trust store.
  if (!options.ca_file.empty()) {
    GError* raw_error = nullptr;
    auto database = GObjectPtr<GTlsDatabase>::adopt(
        g_tls_file_database_new(options.ca_file.c_str(), &raw_error));
    const GErrorPtr error(raw_error);
    if (!database) {
      return Error{std::string("Could not load the update CA: ") +
                   (error ? error->message : "unknown error")};
    }
    soup_session_set_tls_database(session.get(), database.get());
  }
  return session;
}

// Reads the whole body, within the size cap and the announced length.
Result<std::string> read_body(GInputStream* stream, SoupMessage* message,
                              const HttpsOptions& options, GCancellable* cancellable) {
  SoupMessageHeaders* headers = soup_message_get_response_headers(message);
  // A chunked answer announces no length: `expected` is then -1, which passes the check below, and
  // only the running total in the loop limits the body.
  const bool has_length =
      soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH;
  const goffset expected = has_length ? soup_message_headers_get_content_length(headers) : -1;
  if (expected > static_cast<goffset>(options.max_bytes)) {
    return Error{"The update download is larger than allowed"};
  }

  std::string body;
  std::array<char, kChunk> buffer{};
  while (true) {
    GError* raw_error = nullptr;
    const gssize got =
        g_input_stream_read(stream, buffer.data(), buffer.size(), cancellable, &raw_error);
    const GErrorPtr error(raw_error);
    if (got < 0) return network_error(error.get(), cancellable, "The download was interrupted");
    if (got == 0) break;
    // Tested before appending, so the body cannot grow past the cap. With max_bytes at 100000, a
    // full chunk of 65536 fits, but a second would make 131072 and is refused. A cap of 0 means
    // that no byte is accepted, not that there is no limit.
    if (body.size() + static_cast<std::size_t>(got) > options.max_bytes) {
      return Error{"The update download is larger than allowed"};
    }
    body.append(buffer.data(), static_cast<std::size_t>(got));
  }
  // The end of the stream alone does not prove a complete body, so its size must equal the
  // announced length exactly.
  if (has_length && static_cast<goffset>(body.size()) != expected) {
    return Error{"The download was cut short"};
  }
  return body;
}

// A GET for one https address; redirects are left to the caller, so that
// every hop is checked.
Result<GObjectPtr<SoupMessage>> new_request(const std::string& location) {
  if (!is_https_url(location)) {
    return Error{"The update server may only be reached over a secure protocol like `https`."};
  }
  auto message =
      GObjectPtr<SoupMessage>::adopt(soup_message_new(SOUP_METHOD_GET, location.c_str()));
  // The scheme is checked again on the parsed URI, since that is what libsoup connects to; the
  // check above saw only the text. soup_message_new gives null for an address it cannot parse.
  if (!message || g_strcmp0(g_uri_get_scheme(soup_message_get_uri(message.get())), "https") != 0) {
    return Error{"Invalid update address"};
  }
  soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
  return message;
}

// Where a redirect points, resolved against the address that answered.
Result<std::string> redirect_target(SoupMessage* message) {
  const char* target =
      soup_message_headers_get_one(soup_message_get_response_headers(message), "Location");
  if (target == nullptr) return Error{"The update server redirected nowhere"};
  GUri* next = g_uri_parse_relative(soup_message_get_uri(message), target,
                                    static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr);
  if (next == nullptr) return Error{"The update server redirected to an invalid address"};
  const GCharPtr text(g_uri_to_string(next));
  g_uri_unref(next);
  return std::string(text.get());
}

}  // namespace

Result<HttpsResponse> https_get(const std::string& url, const HttpsOptions& options,
                                GCancellable* cancellable) {
  // One session serves every hop, so the CA choice and the step timeout hold after a redirect too.
  Result<GObjectPtr<SoupSession>> session = open_session(options);
  if (!session) return session.error();

  std::string location = url;
  for (int hop = 0; hop <= kMaxRedirects; ++hop) {
    Result<GObjectPtr<SoupMessage>> request = new_request(location);
    if (!request) return request.error();
    const GObjectPtr<SoupMessage>& message = *request;

    GError* raw_error = nullptr;
    auto stream = GObjectPtr<GInputStream>::adopt(
        soup_session_send(session->get(), message.get(), cancellable, &raw_error));
    const GErrorPtr error(raw_error);
    if (!stream) {
      return network_error(error.get(), cancellable, "Could not reach the update server");
    }

    const unsigned status = soup_message_get_status(message.get());
    // Every 3xx status takes this branch, so one without a Location header, such as a 304, ends as
    // an error.
    if (SOUP_STATUS_IS_REDIRECTION(status)) {
      g_input_stream_close(stream.get(), nullptr, nullptr);
      Result<std::string> next = redirect_target(message.get());
      if (!next) return next.error();
      location = std::move(next).value();
      continue;
    }
    if (!SOUP_STATUS_IS_SUCCESSFUL(status)) {
      g_input_stream_close(stream.get(), nullptr, nullptr);
      return Error{"The update server answered with status " + std::to_string(status)};
    }

    Result<std::string> body = read_body(stream.get(), message.get(), options, cancellable);
    g_input_stream_close(stream.get(), nullptr, nullptr);
    if (!body) return body.error();
    return HttpsResponse{status, std::move(body).value()};
  }
  return Error{"The update server redirected too often"};
}

}  // namespace quorvel
