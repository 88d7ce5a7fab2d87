import assert from "node:assert/strict";
import { beforeEach, describe, it } from "node:test";
import { NARROW, openApp, WIDE } from "../harness/app.ts";
import { harness } from "../harness/harness.ts";
import {
  bottomNav,
  currentEntries,
  eventually,
  expectedVersionText,
  hashOf,
  heading1,
  lookOf,
  navEntry,
  RESTORE_FAILED,
  sideNav,
  signInHeading,
} from "../harness/ui.ts";

const SUITE = { timeout: 120_000 };

// Page id, navigation label (and window title), page header title and subtitle.
const PAGES: Array<[string, string, string, string]> = [
  ["board", "Tarefas", "Tarefas", "Organize o que precisa fazer e acompanhe cada etapa."],
  ["architect", "Assistente", "Assistente", "Peça ajuda com suas tarefas, estudos e planejamento."],
  [
    "study",
    "Estudo",
    "Trilhas de estudo",
    "A lição do dia no seu nível. Seu nível sobe com 80% de acerto e diminui abaixo de 50%.",
  ],
  [
    "papers",
    "Paper Review",
    "Paper Review",
    "Suba PDFs científicos, acompanhe a apresentação no PDF com o Professor e faça Zoom Cognitivo nos fundamentos.",
  ],
  ["wishes", "Objetivos", "Seus objetivos", "Diga o que quer conquistar. Quorvel pesquisa e transforma em metas recorrentes."],
  ["notes", "Notas", "Notas", "Registros rápidos. O Assistente pode buscar e resumir por você."],
  [
    "memories",
    "Sobre você",
    "Sobre você",
    "Explore o que o assistente conhece, veja as evidências e participe dessa visão.",
  ],
  ["analytics", "Progresso", "Progresso", "Seu ritmo, suas entregas e seu aprendizado nos últimos 14 dias."],
  ["integrations", "Integrações", "Integrações", "Configure o acesso dos seus agentes externos ao Quorvel."],
];

describe("side navigation (wide window)", SUITE, () => {
  beforeEach(() => harness().service.reset());

  it("opens on Hoje and moves through every page, with fragment, header and window title following", async (t) => {
    const { page, screenshot } = await openApp(t, { viewport: WIDE });
    const nav = sideNav(page);
    await nav.waitFor();
    assert.equal(await bottomNav(page).count(), 0, "no bottom navigation on a wide window");
    await eventually(() => page.title(), "Hoje: Quorvel");
    await eventually(() => currentEntries(nav), ["Hoje"]);

    for (const caption of ["ROTINA", "APRENDIZADO", "ARQUIVO"]) {
      assert.ok(await nav.getByText(caption, { exact: true }).isVisible(), `group ${caption}`);
    }
    // The demo service grants no Console access.
    assert.equal(await nav.getByText("ADMINISTRAÇÃO", { exact: true }).count(), 0);
    assert.equal(await navEntry(nav, "Console").count(), 0);

    for (const [id, label, title, subtitle] of PAGES) {
      await navEntry(nav, label).click();
      await eventually(() => hashOf(page), `#/${id}`);
      await eventually(() => heading1(page).innerText(), title);
      await eventually(() => page.title(), `${label}: Quorvel`);
      assert.deepEqual(await currentEntries(nav), [label]);
      assert.ok(await page.getByText(subtitle, { exact: true }).isVisible(), `subtitle of ${id}`);
      if (id === "board") await screenshot("wide-board");
    }

    await navEntry(nav, "Hoje").click();
    await eventually(() => hashOf(page), "#/game");
    await eventually(() => page.title(), "Hoje: Quorvel");
    await eventually(() => currentEntries(nav), ["Hoje"]);
  });

  it("shows the version footer and the Sair button in the side navigation", async (t) => {
    const { page } = await openApp(t, { viewport: WIDE });
    const nav = sideNav(page);
    const footer = nav.getByRole("note", { name: "Versão do aplicativo" }).or(nav.getByLabel("Versão do aplicativo"));
    await eventually(async () => (await footer.innerText()).trim(), expectedVersionText(harness().buildInfo));
    const tooltip = await footer.getAttribute("title");
    assert.ok(tooltip?.startsWith(`Compilação ${harness().buildInfo.revision} • `), `tooltip: ${tooltip}`);
    assert.ok(await nav.getByRole("button", { name: "Sair", exact: true }).isVisible());
  });

  it("follows the fragment: extra segments, unknown ids and history", async (t) => {
    const { page } = await openApp(t, { viewport: WIDE, path: "/#/board/c-42?view=list" });
    const nav = sideNav(page);
    await eventually(() => heading1(page).innerText(), "Tarefas");
    await eventually(() => currentEntries(nav), ["Tarefas"]);

    await page.evaluate("location.hash = '#/notes'");
    await eventually(() => heading1(page).innerText(), "Notas");
    await eventually(() => page.title(), "Notas: Quorvel");

    await page.evaluate("location.hash = '#/nao-existe'");
    await eventually(() => currentEntries(nav), ["Hoje"]);
    await eventually(() => page.title(), "Hoje: Quorvel");

    await page.goBack();
    await eventually(() => heading1(page).innerText(), "Notas");
    await eventually(() => currentEntries(nav), ["Notas"]);
  });

  // The host serves the start page for every unknown path, so /admin reaches the interface.
  const adminPaths: Array<[string, string, string]> = [
    ["/admin", "Console", "Console: Quorvel"],
    ["/admin#/board", "Tarefas", "Tarefas: Quorvel"],
  ];
  for (const [path, title, windowTitle] of adminPaths) {
    it(`opens ${path} on the ${title} page`, async (t) => {
      const { page } = await openApp(t, { viewport: WIDE, path });
      await eventually(() => heading1(page).innerText(), title);
      await eventually(() => page.title(), windowTitle);
    });
  }

  it("switches to the bottom navigation when the window narrows below 800 px", async (t) => {
    const { page } = await openApp(t, { viewport: WIDE, path: "/#/study" });
    await sideNav(page).waitFor();
    await page.setViewportSize({ width: 799, height: 860 });
    await bottomNav(page).waitFor();
    assert.equal(await sideNav(page).count(), 0);
    await page.setViewportSize({ width: 800, height: 860 });
    await sideNav(page).waitFor();
    assert.equal(await bottomNav(page).count(), 0);
    await eventually(() => heading1(page).innerText(), "Trilhas de estudo");
  });
});

describe("bottom navigation (narrow window)", SUITE, () => {
  beforeEach(() => harness().service.reset());

  it("offers five buttons and navigates with them", async (t) => {
    const { page } = await openApp(t, { viewport: NARROW });
    const nav = bottomNav(page);
    await nav.waitFor();
    assert.equal(await sideNav(page).count(), 0, "no side navigation on a narrow window");
    const labels = (await nav.getByRole("button").allInnerTexts()).map((text) => text.trim());
    assert.deepEqual(labels, ["Hoje", "Tarefas", "Assistente", "Estudo", "Mais"]);
    await eventually(() => currentEntries(nav), ["Hoje"]);

    const direct: Array<[string, string, string]> = [
      ["board", "Tarefas", "Tarefas"],
      ["architect", "Assistente", "Assistente"],
      ["study", "Estudo", "Trilhas de estudo"],
      ["game", "Hoje", ""],
    ];
    for (const [id, label, title] of direct) {
      await navEntry(nav, label).click();
      await eventually(() => hashOf(page), `#/${id}`);
      await eventually(() => page.title(), `${label}: Quorvel`);
      await eventually(() => currentEntries(nav), [label]);
      if (title) await eventually(() => heading1(page).innerText(), title);
    }

    // The version footer sits at the end of the main column.
    const footer = page.getByLabel("Versão do aplicativo");
    await eventually(async () => (await footer.innerText()).trim(), expectedVersionText(harness().buildInfo));
  });

  it("opens the Mais sheet, navigates from it and closes it on Escape and on a click outside", async (t) => {
    const { page, screenshot } = await openApp(t, { viewport: NARROW });
    const nav = bottomNav(page);
    const sheet = page.getByRole("dialog", { name: "Mais" });

    await navEntry(nav, "Mais").click();
    await sheet.waitFor();
    const entries = (await sheet.getByRole("link").or(sheet.getByRole("button")).allInnerTexts())
      .map((text) => text.trim())
      .filter((text) => text !== "");
    for (const label of ["Paper Review", "Objetivos", "Notas", "Sobre você", "Progresso", "Integrações", "Sair"]) {
      assert.ok(entries.includes(label), `sheet entry ${label} in ${JSON.stringify(entries)}`);
    }
    assert.ok(!entries.includes("Console"), "no Console without access");
    await screenshot("narrow-mais-sheet");

    await navEntry(sheet, "Notas").click();
    await sheet.waitFor({ state: "detached" });
    await eventually(() => hashOf(page), "#/notes");
    await eventually(() => heading1(page).innerText(), "Notas");
    await eventually(() => page.title(), "Notas: Quorvel");
    // "Mais" is the current entry while one of its pages is shown, and is drawn like one.
    await eventually(() => currentEntries(nav), ["Mais"]);
    await navEntry(nav, "Tarefas").click();
    await eventually(() => hashOf(page), "#/board");
    await eventually(() => currentEntries(nav), ["Tarefas"]);
    const highlighted = await lookOf(navEntry(nav, "Tarefas"));
    assert.notEqual(highlighted, await lookOf(navEntry(nav, "Mais")));
    await page.goBack();
    await eventually(() => hashOf(page), "#/notes");
    await eventually(() => currentEntries(nav), ["Mais"]);
    await eventually(() => lookOf(navEntry(nav, "Mais")), highlighted);

    await navEntry(nav, "Mais").click();
    await sheet.waitFor();
    await page.keyboard.press("Escape");
    await sheet.waitFor({ state: "detached" });

    await navEntry(nav, "Mais").click();
    await sheet.waitFor();
    await page.mouse.click(300, 40);
    await sheet.waitFor({ state: "detached" });
    await eventually(() => hashOf(page), "#/notes");
  });
});

describe("signed-out start", SUITE, () => {
  beforeEach(() => harness().service.reset());

  // Whatever keeps the stored session from being read, the app starts signed out;
  // only a failed read says so.
  const cases: Array<
    [string, { session?: null; answers?: Record<string, { error: string } | { value: unknown }> }, boolean]
  > = [
    ["no stored session", { session: null }, false],
    ["a failing secret store", { answers: { read_session: { error: "Credential store unavailable" } } }, true],
    ["a stored session that is not JSON", { answers: { read_session: { value: "{not json" } } }, true],
  ];
  for (const [name, host, restoreFailed] of cases) {
    it(`shows the sign-in page and the version footer with ${name}`, async (t) => {
      const app = await openApp(t, { viewport: WIDE, host, path: "/#/board" });
      await signInHeading(app.page).waitFor();
      const footer = app.page.getByLabel("Versão do aplicativo");
      await eventually(async () => (await footer.innerText()).trim(), expectedVersionText(harness().buildInfo));
      assert.equal(await sideNav(app.page).count(), 0);
      assert.equal(await bottomNav(app.page).count(), 0);
      assert.equal(await app.page.getByText(RESTORE_FAILED, { exact: true }).count(), restoreFailed ? 1 : 0);
      assert.equal((await app.host.calls("read_session")).length, 1, "the session was asked of the host once");
      if (name === "no stored session") await app.screenshot("signed-out");
    });
  }
});

describe("focus window start", SUITE, () => {
  it("renders only the focus window's own content: no session, no shell", async (t) => {
    const { page, host } = await openApp(t, {
      viewport: { width: 460, height: 64 },
      initScript: "window.__QUORVEL_WINDOW__ = 'focus';",
    });
    // Past the start-up text of index.html: what the interface rendered.
    await page.locator("#root > :not(.qv-boot-splash)").first().waitFor();
    // Give a late session read the chance to show up before asserting there is none.
    await page.evaluate("new Promise((resolve) => setTimeout(resolve, 300))");
    assert.deepEqual(await host.calls("read_session"), []);
    assert.equal(await sideNav(page).count(), 0);
    assert.equal(await bottomNav(page).count(), 0);
    assert.equal(await page.getByLabel("Versão do aplicativo").count(), 0);
  });
});
