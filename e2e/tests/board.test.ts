// "Tarefas" against the demo service: the seeded board, moves by real pointer
// drags, the keyboard and buttons, rejected and delayed moves, creation
// without enough energy, and the page check.
import { join } from 'node:path';
import type { Locator, Page } from '@playwright/test';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { PHONE, WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';
import { buttonsBelowTouchSize, tabEscapes } from '../harness/ui.ts';
import { PAGES_DIR } from '../harness/paths.ts';

const BOARD = '/#/board';

const column = (page: Page, name: string) => page.locator(`[data-board-column="${name}"]`);
const cardIn = (page: Page, columnName: string, title: string) =>
  column(page, columnName).getByRole('article', { name: title });
const titlesIn = (page: Page, columnName: string) =>
  column(page, columnName)
    .locator('article')
    .evaluateAll((cards) => cards.map((card) => card.getAttribute('aria-label')));

/** A real mouse drag: press on the card, move in steps past the threshold, release over the target column. */
async function drag(page: Page, card: Locator, target: Locator) {
  const from = await card.boundingBox();
  const to = await target.boundingBox();
  if (!from || !to) throw new Error('card or column not on screen');
  await page.mouse.move(from.x + from.width / 2, from.y + 12);
  await page.mouse.down();
  await page.mouse.move(from.x + from.width / 2 + 10, from.y + 16, { steps: 3 });
  await page.mouse.move(to.x + to.width / 2, to.y + 60, { steps: 8 });
  await page.mouse.up();
}

test.describe('Tarefas', () => {
  test("shows the demo player's board and passes the page check", async ({ openApp }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    const { page } = app;
    await expect(page.getByRole('heading', { level: 1 })).toHaveText('Tarefas');
    await expect(page.getByRole('heading', { level: 2 })).toHaveText(['TO DO', 'DOING', 'DONE']);
    await expect(page.getByText(/^Energia \d+\/\d+ · esta semana \d+ tarefas$/)).toBeVisible();
    await checkPage(app, 'tarefas');
  });
});

test.describe('moving cards', () => {
  test('a card dragged to Doing moves there and stays after a reload', async ({ openApp }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    const card = cardIn(page, 'To Do', 'Marcar consulta no dentista');
    await expect(card).toBeVisible();
    const moved = page.waitForRequest((request) => request.url().endsWith('/move'));
    await drag(page, card, column(page, 'Doing'));
    expect((await moved).postDataJSON()).toEqual({ list: 'Doing', source: 'drag_drop', pos: 'top' });
    await expect(cardIn(page, 'Doing', 'Marcar consulta no dentista')).toBeVisible();
    await expect.poll(async () => (await titlesIn(page, 'Doing'))[0]).toBe('Marcar consulta no dentista');
    await expect(
      page.getByRole('status').filter({ hasText: '“Marcar consulta no dentista” movida para Doing.' }),
    ).toBeVisible();
    // The release did not open the editor.
    await expect(page.getByRole('dialog')).toHaveCount(0);

    await page.reload();
    await expect(cardIn(page, 'Doing', 'Marcar consulta no dentista')).toBeVisible();
    await expect(cardIn(page, 'To Do', 'Marcar consulta no dentista')).toHaveCount(0);
  });

  test('a short press is a click that opens the card; a drag released over its own column sends nothing', async ({
    openApp,
  }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    let moves = 0;
    page.on('request', (request) => {
      if (request.url().endsWith('/move')) moves += 1;
    });
    const card = cardIn(page, 'To Do', 'Organizar a estante');
    await drag(page, card, column(page, 'To Do'));
    await expect(page.getByRole('dialog')).toHaveCount(0);
    const box = await card.boundingBox();
    if (!box) throw new Error('card not on screen');
    await page.mouse.move(box.x + box.width / 2, box.y + 12);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 3, box.y + 16);
    await page.mouse.up();
    await expect(page.getByRole('dialog')).toBeVisible();
    expect(moves).toBe(0);
  });

  test('a move the service rejects puts the card back where it was and says why', async ({ openApp, service }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    await expect(cardIn(page, 'To Do', 'Praticar escalas no violão')).toBeVisible();
    const before = await titlesIn(page, 'To Do');
    await service.fail({
      method: 'POST',
      path: '/api/v1/board/cards/*',
      status: 409,
      body: { detail: 'Tarefa bloqueada no Trello.' },
    });
    await drag(page, cardIn(page, 'To Do', 'Praticar escalas no violão'), column(page, 'Done'));
    const alert = page.getByRole('alertdialog');
    await expect(alert).toContainText('Falha ao mover tarefa: Tarefa bloqueada no Trello.');
    await expect.poll(() => titlesIn(page, 'To Do')).toEqual(before);
    await alert.getByRole('button', { name: 'OK' }).click();
  });

  test('two moves at once, one slow: each lands or rolls back on its own', async ({ openApp, service }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    await expect(cardIn(page, 'To Do', 'Organizar a estante')).toBeVisible();
    const slow = page.locator('article').filter({ hasText: 'Organizar a estante' });
    const ids = await page
      .locator('article')
      .evaluateAll((cards) =>
        Object.fromEntries(cards.map((card) => [card.getAttribute('aria-label'), card.getAttribute('data-card-id')])),
      );
    await service.delay({ method: 'POST', path: `/api/v1/board/cards/${ids['Organizar a estante']}/move`, ms: 8000 });
    await service.fail({
      method: 'POST',
      path: `/api/v1/board/cards/${ids['Marcar consulta no dentista']}/move`,
      status: 500,
      body: { detail: 'Falha no Trello' },
    });
    await drag(page, slow, column(page, 'Doing'));
    await expect(cardIn(page, 'Doing', 'Organizar a estante')).toHaveAttribute('aria-busy', 'true');
    await drag(page, cardIn(page, 'To Do', 'Marcar consulta no dentista'), column(page, 'Doing'));
    // The failed one goes back while the slow one is still on its way.
    await expect(page.getByRole('alertdialog')).toContainText('Falha ao mover tarefa: Falha no Trello');
    await expect(cardIn(page, 'To Do', 'Marcar consulta no dentista')).toBeVisible();
    await expect(cardIn(page, 'Doing', 'Organizar a estante')).toHaveAttribute('aria-busy', 'true');
    await page.getByRole('alertdialog').getByRole('button', { name: 'OK' }).click();
    await expect(cardIn(page, 'Doing', 'Organizar a estante')).toHaveAttribute('aria-busy', 'false');
    await page.reload();
    await expect(cardIn(page, 'Doing', 'Organizar a estante')).toBeVisible();
    await expect(cardIn(page, 'To Do', 'Marcar consulta no dentista')).toBeVisible();
  });

  test('the grip moves by arrow keys, never past the last column, and by its move buttons', async ({ openApp }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    const grip = page.getByRole('button', { name: 'Mover Caminhar 30 minutos no parque' });
    await grip.focus();
    await page.keyboard.press('ArrowRight');
    await expect(cardIn(page, 'Done', 'Caminhar 30 minutos no parque')).toBeVisible();
    await expect(grip).toBeFocused();
    await expect(cardIn(page, 'Done', 'Caminhar 30 minutos no parque')).toHaveAttribute('aria-busy', 'false');
    let moves = 0;
    page.on('request', (request) => {
      if (request.url().endsWith('/move')) moves += 1;
    });
    await page.keyboard.press('ArrowRight');
    await page.waitForTimeout(300);
    expect(moves).toBe(0);
    await expect(cardIn(page, 'Done', 'Caminhar 30 minutos no parque')).toBeVisible();

    await grip.click();
    await cardIn(page, 'Done', 'Caminhar 30 minutos no parque')
      .getByRole('button', { name: 'Mover para To Do' })
      .click();
    await expect(cardIn(page, 'To Do', 'Caminhar 30 minutos no parque')).toBeVisible();
    await expect.poll(async () => (await titlesIn(page, 'To Do'))[0]).toBe('Caminhar 30 minutos no parque');
  });
});

test.describe('creating and editing', () => {
  test('creating with too little energy shows the cost in red and the service numbers', async ({
    openApp,
    service,
  }) => {
    await service.stageGame('u-demo', { profile: { stamina_current: 30 } });
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    await column(page, 'To Do').getByRole('button', { name: /^Card/ }).click();
    const title = page.getByRole('textbox', { name: 'Título da nova tarefa em To Do' });
    await expect(title).toBeFocused();
    await title.fill('Planejar a viagem de férias');
    await column(page, 'To Do').getByRole('button', { name: '8', exact: true }).click();
    const cost = column(page, 'To Do').getByText('custo 34 / 30');
    await expect(cost).toHaveClass(/qv-composer-cost-short/);
    await title.press('Enter');
    await expect(page.getByRole('alertdialog')).toContainText(
      'Energia insuficiente. Necessário: 34 · disponível: 30. Energia recupera pelo menos 1 ponto por minuto; a taxa aumenta com a Vitalidade.',
    );
    await page.getByRole('alertdialog').getByRole('button', { name: 'OK' }).click();
    // The composer keeps its text; an affordable card is created at the top.
    await expect(title).toHaveValue('Planejar a viagem de férias');
    await column(page, 'To Do').getByRole('button', { name: '2', exact: true }).click();
    await column(page, 'To Do').getByRole('button', { name: 'Criar' }).click();
    await expect(cardIn(page, 'To Do', 'Planejar a viagem de férias')).toBeVisible();
    await expect.poll(async () => (await titlesIn(page, 'To Do'))[0]).toBe('Planejar a viagem de férias');
    await expect(page.getByText(/^Energia 22\//)).toBeVisible();
  });

  test('a close with unsaved changes asks first; the editor keeps its size when the preview is toggled', async ({
    openApp,
  }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    let patches = 0;
    page.on('request', (request) => {
      if (request.method() === 'PATCH') patches += 1;
    });
    await cardIn(page, 'To Do', 'Fechar o orçamento de janeiro')
      .getByRole('button', { name: 'Fechar o orçamento de janeiro', exact: true })
      .click();
    const editor = page.getByRole('dialog');
    const save = editor.getByRole('button', { name: 'Salvar' });
    const title = editor.getByRole('textbox', { name: 'Título' });
    await title.fill('Fechar o orçamento de fevereiro');
    // The description opens as its preview; "Editar" shows the text area in its place.
    const before = await save.boundingBox();
    await editor.getByRole('button', { name: 'Editar' }).click();
    await expect(editor.getByRole('button', { name: 'Visualizar' })).toBeVisible();
    const after = await save.boundingBox();
    expect(Math.abs((after?.y ?? 0) - (before?.y ?? 0))).toBeLessThanOrEqual(2);

    // A click outside the editor asks; "Continuar editando" keeps the text.
    await page.mouse.click(8, 400);
    const question = page.getByRole('alertdialog');
    await expect(question).toContainText('Descartar alterações?');
    await question.getByRole('button', { name: 'Continuar editando' }).click();
    await expect(title).toHaveValue('Fechar o orçamento de fevereiro');
    await page.mouse.click(8, 400);
    await question.getByRole('button', { name: 'Descartar' }).click();
    await expect(editor).toHaveCount(0);
    expect(patches).toBe(0);
    await expect(cardIn(page, 'To Do', 'Fechar o orçamento de janeiro')).toBeVisible();

    // Without changes a click outside closes at once.
    await cardIn(page, 'To Do', 'Fechar o orçamento de janeiro')
      .getByRole('button', { name: 'Fechar o orçamento de janeiro', exact: true })
      .click();
    await expect(editor).toBeVisible();
    await page.mouse.click(8, 400);
    await expect(editor).toHaveCount(0);
    await expect(page.getByRole('alertdialog')).toHaveCount(0);
  });

  test('a 10 000-character title is clamped on its card, whose grip stays in reach; the editor has it whole', async ({
    openApp,
    service,
  }) => {
    const long = `Título longo ${'palavra'.repeat(400)} ${'texto comprido '.repeat(440)}`.slice(0, 10_000);
    await service.stageBoard('u-demo', {
      columns: [
        {
          name: 'To Do',
          cards: [
            { title: long, difficulty: 3 },
            { title: 'Tarefa curta', difficulty: 2 },
          ],
        },
        { name: 'Doing' },
        { name: 'Done' },
      ],
    });
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    const { page } = app;
    const card = cardIn(page, 'To Do', long);
    await expect(card).toBeVisible();
    const box = await card.boundingBox();
    expect(box?.height ?? Infinity).toBeLessThan(140);
    // The title stays inside its card, and the grip is what a press at its centre reaches.
    const titleBox = await card.getByRole('button', { name: long, exact: true }).boundingBox();
    expect((titleBox?.x ?? 0) + (titleBox?.width ?? 0)).toBeLessThanOrEqual((box?.x ?? 0) + (box?.width ?? 0));
    const grip = card.getByRole('button', { name: `Mover ${long}` });
    await expect(grip).toBeInViewport();
    const hit = await grip.evaluate((element) => {
      const rect = element.getBoundingClientRect();
      return element.contains(document.elementFromPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    });
    expect(hit).toBe(true);
    await checkPage(app, 'tarefas-long-title');

    await card.getByRole('button', { name: long, exact: true }).click();
    await expect(page.getByRole('dialog').getByRole('textbox', { name: 'Título' })).toHaveValue(long);
  });

  test('the card editor saves only what changed and passes the page check', async ({ openApp }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    const { page } = app;
    await cardIn(page, 'To Do', 'Revisar o capítulo 3 de cálculo')
      .getByRole('button', { name: 'Revisar o capítulo 3 de cálculo', exact: true })
      .click();
    const editor = page.getByRole('dialog', { name: /TAREFA/ });
    await expect(editor).toBeVisible();
    // The editor at both sizes, for a person to look at (the page check runs once it is closed).
    await page.screenshot({ path: join(PAGES_DIR, 'tarefas-editor-wide.png') });
    await page.setViewportSize(PHONE);
    await page.screenshot({ path: join(PAGES_DIR, 'tarefas-editor-narrow.png') });
    await page.setViewportSize(WIDE);
    // The deadline reads dd/mm/aaaa with a Portuguese calendar, whatever the browser's own locale.
    const deadline = editor.getByRole('textbox', { name: 'Deadline' });
    await expect(deadline).toHaveValue(/^\d\d\/\d\d\/\d{4}$/);
    await editor.getByRole('button', { name: 'Abrir calendário' }).click();
    const calendar = page.getByRole('dialog', { name: /de \d{4}$/ });
    await expect(calendar.getByRole('columnheader')).toHaveText(['dom', 'seg', 'ter', 'qua', 'qui', 'sex', 'sáb']);
    const [day, month, year] = (await deadline.inputValue()).split('/').map(Number);
    const months = [
      'janeiro',
      'fevereiro',
      'março',
      'abril',
      'maio',
      'junho',
      'julho',
      'agosto',
      'setembro',
      'outubro',
      'novembro',
      'dezembro',
    ];
    await expect(
      calendar.getByRole('button', { name: `${day} de ${months[(month ?? 1) - 1]} de ${year}`, exact: true }),
    ).toBeFocused();
    await page.screenshot({ path: join(PAGES_DIR, 'tarefas-editor-calendar.png') });
    // Escape closes the calendar, not the editor.
    await page.keyboard.press('Escape');
    await expect(calendar).toHaveCount(0);
    await expect(deadline).toBeFocused();
    await expect(editor).toBeVisible();
    await editor.getByRole('button', { name: 'limpar' }).click();
    await expect(deadline).toHaveValue('');
    await expect(deadline).toHaveAttribute('placeholder', 'dd/mm/aaaa');
    await editor
      .getByRole('group', { name: 'Dificuldade (energia)' })
      .getByRole('button', { name: '5', exact: true })
      .click();
    const saved = page.waitForRequest((request) => request.method() === 'PATCH');
    await editor.getByRole('button', { name: 'Salvar' }).click();
    expect((await saved).postDataJSON()).toEqual({ difficulty: 5, clear_due: true });
    await expect(editor).toHaveCount(0);
    await checkPage(app, 'tarefas-after-edit');
  });
});

test.describe('the card editor as a modal', () => {
  const openEditor = async (page: Page) => {
    const opener = cardIn(page, 'To Do', 'Fechar o orçamento de janeiro').getByRole('button', {
      name: 'Fechar o orçamento de janeiro',
      exact: true,
    });
    await opener.click();
    const editor = page.getByRole('dialog', { name: /TAREFA/ });
    await expect(editor).toBeVisible();
    return { opener, editor };
  };

  test('takes the focus, keeps Tab inside and gives the focus back on Escape', async ({ openApp }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    const { opener, editor } = await openEditor(page);
    await expect(editor.getByRole('textbox', { name: 'Título' })).toBeFocused();
    expect(await tabEscapes(page, editor, 30)).toEqual([]);
    expect(await tabEscapes(page, editor, 30, true)).toEqual([]);
    await page.keyboard.press('Escape');
    await expect(editor).toHaveCount(0);
    await expect(opener).toBeFocused();
  });

  test('every button in it is at least 44 × 44 px at 390 px wide', async ({ openApp }) => {
    const { page } = await openApp({ viewport: PHONE, host: { session: DEMO_PLAYER }, path: BOARD });
    const { editor } = await openEditor(page);
    expect(await buttonsBelowTouchSize(editor)).toEqual([]);
  });
});
