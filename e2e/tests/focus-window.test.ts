import assert from "node:assert/strict";
import { join } from "node:path";
import { describe, it } from "node:test";
import { openApp } from "../harness/app.ts";
import { OUT_DIR } from "../harness/paths.ts";
import { eventually } from "../harness/ui.ts";

const SUITE = { timeout: 120_000 };
const FOCUS_WINDOW = { width: 460, height: 64 };
const RECORD_KEY = "cacada_ativa_v1";

/** Runs before page scripts: marks the window as the host does and stores a session started 61 s ago. */
const focusWindowWithSession = `
  window.__QUORVEL_WINDOW__ = 'focus';
  localStorage.setItem(${JSON.stringify(RECORD_KEY)}, JSON.stringify({
    cardId: "c-1",
    cardName: "(3) Revisar o relatório [25min]",
    plannedMinutes: 20,
    startedAt: Date.now() - 61000,
    url: "",
  }));
`;

describe("focus window", SUITE, () => {
  it("shows the running session in a transparent 460×64 window, follows its record and sends its actions", async (t) => {
    const { page, host } = await openApp(t, {
      viewport: FOCUS_WINDOW,
      host: { session: null },
      initScript: focusWindowWithSession,
    });
    const pill = page.getByRole("status", { name: /^Sessão de foco: Revisar o relatório, 18:5\d$/ });
    await pill.waitFor();
    assert.equal(await pill.getByText("FOCO", { exact: true }).count(), 1);
    assert.match(await pill.getByText(/^\d\d:\d\d$/).innerText(), /^18:5\d$/);

    // The pill fills the window less an 8 px margin; the page around it is see-through and still.
    assert.deepEqual(await pill.boundingBox(), { x: 8, y: 8, width: 444, height: 48 });
    const page_ = await page.evaluate(() => ({
      html: getComputedStyle(document.documentElement).backgroundColor,
      body: getComputedStyle(document.body).backgroundColor,
      overflow: getComputedStyle(document.body).overflow,
      scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
    }));
    assert.deepEqual(page_, { html: "rgba(0, 0, 0, 0)", body: "rgba(0, 0, 0, 0)", overflow: "hidden", scrolls: false });
    await page.screenshot({ path: join(OUT_DIR, "focus-window.png"), omitBackground: true });

    await pill.getByRole("button", { name: "Registrar" }).click();
    await eventually(async () => (await host.calls("focus_widget_action")).map((c) => c.args), [{ action: "seal" }]);

    // Pressing the pill outside its buttons hands the move to the window manager.
    await pill.getByText("FOCO", { exact: true }).click();
    await eventually(async () => (await host.calls("start_window_drag")).map((c) => c.args), [{}]);

    // The main window moves the start back: the page follows within its one-second refresh.
    await page.evaluate((key) => {
      const record = JSON.parse(localStorage.getItem(key) ?? "{}") as { startedAt: number };
      record.startedAt = Date.now() - 20 * 60_000 - 5_000;
      localStorage.setItem(key, JSON.stringify(record));
    }, RECORD_KEY);
    const expired = page.getByRole("status", { name: /^Sessão de foco: Revisar o relatório, \+00:0\d$/ });
    await expired.waitFor();
    assert.equal(await expired.getByText("EXPIROU", { exact: true }).count(), 1);
    // Once expired the progress line runs the full width (after its width transition).
    await page.waitForFunction(() => {
      const line = document.querySelector(".qv-focus-progress > span");
      const track = line?.parentElement;
      return !!line && !!track && Math.abs(line.getBoundingClientRect().width - track.getBoundingClientRect().width) < 0.5;
    });
    await page.screenshot({ path: join(OUT_DIR, "focus-window-expired.png"), omitBackground: true });

    // The session ended in the main window: the pill offers only to close the window.
    await page.evaluate((key) => localStorage.removeItem(key), RECORD_KEY);
    const empty = page.getByRole("status", { name: "Sem sessão de foco", exact: true });
    await empty.getByText("Sem sessão de foco em curso", { exact: true }).waitFor();
    await page.screenshot({ path: join(OUT_DIR, "focus-window-empty.png"), omitBackground: true });
    await empty.getByRole("button", { name: "Fechar", exact: true }).click();
    await eventually(async () => (await host.calls("focus_widget_action")).map((c) => c.args), [
      { action: "seal" },
      { action: "hide" },
    ]);
  });
});
