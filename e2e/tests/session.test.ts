import assert from "node:assert/strict";
import { beforeEach, describe, it } from "node:test";
import type { Page } from "playwright-core";
import { NARROW, openApp, WIDE } from "../harness/app.ts";
import { harness } from "../harness/harness.ts";
import {
  configAnswered,
  emailField,
  eventually,
  expectedVersionText,
  modeSwitch,
  nameField,
  passwordField,
  RESTORE_FAILED,
  sideNav,
  signIn,
  signInHeading,
  signUp,
  submitButton,
} from "../harness/ui.ts";

const SUITE = { timeout: 120_000 };
const DEMO = { email: "demo@quorvel.app", password: "quorvel-demo" };
const SIGNED_OUT = { session: null };
const LOGOUT_NOT_SAVED =
  "Você saiu do app, mas não foi possível apagar a sessão salva no aparelho. Tente sair novamente.";

interface StoredSession {
  token: string;
  user: { user_id: string; email: string; name: string };
}

async function stored(read: () => Promise<string | null>): Promise<StoredSession | null> {
  const text = await read();
  return text === null ? null : (JSON.parse(text) as StoredSession);
}

/** Asks the service who a token belongs to. */
async function tokenOwner(token: string): Promise<number | string> {
  const res = await fetch(`${harness().service.apiBase}/auth/me`, { headers: { authorization: `Bearer ${token}` } });
  return res.ok ? ((await res.json()) as { email: string }).email : res.status;
}

const restoreMessage = (page: Page) => page.getByRole("alert").filter({ hasText: RESTORE_FAILED });
const formError = (page: Page) => page.locator("form").getByRole("alert");

describe("sign-in page", SUITE, () => {
  beforeEach(() => harness().service.reset());

  for (const [name, viewport] of [["wide", WIDE], ["narrow", NARROW]] as const) {
    it(`shows the exact texts beside the form (${name} window)`, async (t) => {
      const { page, screenshot } = await openApp(t, { viewport, host: SIGNED_OUT });
      await signInHeading(page).waitFor();
      for (const text of [
        "Quorvel",
        "BEM-VINDO AO QUORVEL",
        "Organize suas tarefas, estude no seu ritmo e acompanhe seu progresso. Um só lugar para transformar seus objetivos em prática.",
        "Tarefas organizadas",
        "Lição diária adaptativa",
        "Assistente no Telegram",
        "Entre para retomar suas tarefas e estudos.",
      ]) {
        assert.ok(await page.getByText(text, { exact: true }).isVisible(), `shows ${text}`);
      }
      const check = page.getByRole("link", { name: "Verificar conexão do app", exact: true });
      assert.equal(await check.getAttribute("href"), "#/native-check");
      await modeSwitch(page, "Criar conta").waitFor();
      assert.equal(await passwordField(page).getAttribute("placeholder"), "Sua senha");
      assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("name")), "email");
      const footer = page.getByLabel("Versão do aplicativo");
      await eventually(async () => (await footer.innerText()).trim(), expectedVersionText(harness().buildInfo));
      await screenshot(`sign-in-${name}`);

      // The version footer and the form do not overlap.
      const form = await page.locator("form").boundingBox();
      const foot = await footer.boundingBox();
      assert.ok(form && foot && (foot.y >= form.y + form.height || name === "narrow"), "footer below the form");

      await modeSwitch(page, "Criar conta").check();
      await nameField(page).waitFor();
      await screenshot(`sign-up-${name}`);
    });
  }

  it("signs up, signs out and signs in again, keeping the session in the vault only while signed in", async (t) => {
    const { page, host } = await openApp(t, { viewport: WIDE, host: SIGNED_OUT });
    await signInHeading(page).waitFor();
    await signUp(page, "Bruna Lima", "Bruna@Example.com", "senha-da-bruna");
    await sideNav(page).waitFor();
    assert.ok(await page.getByText("Bruna", { exact: true }).isVisible(), "user chip shows the first name");

    const first = await stored(() => host.vault());
    assert.ok(first, "the session was saved");
    assert.deepEqual({ email: first.user.email, name: first.user.name }, { email: "bruna@example.com", name: "Bruna Lima" });
    assert.equal(await tokenOwner(first.token), "bruna@example.com");

    await sideNav(page).getByRole("button", { name: "Sair", exact: true }).click();
    await signInHeading(page).waitFor();
    await eventually(() => host.vault(), null);
    assert.ok(
      (await host.calls("schedule_focus")).some((call) => call.args.deadline === null),
      "sign-out disarms the focus alert",
    );

    // Back in sign-in mode, with the new account's credentials.
    assert.equal(await nameField(page).count(), 0);
    await signIn(page, "bruna@example.com", "senha-da-bruna");
    await sideNav(page).waitFor();
    const second = await stored(() => host.vault());
    assert.equal(second?.user.user_id, first.user.user_id);
    assert.notEqual(second?.token, first.token);
  });

  it("comes back signed in after a restart, without typing", async (t) => {
    const { page } = await openApp(t, { viewport: WIDE, host: SIGNED_OUT });
    await signInHeading(page).waitFor();
    await signIn(page, DEMO.email, DEMO.password);
    await sideNav(page).waitFor();
    await page.reload();
    await sideNav(page).waitFor();
    assert.ok(await page.getByText("Demo", { exact: true }).isVisible());
    assert.equal(await signInHeading(page).count(), 0);
  });

  const refusals: Array<[string, (page: Page) => Promise<void>, string]> = [
    ["a wrong password", (page) => signIn(page, DEMO.email, "senha-errada"), "E-mail ou senha incorretos."],
    [
      "a taken e-mail",
      (page) => signUp(page, "Outra Demo", DEMO.email, "outra-senha-123"),
      "Este e-mail já está cadastrado.",
    ],
    [
      "a short password",
      (page) => signUp(page, "Caio", "caio@example.com", "1234567"),
      "A senha deve ter pelo menos 8 caracteres.",
    ],
    [
      "an invalid e-mail and a short password",
      (page) => signUp(page, "Caio", "caio@", "curta"),
      "Informe um e-mail válido.; A senha deve ter pelo menos 8 caracteres.",
    ],
  ];
  for (const [name, attempt, message] of refusals) {
    it(`shows the service's message for ${name}`, async (t) => {
      const { page, host, screenshot } = await openApp(t, { viewport: NARROW, host: SIGNED_OUT });
      await modeSwitch(page, "Criar conta").waitFor();
      await attempt(page);
      await eventually(async () => (await formError(page).innerText()).trim(), message);
      assert.equal(await sideNav(page).count(), 0);
      assert.equal(await host.vault(), null);
      if (name === "a wrong password") await screenshot("sign-in-error-narrow");
    });
  }

  const noSignUp: Array<[string, () => Promise<void>]> = [
    ["sign-up is disabled", () => harness().service.setConfig({ signup_enabled: false })],
    ["the configuration request fails", () => harness().service.fail({ path: "/api/v1/auth/config", status: 503 })],
  ];
  for (const [name, arrange] of noSignUp) {
    it(`offers only the sign-in form when ${name}`, async (t) => {
      await arrange();
      const { page } = await openApp(t, { viewport: WIDE, host: SIGNED_OUT });
      await signInHeading(page).waitFor();
      await configAnswered(page);
      assert.equal(await page.getByRole("radio").count(), 0);
      assert.equal(await nameField(page).count(), 0);
      assert.equal(await submitButton(page, "Criar conta").count(), 0);
      await signIn(page, DEMO.email, DEMO.password);
      await sideNav(page).waitFor();
    });
  }

  it("keeps the button disabled until e-mail and password are there, and toggles the password's visibility", async (t) => {
    const { page } = await openApp(t, { viewport: WIDE, host: SIGNED_OUT });
    const submit = submitButton(page, "Entrar");
    assert.equal(await submit.isDisabled(), true);
    await emailField(page).fill(DEMO.email);
    assert.equal(await submit.isDisabled(), true);
    await passwordField(page).fill(DEMO.password);
    assert.equal(await submit.isDisabled(), false);

    assert.equal(await passwordField(page).getAttribute("type"), "password");
    await page.getByRole("button", { name: "Mostrar senha", exact: true }).click();
    assert.equal(await passwordField(page).getAttribute("type"), "text");
    await page.getByRole("button", { name: "Esconder senha", exact: true }).click();
    assert.equal(await passwordField(page).getAttribute("type"), "password");
  });
});

describe("stored session", SUITE, () => {
  beforeEach(() => harness().service.reset());

  it("restores the session kept in the vault into the shell", async (t) => {
    const { page, host } = await openApp(t, { viewport: WIDE });
    await sideNav(page).waitFor();
    assert.ok(await page.getByText("Ana", { exact: true }).isVisible());
    assert.equal((await host.calls("read_session")).length, 1);
    assert.equal(await restoreMessage(page).count(), 0);
  });

  it("says it could not restore when the vault is unavailable, and Limpar sessão clears it", async (t) => {
    const { page, host, screenshot } = await openApp(t, {
      viewport: WIDE,
      host: { answers: { read_session: { error: "Credential store unavailable" } } },
    });
    await restoreMessage(page).waitFor();
    await signInHeading(page).waitFor();
    await screenshot("restore-failed");
    await restoreMessage(page).getByRole("button", { name: "Limpar sessão", exact: true }).click();
    await restoreMessage(page).waitFor({ state: "detached" });
    assert.equal((await host.calls("delete_session")).length, 1);
    await signInHeading(page).waitFor();
  });

  it("shows the restore message for a stored session without a user id", async (t) => {
    const { page } = await openApp(t, {
      viewport: WIDE,
      host: { answers: { read_session: { value: JSON.stringify({ token: "t", user: { email: "a@b.c" } }) } } },
    });
    await restoreMessage(page).waitFor();
    await signInHeading(page).waitFor();
  });

  it("signs out in memory when the vault cannot delete, and says the saved session stayed", async (t) => {
    const { page, host } = await openApp(t, {
      viewport: WIDE,
      host: { answers: { delete_session: { error: "Credential store unavailable" } } },
    });
    await sideNav(page).getByRole("button", { name: "Sair", exact: true }).click();
    await signInHeading(page).waitFor();
    await page.getByRole("alert").filter({ hasText: LOGOUT_NOT_SAVED }).waitFor();
    // Once the vault works again, Limpar sessão finishes the job.
    await host.setAnswer("delete_session", null);
    await page.getByRole("button", { name: "Limpar sessão", exact: true }).click();
    await page.getByRole("alert").waitFor({ state: "detached" });
    await eventually(() => host.vault(), null);
  });

  it("signs out once on an auth:unauthorized event with status 401, and ignores other statuses", async (t) => {
    const { page, host } = await openApp(t, { viewport: WIDE });
    await sideNav(page).waitFor();
    const raise = (status: number) =>
      page.evaluate((s) => window.dispatchEvent(new CustomEvent("auth:unauthorized", { detail: { status: s } })), status);
    await raise(403);
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));
    assert.equal(await sideNav(page).count(), 1);
    assert.equal((await host.calls("delete_session")).length, 0);

    await raise(401);
    await signInHeading(page).waitFor();
    await eventually(async () => (await host.calls("delete_session")).length, 1);
    assert.equal(await host.vault(), null);
  });
});
