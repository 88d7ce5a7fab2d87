// The rich reply renderer on its fixture page: every block kind drawn, links
// leaving through the host, a quiz answered once, and the page check.
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';
import { errorBanner } from '../harness/ui.ts';

const FIXTURE = '/fixtures/rich-reply.html';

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
});
