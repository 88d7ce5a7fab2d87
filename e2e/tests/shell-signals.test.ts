import assert from "node:assert/strict";
import { beforeEach, describe, it } from "node:test";
import type { Page } from "playwright-core";
import { openApp, WIDE } from "../harness/app.ts";
import { harness } from "../harness/harness.ts";
import { errorBanner, eventually, sideNav } from "../harness/ui.ts";

const SUITE = { timeout: 120_000 };

async function raiseNativeError(page: Page, detail: string): Promise<void> {
  await page.evaluate(`window.dispatchEvent(new CustomEvent("native:error", { detail: ${JSON.stringify(detail)} }))`);
}

/** Adds a link to the page (the shell has no outside links of its own yet) and clicks it. */
async function clickLink(page: Page, href: string, download = false): Promise<void> {
  await page.evaluate(
    `(() => {
      const a = document.createElement("a");
      a.id = "e2e-link";
      a.href = ${JSON.stringify(href)};
      a.textContent = "link de teste";
      ${download ? 'a.setAttribute("download", "");' : ""}
      a.style.cssText = "position:fixed;top:8px;left:50%;z-index:99999;background:#fff;color:#000";
      document.body.append(a);
    })()`,
  );
  await page.locator("#e2e-link").click();
}

describe("error banner", SUITE, () => {
  beforeEach(() => harness().service.reset());

  it("shows the last native:error and hides on Fechar", async (t) => {
    const { page, screenshot } = await openApp(t, { viewport: WIDE });
    await sideNav(page).waitFor();
    assert.equal(await errorBanner(page).count(), 0);

    await raiseNativeError(page, "Falha ao carregar o quadro.");
    await errorBanner(page).getByText("Falha ao carregar o quadro.", { exact: true }).waitFor();
    await raiseNativeError(page, "Outra falha.");
    await errorBanner(page).getByText("Outra falha.", { exact: true }).waitFor();
    assert.equal(await errorBanner(page).getByText("Falha ao carregar o quadro.").count(), 0, "only the last error");
    await screenshot("error-banner");

    await errorBanner(page).getByRole("button", { name: "Fechar" }).click();
    await errorBanner(page).waitFor({ state: "detached" });
  });
});

describe("links", SUITE, () => {
  beforeEach(() => harness().service.reset());

  it("opens an https link to another site in the system browser and stays on the page", async (t) => {
    const { page, host } = await openApp(t, { viewport: WIDE, path: "/#/notes" });
    await sideNav(page).waitFor();
    const before = page.url();
    await clickLink(page, "https://example.com/ajuda?x=1");
    await eventually(async () => (await host.calls("open_external")).map((c) => c.args), [
      { url: "https://example.com/ajuda?x=1" },
    ]);
    assert.equal(page.url(), before);
    assert.equal(await errorBanner(page).count(), 0);
  });

  it("refuses an https link carrying credentials without asking the host", async (t) => {
    const { page, host } = await openApp(t, { viewport: WIDE, path: "/#/notes" });
    await sideNav(page).waitFor();
    const before = page.url();
    await clickLink(page, "https://user:pw@example.com/");
    await errorBanner(page).getByText("Link externo inválido.", { exact: true }).waitFor();
    assert.deepEqual(await host.calls("open_external"), []);
    assert.equal(page.url(), before);
  });

  it("reports a host that cannot open the link", async (t) => {
    const { page, host } = await openApp(t, {
      viewport: WIDE,
      host: { answers: { open_external: { error: "Could not open the link" } } },
    });
    await sideNav(page).waitFor();
    await clickLink(page, "https://example.com/");
    await errorBanner(page).waitFor();
    assert.equal((await host.calls("open_external")).length, 1);
    // The user reads Portuguese, not the host's English text.
    assert.equal(await errorBanner(page).getByText("Could not open the link").count(), 0);
  });

  it("lets an http link navigate normally", async (t) => {
    const { page, host } = await openApp(t, { viewport: WIDE });
    await sideNav(page).waitFor();
    // Another origin over plain http: the demo service's own address.
    const target = `${harness().service.apiBase}/auth/config`;
    await clickLink(page, target);
    await page.waitForURL(target);
    assert.deepEqual(await host.calls("open_external"), []);
  });

  it("lets a same-origin link navigate in the app", async (t) => {
    const { page, host } = await openApp(t, { viewport: WIDE });
    await sideNav(page).waitFor();
    await clickLink(page, `${harness().server.origin}/#/analytics`);
    await eventually(() => page.title(), "Progresso: Quorvel");
    assert.deepEqual(await host.calls("open_external"), []);
  });

  it("leaves a download link to the browser", async (t) => {
    const { page, host } = await openApp(t, { viewport: WIDE });
    await sideNav(page).waitFor();
    // Not captured: the browser itself goes for it (and fails on this closed network).
    const request = page.waitForRequest("https://example.com/relatorio.pdf");
    await clickLink(page, "https://example.com/relatorio.pdf", true);
    await request;
    assert.deepEqual(await host.calls("open_external"), []);
  });
});

describe("window focus from the host", SUITE, () => {
  beforeEach(() => harness().service.reset());

  it("raises native:resume before focus on each gain of focus, and nothing on a loss", async (t) => {
    const { page, host } = await openApp(t, {
      viewport: WIDE,
      initScript: `
        window.__windowEvents = [];
        for (const name of ["native:resume", "focus"]) {
          window.addEventListener(name, () => window.__windowEvents.push(name));
        }
      `,
    });
    await sideNav(page).waitFor();
    const events = () => page.evaluate("window.__windowEvents.slice()") as Promise<string[]>;
    await page.evaluate("window.__windowEvents.length = 0");
    const permissionReads = (await host.calls("notification_permission")).length;

    await host.emit("window:focus", { focused: false });
    await host.emit("window:focus", { focused: true });
    await eventually(events, ["native:resume", "focus"]);
    await host.emit("window:focus", { focused: true });
    await eventually(events, ["native:resume", "focus", "native:resume", "focus"]);

    // The header re-reads the notification permission on window focus.
    await eventually(
      async () => (await host.calls("notification_permission")).length >= permissionReads + 2,
      true,
    );
  });
});
