// The "Estudo" page against the demo service: the demo player's tracks and
// sources, creating a track with a real PDF and a link that the service
// indexes on its clock, a note written by hand and uploaded, abandoning a
// track, and an upload the service refuses as too large.
import type { Page } from '@playwright/test';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';

/** A PDF of `pages` empty pages: a page tree and one /Type /Page object per page. */
function tinyPdf(pages: number): Buffer {
  const kids = Array.from({ length: pages }, (_, index) => `${index + 3} 0 R`).join(' ');
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    `<< /Type /Pages /Kids [${kids}] /Count ${pages} >>`,
    ...Array.from({ length: pages }, () => '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>'),
  ];
  let body = '%PDF-1.4\n';
  const offsets: number[] = [];
  objects.forEach((object, index) => {
    offsets.push(body.length);
    body += `${index + 1} 0 obj\n${object}\nendobj\n`;
  });
  const xref = body.length;
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  body += offsets.map((offset) => `${String(offset).padStart(10, '0')} 00000 n \n`).join('');
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(body, 'latin1');
}

const trackRows = (page: Page) => page.getByRole('list', { name: 'Trilhas ativas' }).getByRole('button');
const trackRow = (page: Page, title: string) => trackRows(page).filter({ hasText: title });
const sources = (page: Page) => page.getByRole('region', { name: 'Fontes', exact: true });
const sourceRow = (page: Page, title: string | RegExp) =>
  sources(page).getByRole('listitem').filter({ hasText: title });

test.describe('Estudo', () => {
  test('lists the seeded tracks and creates one whose PDF and link are indexed on the service clock', async ({
    openApp,
    service,
  }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/study' });
    const { page } = app;

    // Active tracks only, in the service's order; the one with the oldest waiting lesson is selected.
    await expect(trackRows(page)).toHaveCount(3);
    await expect(trackRows(page).nth(0)).toContainText('Logaritmos');
    await expect(trackRows(page).nth(1)).toContainText('Trigonometria');
    await expect(trackRows(page).nth(2)).toContainText('Inglês técnico');
    await expect(page.getByText('Estatística')).toHaveCount(0);
    await expect(page.getByRole('tab', { name: 'Trilhas 2' })).toBeVisible();
    await expect(page.getByRole('tab', { name: 'Revisão 5' })).toBeVisible();
    await expect(
      page
        .getByRole('navigation', { name: 'Navegação principal' })
        .getByRole('link', { name: 'Estudo (5 revisões para hoje)' }),
    ).toBeVisible();
    await expect(page.getByRole('heading', { name: 'Logaritmos' })).toBeVisible();
    await expect(trackRow(page, 'Logaritmos')).toContainText('nv 4/10 · Rank D+ · 3 lições');
    await expect(sources(page).getByText('3 fonte(s)')).toBeVisible();
    await expect(sources(page).getByText('✓ 12 pág.')).toBeVisible();
    await expect(sources(page).getByText('✗ erro')).toBeVisible();
    await expect(sources(page).getByRole('button', { name: 'tentar de novo' })).toHaveCount(1);
    await checkPage(app, 'estudo');

    await page.setViewportSize(WIDE);
    await page.getByRole('button', { name: '+ Nova trilha' }).click();
    const form = page.getByRole('form', { name: 'Nova trilha' });
    await expect(form.getByPlaceholder('Título (ex: Logaritmos)')).toBeFocused();
    await form.getByPlaceholder('Título (ex: Logaritmos)').fill('Funções');
    await form.getByPlaceholder('O que estudar, em detalhe').fill('Funções afins e quadráticas');
    await form.getByLabel('Arquivos da trilha').setInputFiles({
      name: 'funcoes.pdf',
      mimeType: 'application/pdf',
      buffer: tinyPdf(3),
    });
    await form.getByPlaceholder('ou uma URL').fill('  https://exemplo.org/funcoes  ');
    await form.getByPlaceholder('ou uma URL').press('Enter');
    await expect(form.getByRole('list', { name: 'Fontes a enviar' }).getByRole('listitem')).toHaveText([
      'funcoes.pdf',
      'https://exemplo.org/funcoes',
    ]);
    await checkPage(app, 'estudo-criar');

    await page.setViewportSize(WIDE);
    await form.getByRole('button', { name: 'Criar e enviar 2' }).click();
    await expect(form.getByRole('button', { name: 'aguardando o processamento das fontes…' })).toBeVisible();
    // Indexing takes 8 s of the service's clock.
    await service.advanceClock(10_000);
    await expect(page.getByRole('heading', { name: 'Funções' })).toBeVisible({ timeout: 15_000 });
    await expect(form).toHaveCount(0);
    await expect(page.getByRole('alertdialog')).toHaveCount(0);
    await expect(sourceRow(page, 'funcoes.pdf')).toContainText('✓ 3 pág.');
    await expect(sourceRow(page, 'https://exemplo.org/funcoes')).toContainText('✓ 1 pág.');
    await expect(trackRows(page)).toHaveCount(4);
    await checkPage(app, 'estudo-fontes');
  });

  test('writes a note by hand into the sources, refuses a file over the limit, and abandons a track', async ({
    openApp,
  }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/study' });
    const { page } = app;
    await expect(page.getByRole('heading', { name: 'Logaritmos' })).toBeVisible();
    await expect(sources(page).getByText('3 fonte(s)')).toBeVisible();

    await sources(page).getByRole('button', { name: 'Anotar' }).click();
    const overlay = page.getByRole('dialog', { name: 'Anotação: Logaritmos' });
    await expect(overlay).toBeVisible();
    const surface = overlay.getByRole('img', { name: 'Folha de escrita à mão' });
    const box = (await surface.boundingBox())!;
    await page.mouse.move(box.x + 200, box.y + 200);
    await page.mouse.down();
    for (let step = 1; step <= 10; step += 1) await page.mouse.move(box.x + 200 + step * 20, box.y + 200 + step * 8);
    await page.mouse.up();
    await overlay.getByRole('button', { name: 'Salvar no notebook', exact: true }).click();
    await expect(overlay).toHaveCount(0);
    await expect(sourceRow(page, /^Anotao Logaritmos \d{4}-\d\d-\d\d \d\d:\d\d\.png/)).toContainText('⏳ indexando');
    await expect(sources(page).getByText('4 fonte(s) · 1 indexando')).toBeVisible();

    // Over the service's 25 MB: it answers 413 with no detail.
    await sources(page)
      .getByLabel('Arquivo para a trilha')
      .setInputFiles({ name: 'enorme.pdf', mimeType: 'application/pdf', buffer: Buffer.alloc(26 * 1024 * 1024) });
    await expect(sources(page).getByRole('status')).toHaveText('❌ arquivo grande demais para o servidor');

    await trackRow(page, 'Inglês técnico').click();
    await expect(page.getByRole('heading', { name: 'Inglês técnico' })).toBeVisible();
    await page.getByRole('button', { name: 'abandonar' }).click();
    const dialog = page.getByRole('alertdialog');
    await expect(dialog).toContainText(
      'Abandonar "Inglês técnico"? A trilha sai da rotação diária, mas o histórico é preservado.',
    );
    await dialog.getByRole('button', { name: 'Abandonar' }).click();
    await expect(trackRow(page, 'Inglês técnico')).toHaveCount(0);
    await expect(trackRows(page)).toHaveCount(2);
    await expect(page.getByText('Escolha uma trilha.')).toBeVisible();
  });
});
