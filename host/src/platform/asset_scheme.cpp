/*
 * Serves the app scheme's requests from an AssetResponder. Registration hands the responder to the
 * WebKit context, which passes it to on_request as user data. Each request is checked, resolved by
 * the responder and then finished through either answer or finish_with_error.
 */
#include "asset_scheme.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <string>

#include "app_origin.hpp"
#include "callback_guard.hpp"
#include "gobject_ptr.hpp"

namespace quorvel {
namespace {

void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code,
                       const std::string& text) {
  // The literal variant takes the text as it is, so a "%" in a message is not read as a format.
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, code, text.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void answer(WebKitURISchemeRequest* request, AssetResponse response) {
  // The body moves into the GBytes; the stream reads it without copying.
  auto* body = new std::string(std::move(response.body));
  // From here the GBytes owns the string: the callback deletes it when the last reference goes, so
  // it must not be freed here.
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      body);
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
  // Drops only this function's reference. The stream holds its own and keeps the body alive while
  // WebKit reads it, after this function has returned.
  g_bytes_unref(bytes);

  auto scheme_response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(scheme_response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(scheme_response.get(), response.mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Appending keeps repeated names as separate headers instead of overwriting earlier ones.
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  // The response takes ownership of the header set.
  webkit_uri_scheme_response_set_http_headers(scheme_response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, scheme_response.get());
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  // The lambda returns true once it has finished the request, even with an error. False therefore
  // means that an exception cut it short, and the request still needs an answer.
  const bool answered = guard_callback("asset request", false, [&] {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    if (uri == nullptr || !is_app_page_uri(uri)) {
      finish_with_error(request, G_IO_ERROR_NOT_FOUND, "Unknown address");
      return true;
    }
    const char* path = webkit_uri_scheme_request_get_path(request);
    Result<AssetResponse> response =
        static_cast<const AssetResponder*>(data)->respond(path != nullptr ? path : "");
    if (!response) {
      g_warning("Cannot serve %s: %s", uri, response.error().message.c_str());
      finish_with_error(request, G_IO_ERROR_FAILED, response.error().message);
      return true;
    }
    // The page still sees status 200 here, because answer sets no other; this debug line records
    // the substitution.
    if (response->start_page_fallback) {
      g_debug("Asset \"%s\" not found; serving the start page instead",
              response->requested.c_str());
    }
    answer(request, std::move(response).value());
    return true;
  });
  if (!answered) finish_with_error(request, G_IO_ERROR_FAILED, "Internal error");
}

}  // namespace

// The responder moves to the heap because requests arrive after this call returns. The context
// owns it and deletes it through the callback given at registration.
void register_asset_scheme(WebKitWebContext* context, AssetResponder responder) {
  webkit_web_context_register_uri_scheme(
      context, std::string(kAppScheme).c_str(), on_request,
      new AssetResponder(std::move(responder)),
      [](gpointer data) { delete static_cast<AssetResponder*>(data); });
  // Secure like https (no mixed-content treatment); never "local", which
  // would break same-origin fetches.
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), std::string(kAppScheme).c_str());
}

}  // namespace quorvel
