import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { beforeEach, describe, it } from "node:test";
import type { Page } from "playwright-core";
import { NARROW, openApp, WIDE } from "../harness/app.ts";
import { DEMO_SESSION } from "../harness/fake-host.ts";
import { harness } from "../harness/harness.ts";
import { OUT_DIR } from "../harness/paths.ts";
import { eventually, sideNav, signIn, signInHeading } from "../harness/ui.ts";

const SUITE = { timeout: 180_000 };
const DEMO = { email: "demo@quorvel.app", password: "quorvel-demo" };

// Records, in the page, every label the events indicator shows (with the time
// it appeared) and every message the page's event streams receive.
const RECORDER = `
  window.__indicator = [];
  window.__streamMessages = [];
  const read = () => {
    const el = document.querySelector('[title^="Canal de eventos do Sistema: "]');
    return el ? el.textContent : "off";
  };
  const note = () => {
    const label = read();
    const last = window.__indicator[window.__indicator.length - 1];
    if (!last || last.label !== label) window.__indicator.push({ label, at: Date.now() });
  };
  new MutationObserver(note).observe(document, { subtree: true, childList: true, characterData: true });
  const Native = window.EventSource;
  window.EventSource = class extends Native {
    constructor(url, init) {
      super(url, init);
      this.addEventListener("message", (e) => window.__streamMessages.push(e.data));
    }
  };
`;

interface Seen {
  label: string;
  at: number;
}

const indicator = (page: Page) => page.getByTitle(/^Canal de eventos do Sistema: /);
const labels = async (page: Page) => (await page.evaluate("window.__indicator.slice()")) as Seen[];
const shown = async (page: Page) => ((await indicator(page).count()) ? (await indicator(page).innerText()).trim() : "off");

async function waitForLabel(page: Page, label: string, timeoutMs = 10_000): Promise<void> {
  await eventually(() => shown(page), label, timeoutMs);
}

describe("events stream indicator", SUITE, () => {
  beforeEach(() => harness().service.reset());

  it("shows AO VIVO, then RECONECTANDO and CONEXÃO INSTÁVEL while the service is down, and AO VIVO again when it returns", async (t) => {
    const { page, screenshot } = await openApp(t, { viewport: WIDE, initScript: RECORDER });
    const service = harness().service;
    await waitForLabel(page, "AO VIVO");
    assert.equal(await indicator(page).getAttribute("title"), "Canal de eventos do Sistema: ao vivo");
    await page.getByRole("banner").screenshot({ path: join(OUT_DIR, "header-live.png") });
    await screenshot("stream-live");

    const stopped = Date.now();
    await service.stop();
    await waitForLabel(page, "RECONECTANDO", 5_000);
    await page.getByRole("banner").screenshot({ path: join(OUT_DIR, "header-reconnecting.png") });
    await waitForLabel(page, "CONEXÃO INSTÁVEL", 20_000);
    assert.equal(await indicator(page).getAttribute("title"), "Canal de eventos do Sistema: conexão instável");
    await page.getByRole("banner").screenshot({ path: join(OUT_DIR, "header-degraded.png") });

    // Back on the same port; the restarted service knows nobody until told.
    await service.start();
    await service.registerSession(DEMO_SESSION);
    const restarted = Date.now();
    await waitForLabel(page, "AO VIVO", 20_000);
    assert.equal(await sideNav(page).count(), 1, "still signed in");

    const seen = await labels(page);
    const after = seen.filter((s) => s.at >= stopped);
    assert.deepEqual(
      after.map((s) => s.label),
      ["RECONECTANDO", "CONEXÃO INSTÁVEL", "AO VIVO"],
      "the indicator never showed CONECTANDO during the back-off",
    );
    const [reconnecting, degraded, live] = after as [Seen, Seen, Seen];
    const timings = {
      reconnectingAfterStopMs: reconnecting.at - stopped,
      degradedAfterReconnectingMs: degraded.at - reconnecting.at,
      restartedAfterStopMs: restarted - stopped,
      liveAfterRestartMs: live.at - restarted,
      liveAfterReconnectingMs: live.at - reconnecting.at,
    };
    writeFileSync(join(OUT_DIR, "live-timings.json"), `${JSON.stringify(timings, null, 2)}\n`);
    process.stderr.write(`[e2e] events stream timings: ${JSON.stringify(timings)}\n`);
    // Degraded after 15 s of trouble (the clock starts at the first error, a moment before the label).
    assert.ok(degraded.at - reconnecting.at >= 14_500 && degraded.at - reconnecting.at <= 16_500, JSON.stringify(timings));
    // The attempts come 1, 3, 7, 15, 30 s after the first error; the one after the restart succeeds.
    const attempts = [1000, 3000, 7000, 15_000, 30_000, 45_000];
    const sinceTrouble = live.at - reconnecting.at;
    assert.ok(
      attempts.some((a) => sinceTrouble >= a - 500 && sinceTrouble <= a + 2500),
      `came back ${sinceTrouble} ms after the trouble, off the back-off schedule ${JSON.stringify(timings)}`,
    );
  });

  it("ignores a message that is not JSON and keeps the same connection", async (t) => {
    const { page } = await openApp(t, { viewport: WIDE, initScript: RECORDER });
    const service = harness().service;
    await waitForLabel(page, "AO VIVO");
    const before = await service.streams();
    assert.equal(before.open, 1);

    await service.pushRaw('{"event_type": "CARD",');
    await service.pushEvent({ event_type: "CARD", event: "PROMOTED", metadata: { card_id: "c-1" } });
    const messages = () => page.evaluate("window.__streamMessages.length") as Promise<number>;
    await eventually(messages, 2);
    const received = (await page.evaluate("window.__streamMessages.slice()")) as string[];
    assert.equal(received[0], '{"event_type": "CARD",');
    assert.equal(JSON.parse(received[1] ?? "{}").event, "PROMOTED");

    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 1500)));
    assert.equal(await shown(page), "AO VIVO");
    assert.deepEqual((await labels(page)).map((s) => s.label).slice(-1), ["AO VIVO"]);
    const after = await service.streams();
    assert.equal(after.opened, before.opened, "no reconnection");
    assert.equal(after.open, 1);
  });

  it("shows RECONECTANDO at once on a degraded status and AO VIVO on the next live one", async (t) => {
    const { page } = await openApp(t, { viewport: WIDE, initScript: RECORDER });
    const service = harness().service;
    await waitForLabel(page, "AO VIVO");
    await service.streamStatus("degraded");
    await waitForLabel(page, "RECONECTANDO", 2_000);
    await service.streamStatus("live");
    await waitForLabel(page, "AO VIVO", 2_000);
    assert.equal((await service.streams()).opened, 1, "the connection itself stayed");
  });

  it("reconnects after the connection drops while the service refuses for a while", async (t) => {
    const { page } = await openApp(t, { viewport: WIDE, initScript: RECORDER });
    const service = harness().service;
    await waitForLabel(page, "AO VIVO");
    await service.refuseStreams(2_000);
    const dropped = Date.now();
    await service.dropStreams();
    await waitForLabel(page, "RECONECTANDO", 3_000);
    await waitForLabel(page, "AO VIVO", 10_000);
    const live = (await labels(page)).at(-1) as Seen;
    // Attempt 1 (after 1 s) is refused; attempt 2 (3 s after the drop) gets through.
    assert.ok(live.at - dropped >= 2_500 && live.at - dropped < 6_000, `live again after ${live.at - dropped} ms`);
    assert.equal((await service.streams()).opened, 2);
  });

  it("hides the indicator on a narrow window while the stream stays connected", async (t) => {
    const { page } = await openApp(t, { viewport: NARROW, initScript: RECORDER });
    const service = harness().service;
    await eventually(async () => (await service.streams()).open, 1);
    await page.getByRole("navigation", { name: "Navegação inferior" }).waitFor();
    assert.equal(await indicator(page).count(), 0);
  });
});

describe("sessions and the events stream", SUITE, () => {
  beforeEach(() => harness().service.reset());

  it("signs out when the stream answers auth-expired", async (t) => {
    const { page, host } = await openApp(t, { viewport: WIDE, initScript: RECORDER });
    const service = harness().service;
    await waitForLabel(page, "AO VIVO");
    // The service forgets every token; the next connection is refused.
    await service.reset();
    await service.dropStreams();
    await signInHeading(page).waitFor({ timeout: 10_000 });
    await eventually(() => host.vault(), null);
    assert.equal((await host.calls("delete_session")).length, 1);
    assert.equal(await indicator(page).count(), 0);
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 2500)));
    assert.equal((await service.streams()).open, 0, "no stream is opened while signed out");
  });

  it("closes the stream on sign-out and opens one for the next account", async (t) => {
    const { page } = await openApp(t, { viewport: WIDE, initScript: RECORDER });
    const service = harness().service;
    await waitForLabel(page, "AO VIVO");
    assert.deepEqual((await service.streams()).users, [DEMO_SESSION.user.user_id]);
    await sideNav(page).getByRole("button", { name: "Sair", exact: true }).click();
    await signInHeading(page).waitFor();
    await eventually(async () => (await service.streams()).open, 0);
    await signIn(page, DEMO.email, DEMO.password);
    await waitForLabel(page, "AO VIVO");
    assert.deepEqual((await service.streams()).users, ["u-demo"]);
  });

  it("drops an answer that arrives after a sign-out (499) instead of signing the next session out", async (t) => {
    const service = harness().service;
    // The console check made at sign-in answers 401, but only after the user has moved on.
    await service.delay({ method: "GET", path: "/api/v1/admin/access", ms: 3_000, times: 1 });
    await service.fail({ method: "GET", path: "/api/v1/admin/access", status: 401, times: 1 });
    const { page, host } = await openApp(t, { viewport: WIDE, initScript: RECORDER });
    await sideNav(page).waitFor();
    const started = Date.now();

    await sideNav(page).getByRole("button", { name: "Sair", exact: true }).click();
    await signInHeading(page).waitFor();
    await signIn(page, DEMO.email, DEMO.password);
    await sideNav(page).waitFor();
    assert.ok(Date.now() - started < 3_000, "signed in again before the old answer arrived");

    // Both console checks have been answered: the delayed 401 and the new account's.
    const answered = () =>
      page.evaluate(
        () => performance.getEntriesByType("resource").filter((e) => e.name.endsWith("/api/v1/admin/access")).length,
      );
    await eventually(answered, 2, 10_000);
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
    assert.equal(await sideNav(page).count(), 1, "the new session is still signed in");
    assert.equal((await host.calls("delete_session")).length, 1, "signed out once, by the user");
    const vault = JSON.parse((await host.vault()) ?? "null") as { user: { email: string } } | null;
    assert.equal(vault?.user.email, DEMO.email);
  });
});
