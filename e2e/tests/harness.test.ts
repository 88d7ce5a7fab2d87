// The harness stands in for the host; these checks keep it faithful to the host's rules.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openApp } from "../harness/app.ts";
import { harness } from "../harness/harness.ts";

const SUITE = { timeout: 60_000 };

async function get(path: string): Promise<{ status: number; type: string; policy: string; body: string }> {
  const res = await fetch(`${harness().server.origin}${path}`);
  return {
    status: res.status,
    type: res.headers.get("content-type") ?? "",
    policy: res.headers.get("content-security-policy") ?? "",
    body: await res.text(),
  };
}

function scriptNonces(policy: string): string[] {
  const scriptSrc = policy.split(";").find((d) => d.trim().startsWith("script-src")) ?? "";
  return [...scriptSrc.matchAll(/'nonce-(\d+)'/g)].map((m) => m[1]!);
}

describe("static server", SUITE, () => {
  it("serves the start page with one fresh script nonce matching its policy", async () => {
    const first = await get("/");
    const second = await get("/index.html");
    for (const page of [first, second]) {
      assert.equal(page.status, 200);
      assert.match(page.type, /^text\/html/);
      assert.ok(!page.body.includes("__SCRIPT_NONCE__"), "placeholder stamped");
      const nonces = scriptNonces(page.policy);
      assert.equal(nonces.length, 1, page.policy);
      assert.ok(page.body.includes(`nonce="${nonces[0]}"`), "the entry script carries the policy's nonce");
      assert.match(page.policy, new RegExp(`connect-src 'self' ${harness().service.origin}(;|$)`));
    }
    assert.notEqual(scriptNonces(first.policy)[0], scriptNonces(second.policy)[0]);
  });

  const paths: Array<[string, "start page" | "build.json"]> = [
    ["/build.json", "build.json"],
    ["/%62uild.json", "build.json"],
    ["/build.json/", "build.json"],
    ["/build.json?v=2", "build.json"],
    ["/game", "start page"],
    ["/assets/does-not-exist.js", "start page"],
    // Decoded, this leaves the folder; it must not reach the file.
    ["/..%2f..%2f..%2f..%2f..%2f..%2f..%2f..%2fetc%2fpasswd", "start page"],
  ];
  for (const [path, expected] of paths) {
    it(`resolves ${path} to the ${expected}`, async () => {
      const res = await get(path);
      assert.equal(res.status, 200);
      if (expected === "build.json") {
        assert.match(res.type, /^application\/json/);
        assert.equal(JSON.parse(res.body).version, harness().buildInfo.version);
      } else {
        assert.match(res.type, /^text\/html/);
        assert.match(res.body, /<div id="root">/);
      }
    });
  }
});

describe("fake host", SUITE, () => {
  // Calls posted straight from the page, with ids the interface never uses.
  const cases: Array<[string, "main" | "focus", string, object, { ok: boolean; value?: unknown; error?: string; code?: string }]> = [
    ["an unknown command", "main", "format_disk", {}, { ok: false, error: "Unknown command", code: "unknown_command" }],
    ["a command of another window", "focus", "read_session", {}, { ok: false, error: "Not permitted", code: "denied" }],
    ["an unknown focus action", "focus", "focus_widget_action", { action: "fly" }, { ok: false, error: "Unknown action", code: "invalid_arguments" }],
    ["app_info", "focus", "app_info", {}, { ok: true, value: { name: "Quorvel", version: "1.0.11" } }],
    ["a link with credentials", "main", "open_external", { url: "https://a:b@example.com" }, { ok: false, error: "Invalid external link", code: "invalid_arguments" }],
    ["an http link off localhost", "main", "open_external", { url: "http://example.com" }, { ok: false, error: "Invalid external link", code: "invalid_arguments" }],
    ["an http link on localhost", "main", "open_external", { url: "http://localhost:3000/x" }, { ok: true, value: null }],
  ];
  for (const [name, label, command, args, expected] of cases) {
    it(`answers ${name} (${label} window) like the host`, async (t) => {
      const { page } = await openApp(t, {
        host: { session: null },
        initScript: label === "focus" ? "window.__QUORVEL_WINDOW__ = 'focus';" : undefined,
      });
      const reply = await page.evaluate(
        `new Promise((resolve) => {
          const id = 900001;
          window.addEventListener("message", (e) => {
            if (e.data && e.data.quorvel === "reply" && e.data.id === id) resolve(e.data);
          });
          window.postMessage({ quorvel: "call", id, command: ${JSON.stringify(command)}, args: ${JSON.stringify(args)} }, location.origin);
        })`,
      );
      assert.deepEqual(reply, { quorvel: "reply", id: 900001, ...expected });
    });
  }
});
