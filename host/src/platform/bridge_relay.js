// Bridge relay. Runs in the isolated script world "quorvel-bridge", in the
// top frame only, before the page's own scripts. Page code cannot see this
// world, so the native message handler stays private; the page talks to the
// relay through window.postMessage and the relay checks who is talking.
(() => {
  "use strict";

  const ORIGIN = "quorvel://localhost";
  const handler = window.webkit?.messageHandlers?.quorvel;
  if (!handler) return;

  const post = (message) => window.postMessage(message, ORIGIN);

  const describe = (error) =>
    typeof error?.message === "string" && error.message !== "" ? error.message : String(error);

  // The host fails a call with the JSON text {"code", "message"}: a stable code
  // the page acts on and a short English text. Anything else is WebKit's own
  // failure, which the page gets as an internal one.
  const failure = (error) => {
    const text = describe(error);
    try {
      const sent = JSON.parse(text);
      if (typeof sent?.code === "string" && typeof sent.message === "string") {
        return { error: sent.message, code: sent.code };
      }
    } catch {
      // Not the host's JSON.
    }
    return { error: text, code: "internal" };
  };

  window.addEventListener("message", (event) => {
    // Only the top document of the app's own origin may call: messages from
    // frames (sandboxed or not) and from other origins are dropped.
    if (event.source !== window || event.origin !== ORIGIN || location.origin !== ORIGIN) return;
    const data = event.data;
    if (data === null || typeof data !== "object" || data.quorvel !== "call") return;
    if (typeof data.id !== "number") return;

    const id = data.id;
    let request;
    try {
      request = JSON.stringify({ command: data.command, args: data.args });
    } catch {
      post({ quorvel: "reply", id, ok: false, error: "Malformed request", code: "malformed_request" });
      return;
    }

    handler.postMessage(request).then(
      (text) => {
        let value;
        try {
          value = JSON.parse(text);
        } catch {
          post({ quorvel: "reply", id, ok: false, error: "Malformed reply", code: "internal" });
          return;
        }
        post({ quorvel: "reply", id, ok: true, value });
      },
      (error) => post({ quorvel: "reply", id, ok: false, ...failure(error) }),
    );
  });

  // Host -> page events. The host calls emit() in this world with the name
  // and the JSON payload passed as arguments, never spliced into code.
  Object.defineProperty(window, "__quorvelRelay", {
    value: Object.freeze({
      emit(name, payload) {
        post({ quorvel: "event", name: String(name), payload: JSON.parse(payload) });
      },
    }),
  });
})();
