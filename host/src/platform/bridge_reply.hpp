#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bridge_error.hpp"

namespace quorvel {

// The answer to one bridge call. Copies share one answer: the first ok() or
// fail() wins, later ones are ignored, and when the last copy goes away
// unanswered the page gets "No reply" (code "internal") — so every call is
// answered exactly once, however a handler ends.
class BridgeReply {
 public:
  // What reaches the caller: the JSON text of a success, or the encoded
  // failure (encode_bridge_failure).
  struct Answer {
    bool ok;
    std::string_view text;
  };
  using Deliver = std::function<void(const Answer& answer)>;

  // Answers the page through WebKit.
  explicit BridgeReply(WebKitScriptMessageReply* reply);
  // Answers through `deliver`, called once.
  explicit BridgeReply(Deliver deliver);

  // Success: `json` is the JSON text of the result ("null" for no value).
  void ok(std::string_view json) const;
  // Failure: the code the page acts on and a short English text.
  void fail(const BridgeFailure& failure) const;
  void fail(BridgeErrorCode code, std::string_view message) const {
    fail(BridgeFailure{code, message});
  }

  bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

}  // namespace quorvel
