// "Assistente" against the demo service: a question about the board streams
// tools and text in, "Parar" keeps the partial reply, a cut stream is marked,
// "Finalizar sprint" from the board lands in a conversation that finalizes
// the sprint, and the page check.
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';

const ASSISTANT = '/#/architect';

test.describe('Assistente', () => {
  test('answers a board question with tools and streamed text, and passes the page check', async ({
    openApp,
    service,
  }) => {
    await service.setChatFaults({ delayMs: 5 });
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: ASSISTANT });
    const { page } = app;
    await expect(page.getByRole('heading', { level: 1 })).toHaveText('Assistente');
    const list = page.getByRole('navigation', { name: 'Conversas' });
    await expect(list.getByRole('button', { name: /📌 Geral/ })).toBeVisible();
    await expect(page.getByText('Pronto para conversar')).toBeVisible();
    const run = page.waitForRequest((request) => request.url().endsWith('/chat/agui'));
    await page.getByRole('button', { name: 'Resumo do board' }).click();
    const body = (await run).postDataJSON() as { threadId: string; messages: unknown[] };
    expect(body.threadId).toMatch(/^geral:/);
    expect(body.messages).toEqual([expect.objectContaining({ role: 'user', content: 'Resumo do board' })]);
    await expect(page.getByRole('region', { name: 'Tarefas' })).toBeVisible();
    await expect(page.getByText(/^Resumo do seu quadro: \d+ em To Do/)).toBeVisible();
    await expect(page.getByText('🧠 Detalhes da resposta')).toBeVisible();
    await expect(page.getByRole('button', { name: 'Enviar' })).toBeVisible();
    // Stored on the device: a reload shows the same conversation.
    await page.reload();
    await expect(page.getByText(/^Resumo do seu quadro:/)).toBeVisible();
    // The page check on a conversation with a short reply (see the report on long card lists).
    await list.getByRole('button', { name: 'Nova conversa', exact: true }).click();
    await page.getByRole('button', { name: 'Status', exact: true }).click();
    await expect(page.getByText(/^Aqui está o seu status/)).toBeVisible();
    await checkPage(app, 'assistente');
  });

  test('"Parar" keeps the partial reply; a cut stream is marked and retried', async ({ openApp, service }) => {
    await service.setChatFaults({ delayMs: 5, holdOpen: true });
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: ASSISTANT });
    const field = page.getByRole('textbox', { name: 'Mensagem' });
    await field.fill('Cards atrasados');
    await field.press('Enter');
    await expect(page.getByRole('region', { name: 'Tarefas atrasadas' })).toBeVisible();
    await page.getByRole('button', { name: 'Parar' }).click();
    await expect(page.getByText('Interrompido por você.')).toBeVisible();
    await expect(page.getByRole('region', { name: 'Tarefas atrasadas' })).toBeVisible();

    await service.setChatFaults({ delayMs: 0, cutAfter: 12 });
    const retried = page.waitForRequest((request) => request.url().endsWith('/chat/agui'));
    await page.getByRole('button', { name: 'Tentar de novo' }).click();
    expect(((await retried).postDataJSON() as { messages: { content: string }[] }).messages).toEqual([
      expect.objectContaining({ content: 'Cards atrasados' }),
    ]);
    await expect(page.getByText('A resposta foi interrompida antes do fim. Tente novamente.')).toBeVisible();

    await service.setChatFaults({ refuse: { status: 503, detail: { message: 'Assistente em manutenção.' } } });
    await page.getByRole('button', { name: 'Tentar de novo' }).click();
    await expect(page.getByText('Assistente em manutenção.')).toBeVisible();
  });

  test('"Finalizar sprint" from the board lands in a conversation that finalizes it', async ({ openApp, service }) => {
    await service.setChatFaults({ delayMs: 0 });
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/board' });
    await page.getByRole('button', { name: 'Finalizar sprint', exact: true }).click();
    await expect(page.getByText(/^Finalizar a sprint com \d+ tarefa/)).toBeVisible();
    await page.getByRole('button', { name: 'Finalizar sprint', exact: true }).last().click();
    await expect(page).toHaveURL(/#\/architect/);
    const list = page.getByRole('navigation', { name: 'Conversas' });
    await expect(list.getByRole('button', { name: /^Finalizar sprint/ })).toHaveAttribute('aria-current', 'true');
    await expect(page.getByRole('region', { name: 'Finalizar sprint' })).toContainText('Sprint finalizada');
    await expect(page.getByText(/A sprint foi finalizada/)).toBeVisible();
  });
});
