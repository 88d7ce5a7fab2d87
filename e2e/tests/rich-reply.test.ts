// The rich reply renderer on its fixture pages: every block kind drawn, links
// leaving through the host, a quiz answered once, and the page check; and a
// long reply, drawn part by part, that reads, copies, finds and grows like a
// short one.
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';
import { errorBanner } from '../harness/ui.ts';

const FIXTURE = '/fixtures/rich-reply.html';
const LONG_FIXTURE = '/fixtures/rich-reply-long.html';

interface LongReplyWindow {
  richReplyLong: { grow(text: string): void };
  /** Chromium's find in page, as a script can call it. */
  find(text: string): boolean;
}

test.describe('rich reply', () => {
  test('draws every block kind, sends links to the host, keeps a quiz answer and passes the page check', async ({
    openApp,
  }) => {
    const app = await openApp({ path: FIXTURE, host: { session: null } });
    const { page, host } = app;
    const reply = page.locator('.qv-reply');

    // Text forms, widgets, task lists, a2ui widgets and a block shown as written.
    await expect(reply.getByText('Resumo do dia', { exact: true })).toBeVisible();
    await expect(reply.getByText('⚔️ Missões ativas', { exact: true })).toBeVisible();
    await expect(reply.locator('hr.n-rule')).toHaveCount(1);
    await expect(reply.getByText('1.200/2.400 · 50%', { exact: true })).toBeVisible();
    await expect(reply.getByRole('progressbar')).toHaveCount(4);
    await expect(reply.getByText('1.400', { exact: true })).toBeVisible();
    await expect(reply.getByText('PENALTY.APPLIED', { exact: true })).toBeVisible();
    await expect(reply.getByText('+0 pontos', { exact: true })).toBeVisible();
    await expect(reply.getByText('-15 pontos', { exact: true })).toBeVisible();
    const overdue = page.getByRole('region', { name: 'Atrasados' });
    await expect(overdue.getByText('2 vencidos', { exact: true })).toBeVisible();
    await expect(overdue.getByText('venceu 01/03 09:30 · há 2 dias', { exact: true })).toBeVisible();
    await expect(page.getByRole('region', { name: 'Cards' }).getByText('3 tarefas', { exact: true })).toBeVisible();
    await expect(page.getByRole('region', { name: 'Quiz' })).toBeVisible();
    await expect(page.getByText('🃏 Flashcards (3): clique para virar', { exact: true })).toBeVisible();
    await expect(reply.locator('pre')).toHaveText('{"questions": [{"q": "Sem fim", "options": ["a", "b"');
    await expect(reply).not.toContainText('pontos": [1, 2, 3]');
    await expect(reply).not.toContainText('a1b2c3');

    // Hostile text stays text: no script, image or javascript: link appears.
    await expect(
      reply.getByText('Isto não é um link: javascript:alert(1) nem <img src=x onerror="alert(1)">.'),
    ).toBeVisible();
    await expect(reply.locator('img, script')).toHaveCount(0);
    await expect(reply.locator('a')).toHaveCount(2);

    // An https link goes to the host's external-link command; the window stays where it is.
    const before = page.url();
    const docs = reply.getByRole('link', { name: 'docs.example.org/guias/produtividade/rot…', exact: true });
    await expect(docs).toHaveAttribute(
      'title',
      'https://docs.example.org/guias/produtividade/rotina-de-estudos-semanal',
    );
    await docs.click();
    await expect
      .poll(() => host.calls('open_external'))
      .toEqual([
        {
          command: 'open_external',
          args: { url: 'https://docs.example.org/guias/produtividade/rotina-de-estudos-semanal' },
        },
      ]);
    expect(page.url()).toBe(before);

    // Anything else is refused, and the window stays where it is.
    await reply.getByRole('link', { name: 'example.org/rascunho.', exact: true }).click();
    await expect(errorBanner(page)).toContainText('Link externo inválido.');
    expect(page.url()).toBe(before);
    expect(await host.calls('open_external')).toHaveLength(1);
    await errorBanner(page).getByRole('button', { name: 'Fechar' }).click();

    // The first answer is final.
    const quiz = page.getByRole('region', { name: 'Quiz' });
    await quiz.getByRole('button', { name: 'Kanban', exact: true }).click();
    await expect(quiz.getByRole('button', { name: /^Kanban/ })).toBeDisabled();
    await expect(quiz.getByRole('img', { name: 'Errada' })).toBeVisible();
    await expect(quiz.getByRole('button', { name: /^Pomodoro/ })).toBeDisabled();
    await expect(quiz.getByRole('img', { name: 'Certa' })).toBeVisible();
    await expect(quiz.getByText('O Pomodoro divide o trabalho em blocos de 25 minutos.')).toBeVisible();
    await expect(quiz.getByText('1/2', { exact: true })).toBeVisible();
    await quiz.getByRole('button', { name: '7', exact: true }).click();
    await expect(quiz.getByText('2/2 · 1 corretas', { exact: true })).toBeVisible();

    const card = page.getByRole('region', { name: 'Flashcards' }).getByRole('button').nth(1);
    await expect(card).toHaveText('perguntaMitocôndria');
    await card.click();
    await expect(card).toHaveAttribute('aria-pressed', 'true');
    await expect(card).toHaveText('respostaOnde a célula produz energia (ATP)');

    await checkPage(app, 'rich-reply');
  });

  test('draws a long reply whole, lets its text be copied and found, and keeps a quiz answer as it grows', async ({
    openApp,
  }) => {
    // The page check's accessibility scan reads every element of the reply, twice; slow on a busy machine.
    test.setTimeout(240_000);
    const app = await openApp({ path: LONG_FIXTURE, host: { session: null } });
    const { page, context } = app;
    const reply = page.locator('.qv-reply');
    await expect(reply.getByText('Seção 0-0', { exact: true })).toBeVisible();
    await expect(reply).not.toHaveAttribute('aria-busy');
    await expect(reply.locator('.qv-reply-rest')).toHaveCount(0);

    // Text dragged over on screen is copied in reading order.
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const from = (await reply.getByText('Seção 0-0', { exact: true }).boundingBox())!;
    const to = (await reply.getByText('- lembrete 0-0', { exact: true }).boundingBox())!;
    await page.mouse.move(from.x + 1, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(to.x + to.width - 1, to.y + to.height / 2, { steps: 8 });
    await page.mouse.up();
    await page.keyboard.press('Control+C');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const order = [
      'Seção 0-0',
      'código 0-0',
      '1.200/2.400 · 50%',
      'Escrever relatório 0-0',
      'pomodoro 0-0',
      'lembrete 0-0',
    ];
    const places = order.map((text) => copied.indexOf(text));
    expect(places[0]).toBeGreaterThanOrEqual(0);
    expect(places).toEqual([...places].sort((a, b) => a - b));
    expect(copied).not.toContain('Seção 0-1');

    // The browser's find reaches the last line, far below the first screen, and selects it. (It scrolls
    // by the estimated heights of the parts between, so where the line lands on screen is not checked.)
    expect(await page.evaluate(() => (window as unknown as LongReplyWindow).find('Fim da resposta longa.'))).toBe(true);
    expect(await page.evaluate(() => window.getSelection()?.toString())).toBe('Fim da resposta longa.');

    // A quiz answered near the top keeps its answer while the reply grows.
    const quiz = page.getByRole('region', { name: 'Quiz' }).first();
    await quiz.getByRole('button', { name: 'b', exact: true }).click();
    await expect(quiz.getByRole('img', { name: 'Errada' })).toBeVisible();
    await page.evaluate(() => (window as unknown as LongReplyWindow).richReplyLong.grow('\n- mais uma linha'));
    await expect(reply.getByText('- mais uma linha', { exact: true })).toBeAttached();
    await expect(reply).not.toHaveAttribute('aria-busy');
    await expect(quiz.getByRole('button', { name: /^b/ })).toBeDisabled();
    await expect(quiz.getByText('1/1 · 0 corretas', { exact: true })).toBeAttached();

    await checkPage(app, 'rich-reply-long');
  });
});
