import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { makeApp } from "./helpers.ts";

describe("GET /api/v1/auth/config", () => {
  it("reports sign-up as open in the seed state", async () => {
    const app = await makeApp();
    const res = await app.inject({ method: "GET", url: "/api/v1/auth/config" });
    assert.equal(res.statusCode, 200);
    assert.match(String(res.headers["content-type"]), /^application\/json/);
    assert.deepEqual(res.json(), { signup_enabled: true });
  });

  it("answers unknown API paths with 404, a detail text and CORS headers", async () => {
    const app = await makeApp();
    const origin = "quorvel://localhost";
    const res = await app.inject({ method: "GET", url: "/api/v1/auth/nope", headers: { origin } });
    assert.equal(res.statusCode, 404);
    assert.equal(typeof res.json().detail, "string");
    // Without CORS headers the page would see a network error instead of the status.
    assert.equal(res.headers["access-control-allow-origin"], origin);
  });
});
