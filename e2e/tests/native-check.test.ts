import assert from "node:assert/strict";
import { beforeEach, describe, it } from "node:test";
import type { Page } from "playwright-core";
import { openApp, WIDE } from "../harness/app.ts";
import { harness } from "../harness/harness.ts";
import { errorBanner, eventually } from "../harness/ui.ts";

const SUITE = { timeout: 120_000 };
const CONFIG_PATH = "/api/v1/auth/config";
const UNREACHABLE = "Não foi possível acessar a API nesta origem. Verifique conexão e CORS.";

const checkButton = (page: Page) => page.getByRole("button", { name: /^Verifica/ });

async function runCheck(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Verificar conexão", exact: true }).click();
}

/** Whether `text` is shown anywhere on the page, as a whole text node's content. */
async function shows(page: Page, text: string): Promise<boolean> {
  return page.getByText(text, { exact: true }).isVisible();
}

describe("connection check page", SUITE, () => {
  beforeEach(() => harness().service.reset());

  for (const path of ["/#/native-check", "/#native-check"]) {
    it(`describes the app and the service at ${path}, signed out`, async (t) => {
      const { page } = await openApp(t, { viewport: WIDE, path, host: { session: null } });
      await page.getByRole("heading", { name: "Prova técnica do Quorvel", exact: true }).waitFor();
      for (const text of [
        "App: desktop",
        `Origem: ${harness().server.origin}`,
        `API: ${harness().service.apiBase}`,
        "Esta verificação consulta somente a configuração pública do servidor.",
      ]) {
        assert.ok(await shows(page, text), `shows ${text}`);
      }
      const back = page.getByRole("link", { name: "Voltar para o app", exact: true });
      assert.equal(await back.getAttribute("href"), "#/game");
      await eventually(() => page.title(), "Hoje: Quorvel");
    });
  }

  const outcomes: Array<[string, boolean, string]> = [
    ["open", true, "Conexão disponível. Cadastro público aberto."],
    ["closed", false, "Conexão disponível. Cadastro público fechado."],
  ];
  for (const [name, signupEnabled, message] of outcomes) {
    it(`reports public sign-up as ${name}`, async (t) => {
      await harness().service.setConfig({ signup_enabled: signupEnabled });
      const { page, screenshot } = await openApp(t, { viewport: WIDE, path: "/#/native-check" });
      await runCheck(page);
      await page.getByText(message, { exact: true }).waitFor();
      assert.equal(await errorBanner(page).count(), 0, "no error banner on success");
      if (signupEnabled) await screenshot("native-check-ok");
    });
  }

  it("sends the check without the session's token, even when signed in", async (t) => {
    const { page } = await openApp(t, { viewport: WIDE, path: "/#/native-check" });
    const request = page.waitForRequest((r) => r.url() === `${harness().service.origin}${CONFIG_PATH}`);
    await runCheck(page);
    const headers = await (await request).allHeaders();
    assert.equal(headers.authorization, undefined);
    await page.getByText("Conexão disponível. Cadastro público aberto.", { exact: true }).waitFor();
  });

  it("shows Verificando... while the service is slow", async (t) => {
    await harness().service.delay({ path: CONFIG_PATH, ms: 1500, times: 1 });
    const { page } = await openApp(t, { viewport: WIDE, path: "/#/native-check" });
    await runCheck(page);
    await eventually(async () => (await checkButton(page).innerText()).trim(), "Verificando...");
    await page.getByText("Conexão disponível. Cadastro público aberto.", { exact: true }).waitFor();
    await eventually(async () => (await checkButton(page).innerText()).trim(), "Verificar conexão");
  });

  it("reports an HTTP failure with its status", async (t) => {
    await harness().service.fail({ path: CONFIG_PATH, status: 500 });
    const { page } = await openApp(t, { viewport: WIDE, path: "/#/native-check" });
    await runCheck(page);
    await errorBanner(page).getByText("API respondeu HTTP 500.", { exact: true }).waitFor();
    assert.equal(await shows(page, "Conexão disponível. Cadastro público aberto."), false);
  });

  it("reports an unreachable service and raises the error banner", async (t) => {
    const { page, screenshot } = await openApp(t, { viewport: WIDE, path: "/#/native-check" });
    await harness().service.stop();
    await runCheck(page);
    await page.getByText(UNREACHABLE, { exact: true }).waitFor();
    await errorBanner(page).waitFor();
    await screenshot("native-check-unreachable");
    // The banner floats over the page; the heading moves clear of it.
    const heading = page.getByRole("heading", { name: "Prova técnica do Quorvel", exact: true });
    await eventually(async () => {
      const [banner, title] = [await errorBanner(page).boundingBox(), await heading.boundingBox()];
      return Boolean(banner && title && title.y >= banner.y + banner.height);
    }, true);

    // The next check, with the service back, succeeds.
    await harness().service.start();
    await runCheck(page);
    await page.getByText("Conexão disponível. Cadastro público aberto.", { exact: true }).waitFor();
  });
});
