// The voice field on its fixture page, in Chromium with a fake microphone and
// no speech recognizer (as in the desktop webview): a real recording reaches
// the demo service and its text lands in the field; then the page check.
import { expect, test } from '../harness/fixtures.ts';
import { PHONE } from '../harness/app.ts';
import { checkPage } from '../harness/page-check.ts';

const FIXTURE = '/fixtures/voice-field.html';
// The webview has no speech recognizer, so dictation records.
const NO_RECOGNIZER = 'delete window.SpeechRecognition; delete window.webkitSpeechRecognition;';
const DEMO_TRANSCRIPT = 'Olá, este é um ditado de demonstração.';

test.describe('voice field', () => {
  test('records the microphone, sends the recording for transcription and inserts the text', async ({ openApp }) => {
    const app = await openApp({ path: FIXTURE, initScript: NO_RECOGNIZER });
    const { page } = app;
    const message = page.getByRole('textbox', { name: 'Mensagem' });
    const field = page.locator('.qv-voice-field').filter({ has: message });
    const dictate = field.getByRole('button', { name: 'Ditar mensagem' });

    await expect(message).toHaveCSS('font-size', '16px');
    expect(await dictate.boundingBox()).toMatchObject({ width: 44, height: 44 });

    await message.fill('Lembrete:');
    const uploads: (string | undefined)[] = [];
    page.on('request', (request) => {
      if (request.url().endsWith('/voice/transcribe')) uploads.push(request.headers()['content-type']);
    });

    await dictate.click();
    const stop = field.getByRole('button', { name: 'Parar ditado' });
    await expect(stop).toHaveAttribute('aria-pressed', 'true');
    await expect(field.getByRole('status')).toHaveText('Pode falar · Whisper');
    await expect(field.getByRole('button', { name: 'Cancelar ditado' })).toBeVisible();
    // Long enough for the recorder to hand over a slice or two.
    await page.waitForTimeout(2500);
    await app.screenshot('voice-field-listening');
    await stop.click();

    await expect(message).toHaveValue(`Lembrete: ${DEMO_TRANSCRIPT}`);
    await expect(field.getByRole('status')).toHaveCount(0);
    await expect(field.getByRole('button', { name: 'Ditar mensagem' })).toBeEnabled();
    await expect(message).toBeFocused();
    expect(await message.evaluate((box: HTMLTextAreaElement) => box.selectionStart)).toBe(
      `Lembrete: ${DEMO_TRANSCRIPT}`.length,
    );

    // One multipart upload, which the service took as audio (it refuses anything else with 415 or 422).
    expect(uploads).toEqual([expect.stringMatching(/^multipart\/form-data; boundary=/)]);

    await checkPage(app, 'voice-field');
  });

  // No page check here: the browser logs the failed request as a console error.
  test('shows the service message when a transcription fails and keeps the text', async ({ openApp, service }) => {
    const app = await openApp({ path: FIXTURE, initScript: NO_RECOGNIZER, viewport: PHONE });
    const { page } = app;
    const title = page.getByRole('textbox', { name: 'Título' });
    const titleField = page.locator('.qv-voice-field').filter({ has: title });
    await title.fill('Nota');
    await service.setVoiceAnswer({ status: 503, detail: 'Transcrição indisponível no momento.' });
    await titleField.getByRole('button', { name: 'Ditar mensagem' }).click();
    await page.waitForTimeout(1500);
    await titleField.getByRole('button', { name: 'Parar ditado' }).click();
    await expect(titleField.getByRole('alert')).toHaveText('Transcrição indisponível no momento.');
    await expect(title).toHaveValue('Nota');
    await expect(titleField.getByRole('button', { name: 'Gravar para transcrever' })).toBeEnabled();
    await app.screenshot('voice-field-failed');
  });
});
