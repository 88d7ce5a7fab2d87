import assert from "node:assert/strict";
import { join } from "node:path";
import { beforeEach, describe, it } from "node:test";
import type { Page } from "playwright-core";
import { openApp, WIDE } from "../harness/app.ts";
import type { FakeHostConfig } from "../harness/fake-host.ts";
import { harness } from "../harness/harness.ts";
import { OUT_DIR } from "../harness/paths.ts";
import { eventually, sideNav } from "../harness/ui.ts";

const SUITE = { timeout: 120_000 };


const OFFERED: FakeHostConfig = { update: { version: "1.0.12", body: "Correções." } };
const SIGNATURE_REFUSED: FakeHostConfig = {
  ...OFFERED,
  answers: { install_update: { error: "The signature does not state the version it was signed for" } },
};

/** The version footer with its Update control. */
const footer = (page: Page) =>
  sideNav(page).locator("div").filter({ has: page.getByRole("note", { name: "Versão do aplicativo" }) }).last();

async function commands(host: { calls(): Promise<Array<{ command: string }>> }, wanted: string[]): Promise<string[]> {
  return (await host.calls()).map((call) => call.command).filter((command) => wanted.includes(command));
}

const UPDATE_COMMANDS = ["check_update", "install_update", "release_update", "restart_app"];

describe("update control", SUITE, () => {
  beforeEach(() => harness().service.reset());

  it("offers the update, asks to confirm, installs it and restarts", async (t) => {
    const { page, host } = await openApp(t, { viewport: WIDE, host: OFFERED });
    const nav = sideNav(page);
    const offer = nav.getByRole("button", { name: "Atualizar para v1.0.12", exact: true });
    await offer.waitFor();
    await footer(page).screenshot({ path: join(OUT_DIR, "update-offer.png") });

    await offer.click();
    const confirm = nav.getByRole("alert");
    await confirm.getByText("Salve seus rascunhos. O app será reiniciado.", { exact: true }).waitFor();
    await footer(page).screenshot({ path: join(OUT_DIR, "update-confirm.png") });

    // "Agora não" keeps the offer and asks the host nothing.
    await confirm.getByRole("button", { name: "Agora não", exact: true }).click();
    await offer.click();
    await nav.getByRole("button", { name: "Instalar v1.0.12 e reiniciar", exact: true }).click();

    await eventually(() => commands(host, UPDATE_COMMANDS), ["check_update", "install_update", "restart_app"]);
    assert.deepEqual((await host.calls("install_update")).map((call) => call.args), [{ handle: 1 }]);
  });

  it("shows the download link after a failed install and opens it in the system browser", async (t) => {
    const { page, host } = await openApp(t, { viewport: WIDE, host: SIGNATURE_REFUSED });
    const nav = sideNav(page);
    await nav.getByRole("button", { name: "Atualizar para v1.0.12", exact: true }).click();
    await nav.getByRole("button", { name: "Instalar v1.0.12 e reiniciar", exact: true }).click();

    const line = nav.getByRole("status");
    await eventually(
      async () => (await line.innerText()).trim(),
      "Não foi possível atualizar. Tente novamente ou baixe no site.",
    );
    await footer(page).screenshot({ path: join(OUT_DIR, "update-error.png") });
    assert.deepEqual(await commands(host, UPDATE_COMMANDS), ["check_update", "install_update"]);

    const link = line.getByRole("link", { name: "baixe no site", exact: true });
    const href = (await link.getAttribute("href")) ?? "";
    const target = new URL(href);
    assert.equal(target.protocol, "https:");
    assert.equal(target.pathname, "/downloads");
    const before = page.url();
    await link.click();
    await eventually(async () => (await host.calls("open_external")).map((call) => call.args), [{ url: href }]);
    assert.equal(page.url(), before);
  });
});
