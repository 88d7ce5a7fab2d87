import { NARROW, WIDE } from '../harness/app.ts';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { expect, test } from '../harness/fixtures.ts';
import {
  bottomNav,
  currentEntries,
  expectedVersionText,
  expectHash,
  heading1,
  lookOf,
  navEntry,
  RESTORE_FAILED,
  sideNav,
  signInHeading,
  versionFooter,
} from '../harness/ui.ts';

// Page id, navigation label (and window title), page header title and subtitle.
const PAGES: Array<[string, string, string, string]> = [
  ['board', 'Tarefas', 'Tarefas', 'Organize o que precisa fazer e acompanhe cada etapa.'],
  ['architect', 'Assistente', 'Assistente', 'Peça ajuda com suas tarefas, estudos e planejamento.'],
  [
    'study',
    'Estudo',
    'Trilhas de estudo',
    'A lição do dia no seu nível. Seu nível sobe com 80% de acerto e diminui abaixo de 50%.',
  ],
  [
    'papers',
    'Paper Review',
    'Paper Review',
    'Suba PDFs científicos, acompanhe a apresentação no PDF com o Professor e faça Zoom Cognitivo nos fundamentos.',
  ],
  [
    'wishes',
    'Objetivos',
    'Seus objetivos',
    'Diga o que quer conquistar. Quorvel pesquisa e transforma em metas recorrentes.',
  ],
  ['notes', 'Notas', 'Notas', 'Registros rápidos. O Assistente pode buscar e resumir por você.'],
  [
    'memories',
    'Sobre você',
    'Sobre você',
    'Explore o que o assistente conhece, veja as evidências e participe dessa visão.',
  ],
  ['analytics', 'Progresso', 'Progresso', 'Seu ritmo, suas entregas e seu aprendizado nos últimos 14 dias.'],
  ['integrations', 'Integrações', 'Integrações', 'Configure o acesso dos seus agentes externos ao Quorvel.'],
];

test.describe('side navigation (wide window)', () => {
  test('opens on Hoje and moves through every page, with fragment, header and window title following', async ({
    openApp,
  }) => {
    const { page, screenshot } = await openApp({ viewport: WIDE });
    const nav = sideNav(page);
    await expect(nav).toBeVisible();
    await expect(bottomNav(page), 'no bottom navigation on a wide window').toHaveCount(0);
    await expect(page).toHaveTitle('Hoje: Quorvel');
    await expect(currentEntries(nav)).toHaveText(['Hoje']);

    for (const caption of ['ROTINA', 'APRENDIZADO', 'ARQUIVO']) {
      await expect(nav.getByText(caption, { exact: true }), `group ${caption}`).toBeVisible();
    }
    // The demo service grants no Console access.
    await expect(nav.getByText('ADMINISTRAÇÃO', { exact: true })).toHaveCount(0);
    await expect(navEntry(nav, 'Console')).toHaveCount(0);

    for (const [id, label, title, subtitle] of PAGES) {
      await navEntry(nav, label).click();
      await expectHash(page, `#/${id}`);
      await expect(heading1(page)).toHaveText(title);
      await expect(page).toHaveTitle(`${label}: Quorvel`);
      await expect(currentEntries(nav)).toHaveText([label]);
      await expect(page.getByText(subtitle, { exact: true }), `subtitle of ${id}`).toBeVisible();
      if (id === 'board') await screenshot('wide-board');
    }

    await navEntry(nav, 'Hoje').click();
    await expectHash(page, '#/game');
    await expect(page).toHaveTitle('Hoje: Quorvel');
    await expect(currentEntries(nav)).toHaveText(['Hoje']);
  });

  test('shows the version footer and the Sair button in the side navigation', async ({ openApp, stack }) => {
    const { page } = await openApp({ viewport: WIDE });
    const nav = sideNav(page);
    const footer = nav.getByRole('note', { name: 'Versão do aplicativo' }).or(versionFooter(nav));
    await expect(footer).toHaveText(expectedVersionText(stack.buildInfo));
    const tooltip = await footer.getAttribute('title');
    expect(tooltip?.startsWith(`Compilação ${stack.buildInfo.revision} • `), `tooltip: ${tooltip}`).toBe(true);
    await expect(nav.getByRole('button', { name: 'Sair', exact: true })).toBeVisible();
  });

  test('follows the fragment: extra segments, unknown ids and history', async ({ openApp }) => {
    const { page } = await openApp({ viewport: WIDE, path: '/#/board/c-42?view=list' });
    const nav = sideNav(page);
    await expect(heading1(page)).toHaveText('Tarefas');
    await expect(currentEntries(nav)).toHaveText(['Tarefas']);

    await page.evaluate("location.hash = '#/notes'");
    await expect(heading1(page)).toHaveText('Notas');
    await expect(page).toHaveTitle('Notas: Quorvel');

    await page.evaluate("location.hash = '#/nao-existe'");
    await expect(currentEntries(nav)).toHaveText(['Hoje']);
    await expect(page).toHaveTitle('Hoje: Quorvel');

    await page.goBack();
    await expect(heading1(page)).toHaveText('Notas');
    await expect(currentEntries(nav)).toHaveText(['Notas']);
  });

  // The host serves the start page for every unknown path, so /admin reaches the interface.
  const adminPaths: Array<[string, string, string]> = [
    ['/admin', 'Console', 'Console: Quorvel'],
    ['/admin#/board', 'Tarefas', 'Tarefas: Quorvel'],
  ];
  for (const [path, title, windowTitle] of adminPaths) {
    test(`opens ${path} on the ${title} page`, async ({ openApp }) => {
      const { page } = await openApp({ viewport: WIDE, path });
      await expect(heading1(page)).toHaveText(title);
      await expect(page).toHaveTitle(windowTitle);
    });
  }

  test('switches to the bottom navigation when the window narrows below 800 px', async ({ openApp }) => {
    const { page } = await openApp({ viewport: WIDE, path: '/#/study' });
    await expect(sideNav(page)).toBeVisible();
    await page.setViewportSize({ width: 799, height: 860 });
    await expect(bottomNav(page)).toBeVisible();
    await expect(sideNav(page)).toHaveCount(0);
    await page.setViewportSize({ width: 800, height: 860 });
    await expect(sideNav(page)).toBeVisible();
    await expect(bottomNav(page)).toHaveCount(0);
    await expect(heading1(page)).toHaveText('Trilhas de estudo');
  });
});

test.describe('bottom navigation (narrow window)', () => {
  test('offers five buttons and navigates with them', async ({ openApp, stack }) => {
    const { page } = await openApp({ viewport: NARROW });
    const nav = bottomNav(page);
    await expect(nav).toBeVisible();
    await expect(sideNav(page), 'no side navigation on a narrow window').toHaveCount(0);
    await expect(nav.getByRole('button')).toHaveText(['Hoje', 'Tarefas', 'Assistente', 'Estudo', 'Mais']);
    await expect(currentEntries(nav)).toHaveText(['Hoje']);

    const direct: Array<[string, string, string]> = [
      ['board', 'Tarefas', 'Tarefas'],
      ['architect', 'Assistente', 'Assistente'],
      ['study', 'Estudo', 'Trilhas de estudo'],
      ['game', 'Hoje', ''],
    ];
    for (const [id, label, title] of direct) {
      await navEntry(nav, label).click();
      await expectHash(page, `#/${id}`);
      await expect(page).toHaveTitle(`${label}: Quorvel`);
      await expect(currentEntries(nav)).toHaveText([label]);
      if (title) await expect(heading1(page)).toHaveText(title);
    }

    // The version footer sits at the end of the main column.
    await expect(versionFooter(page)).toHaveText(expectedVersionText(stack.buildInfo));
  });

  test('opens the Mais sheet, navigates from it and closes it on Escape and on a click outside', async ({
    openApp,
  }) => {
    const { page, screenshot } = await openApp({ viewport: NARROW });
    const nav = bottomNav(page);
    const sheet = page.getByRole('dialog', { name: 'Mais' });

    await navEntry(nav, 'Mais').click();
    await expect(sheet).toBeVisible();
    for (const label of ['Paper Review', 'Objetivos', 'Notas', 'Sobre você', 'Progresso', 'Integrações', 'Sair']) {
      await expect(navEntry(sheet, label), `sheet entry ${label}`).toBeVisible();
    }
    await expect(navEntry(sheet, 'Console'), 'no Console without access').toHaveCount(0);
    await screenshot('narrow-mais-sheet');

    await navEntry(sheet, 'Notas').click();
    await expect(sheet).toHaveCount(0);
    await expectHash(page, '#/notes');
    await expect(heading1(page)).toHaveText('Notas');
    await expect(page).toHaveTitle('Notas: Quorvel');
    // "Mais" is the current entry while one of its pages is shown, and is drawn like one.
    await expect(currentEntries(nav)).toHaveText(['Mais']);
    await navEntry(nav, 'Tarefas').click();
    await expectHash(page, '#/board');
    await expect(currentEntries(nav)).toHaveText(['Tarefas']);
    const highlighted = await lookOf(navEntry(nav, 'Tarefas'));
    expect(await lookOf(navEntry(nav, 'Mais'))).not.toBe(highlighted);
    await page.goBack();
    await expectHash(page, '#/notes');
    await expect(currentEntries(nav)).toHaveText(['Mais']);
    await expect.poll(() => lookOf(navEntry(nav, 'Mais'))).toBe(highlighted);

    await navEntry(nav, 'Mais').click();
    await expect(sheet).toBeVisible();
    await page.keyboard.press('Escape');
    await expect(sheet).toHaveCount(0);

    await navEntry(nav, 'Mais').click();
    await expect(sheet).toBeVisible();
    await page.mouse.click(300, 40);
    await expect(sheet).toHaveCount(0);
    await expectHash(page, '#/notes');
  });
});

test.describe('navigation badges', () => {
  test("Tarefas shows the demo board's open cards, and follows a card move", async ({ openApp, service }) => {
    const { page, screenshot } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/notes' });
    const headers = { authorization: `Bearer ${DEMO_PLAYER.token}`, 'content-type': 'application/json' };
    const board = (await (await fetch(`${service.apiBase}/board`, { headers })).json()) as {
      columns: Array<{ name: string; cards: Array<{ id: string }> }>;
    };
    const open = board.columns.filter((column) => !/done/i.test(column.name)).flatMap((column) => column.cards);
    expect(open.length, 'the demo board has open cards').toBeGreaterThan(1);

    const nav = sideNav(page);
    const tarefas = nav.getByRole('link', { name: /^Tarefas/ });
    await expect(tarefas).toHaveAccessibleName(`Tarefas (${open.length} abertas)`);
    await expect(tarefas.locator('.qv-nav-badge')).toHaveText(String(open.length));
    // The other badge: the demo player's review items due today beside "Estudo".
    const stats = (await (await fetch(`${service.apiBase}/study/review/stats`, { headers })).json()) as {
      due_today: number;
    };
    expect(stats.due_today, 'the demo player has reviews due').toBeGreaterThan(1);
    await expect(nav.getByRole('link', { name: /^Estudo/ })).toHaveAccessibleName(
      `Estudo (${stats.due_today} revisões para hoje)`,
    );
    await expect(nav.locator('.qv-nav-badge'), 'only Tarefas and Estudo have a badge').toHaveCount(2);
    await screenshot('badge-wide');

    // A card finished elsewhere: the service's live event makes the navigation count again.
    const moved = await fetch(`${service.apiBase}/board/cards/${open[0]!.id}/move`, {
      method: 'POST',
      headers,
      body: JSON.stringify({ list: 'Done' }),
    });
    expect(moved.status).toBe(200);
    await expect(tarefas.locator('.qv-nav-badge')).toHaveText(String(open.length - 1));

    await page.setViewportSize(NARROW);
    await expect(bottomNav(page).getByRole('button', { name: /^Tarefas/ })).toHaveAccessibleName(
      `Tarefas (${open.length - 1} abertas)`,
    );
    await screenshot('badge-narrow');
  });
});

test.describe('signed-out start', () => {
  // Whatever keeps the stored session from being read, the app starts signed out;
  // only a failed read says so.
  const cases: Array<
    [string, { session?: null; answers?: Record<string, { error: string } | { value: unknown }> }, boolean]
  > = [
    ['no stored session', { session: null }, false],
    ['a failing secret store', { answers: { read_session: { error: 'Credential store unavailable' } } }, true],
    ['a stored session that is not JSON', { answers: { read_session: { value: '{not json' } } }, true],
  ];
  for (const [name, host, restoreFailed] of cases) {
    test(`shows the sign-in page and the version footer with ${name}`, async ({ openApp, stack }) => {
      const app = await openApp({ viewport: WIDE, host, path: '/#/board' });
      await expect(signInHeading(app.page)).toBeVisible();
      await expect(versionFooter(app.page)).toHaveText(expectedVersionText(stack.buildInfo));
      await expect(sideNav(app.page)).toHaveCount(0);
      await expect(bottomNav(app.page)).toHaveCount(0);
      await expect(app.page.getByText(RESTORE_FAILED, { exact: true })).toHaveCount(restoreFailed ? 1 : 0);
      expect(await app.host.calls('read_session'), 'the session was asked of the host once').toHaveLength(1);
      if (name === 'no stored session') await app.screenshot('signed-out');
    });
  }
});

test.describe('focus window start', () => {
  test("renders only the focus window's own content: no session, no shell", async ({ openApp }) => {
    const { page, host } = await openApp({
      viewport: { width: 460, height: 64 },
      initScript: "window.__QUORVEL_WINDOW__ = 'focus';",
    });
    // Past the start-up text of index.html: what the interface rendered.
    await expect(page.locator('#root > :not(.qv-boot-splash)').first()).toBeVisible();
    // Give a late session read the chance to show up before asserting there is none.
    await page.waitForTimeout(300);
    expect(await host.calls('read_session')).toEqual([]);
    await expect(sideNav(page)).toHaveCount(0);
    await expect(bottomNav(page)).toHaveCount(0);
    await expect(versionFooter(page)).toHaveCount(0);
  });
});
