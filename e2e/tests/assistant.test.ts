// "Assistente" against the demo service: a question about the board streams
// tools and text in, "Parar" keeps the partial reply, a cut stream is marked,
// "Finalizar sprint" from the board lands in a conversation that finalizes
// the sprint, a focus session's guided study, reading a reply aloud, and the
// page check.
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';

const ASSISTANT = '/#/architect';
const GUIDED_CARD = 'Marcar consulta no dentista';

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

    // A connection lost midway (after the tool and four words) keeps what arrived, with the network failure's text.
    await service.setChatFaults({ delayMs: 5, dropAfter: 20 });
    await page.getByRole('button', { name: 'Tentar de novo' }).click();
    await expect(
      page
        .getByRole('alert')
        .filter({ hasText: 'Sem conexão com o serviço. Verifique sua internet e tente novamente.' }),
    ).toBeVisible();
    await expect(page.getByRole('region', { name: 'Tarefas atrasadas' })).toBeVisible();
    await expect(page.getByText(/^Você tem/)).toBeVisible();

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

  test('a focus session "Com orientação" opens a Guided conversation with the session banner', async ({
    openApp,
    service,
  }) => {
    await service.setChatFaults({ delayMs: 0 });
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/board' });
    const { page } = app;
    const card = page.locator('[data-board-column="To Do"]').getByRole('article', { name: GUIDED_CARD });
    await card.hover();
    await card.getByRole('button', { name: 'Iniciar Sessão de foco' }).click();
    const run = page.waitForRequest((request) => request.url().includes('/chat/agui'));
    await page.getByRole('button', { name: /Com orientação/ }).click();
    await expect(page).toHaveURL(/#\/architect/);
    const sent = await run;
    expect(new URL(sent.url()).search).toBe('?mestre=1');
    const content = (sent.postDataJSON() as { messages: { content: string }[] }).messages[0]?.content;
    expect(content).toBe(`SESSÃO GUIADA INICIADA: 20 min\nCard: ${GUIDED_CARD}\nMe ajude a estudar nesta sessão.`);

    const list = page.getByRole('navigation', { name: 'Conversas' });
    const entry = list.getByRole('button', { name: new RegExp(`^⚔ ${GUIDED_CARD}`) });
    await expect(entry).toHaveAttribute('aria-current', 'true');
    await expect(entry).toContainText('Modo Orientador · ');
    await expect(page.getByText(`Vamos estudar: ${GUIDED_CARD}`)).toBeVisible();
    expect(await page.evaluate(() => localStorage.getItem('arquiteto_hunt_kickoff_v1'))).toBeNull();

    const banner = page.getByRole('button', { name: /Registrar tempo/ });
    await expect(banner).toContainText('Sessão de foco');
    await expect(banner).toContainText(GUIDED_CARD);
    await expect(banner).toContainText(/(19|20):\d\d/);
    await checkPage(app, 'assistente-orientador');
    await page.setViewportSize(WIDE);
    await banner.click();
    await expect(page.getByRole('dialog', { name: GUIDED_CARD }).getByText('[ FOCO EM CURSO ]')).toBeVisible();
    // A reload builds the page again: the kick-off was taken, no second conversation opens.
    await page.keyboard.press('Escape');
    await page.reload();
    await expect(list.getByRole('button', { name: new RegExp(`^⚔ ${GUIDED_CARD}`) })).toHaveCount(1);
  });

  test('a finished reply is read aloud through the service speech, with "parar" while it plays', async ({
    openApp,
    service,
  }) => {
    await service.setChatFaults({ delayMs: 0 });
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: ASSISTANT });
    const { page } = app;
    // The audio element plays nothing: it records what it was asked and ends when the test says.
    await page.evaluate(() => {
      const played: { rate: number; pitch: boolean; src: string }[] = [];
      (window as unknown as { __played: typeof played }).__played = played;
      HTMLMediaElement.prototype.play = function (this: HTMLMediaElement) {
        played.push({ rate: this.playbackRate, pitch: this.preservesPitch, src: this.src });
        (window as unknown as { __audio: HTMLMediaElement }).__audio = this;
        return Promise.resolve();
      };
      HTMLMediaElement.prototype.pause = function () {};
    });
    const played = () => page.evaluate(() => (window as unknown as { __played: { rate: number }[] }).__played);
    const speech = page.waitForRequest((request) => request.url().endsWith('/chat/tts'));
    await page.getByRole('button', { name: 'Status', exact: true }).click();
    await expect(page.getByText(/^Aqui está o seu status/)).toBeVisible();
    // Read at the end of the stream, without a click on the reply.
    const spoken = (await speech).postDataJSON() as { text: string };
    expect(spoken.text).toMatch(/^Aqui está o seu status/);
    const stop = page.getByRole('button', { name: 'parar', exact: true });
    await expect(stop).toBeVisible();
    await expect.poll(async () => (await played()).length).toBe(1);
    expect((await played())[0]).toMatchObject({ rate: 1.15, pitch: true, src: expect.stringMatching(/^blob:/) });

    await stop.click();
    const listen = page.getByRole('button', { name: 'ouvir', exact: true });
    await expect(listen).toBeVisible();
    // Again from the page's cache: no second speech request; it ends on its own.
    let requests = 0;
    page.on('request', (request) => void (request.url().endsWith('/chat/tts') && requests++));
    await listen.click();
    await expect(stop).toBeVisible();
    await expect.poll(async () => (await played()).length).toBe(2);
    expect(requests).toBe(0);
    await page.evaluate(() =>
      (window as unknown as { __audio: HTMLMediaElement }).__audio.dispatchEvent(new Event('ended')),
    );
    await expect(listen).toBeVisible();
  });
});
