// The Paper Review page against the demo service: a PDF the test writes is
// imported for real (the service extracts it with poppler), shows in the
// library, opens in the PDF stage, takes a highlight and an ink stroke, and
// both are there after a reload.
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';

/** A one-page PDF with two text lines, written by hand with its cross-reference table. */
function tinyPdf(title: string, lines: string[]): Buffer {
  const content = lines.map((text, i) => `BT /F1 14 Tf 72 ${700 - i * 60} Td (${text}) Tj ET`).join('\n');
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    `<< /Title (${title}) >>`,
  ];
  let out = '%PDF-1.4\n';
  const offsets: number[] = [];
  objects.forEach((body, i) => {
    offsets.push(out.length);
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) out += `${String(offset).padStart(10, '0')} 00000 n \n`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R /Info 6 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}

test.describe('Paper Review', () => {
  test('imports a real PDF, annotates it in the stage and finds the annotations after a reload', async ({
    openApp,
  }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/papers' });
    const { page } = app;
    await expect(page.getByText('Sua biblioteca (3)')).toBeVisible();

    await page.getByTestId('paper-file').setInputFiles({
      name: 'ondas.pdf',
      mimeType: 'application/pdf',
      buffer: tinyPdf('Ondas do Teste E2E', [
        'A onda viaja pela corda esticada.',
        'Os modos normais somam a vibracao.',
      ]),
    });
    await expect(page.getByText('Sua biblioteca (4)')).toBeVisible();
    await expect(page.getByRole('heading', { name: 'Ondas do Teste E2E' })).toBeVisible();

    await page.getByRole('button', { name: 'Estudar com o Professor no PDF' }).click();
    const stage = page.getByRole('dialog');
    const sheet = stage.getByTestId('paper-sheet');
    await expect(stage.getByRole('img', { name: 'Página 1 de 1' })).toBeVisible();

    await stage.getByRole('button', { name: 'Grifar' }).click();
    const box = (await sheet.boundingBox())!;
    await page.mouse.move(box.x + box.width * 0.1, box.y + box.height * 0.5);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.5, box.y + box.height * 0.56, { steps: 4 });
    await page.mouse.up();
    await stage.getByRole('button', { name: 'Escrever' }).click();
    await page.mouse.move(box.x + box.width * 0.2, box.y + box.height * 0.35);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.4, box.y + box.height * 0.4, { steps: 6 });
    await page.mouse.up();
    await expect(sheet.locator('.paper-user-highlight')).toHaveCount(1);
    await expect(sheet.locator('.paper-stage-ink path[data-annotation]')).toHaveCount(1);
    await expect(stage.getByText('Não salvo')).toHaveCount(0);

    await page.reload();
    await page.getByRole('button', { name: /Ondas do Teste E2E/ }).click();
    await page.getByRole('button', { name: 'Estudar com o Professor no PDF' }).click();
    const again = page.getByRole('dialog').getByTestId('paper-sheet');
    await expect(again.locator('.paper-user-highlight')).toHaveCount(1);
    await expect(again.locator('.paper-stage-ink path[data-annotation]')).toHaveCount(1);
    await checkPage(app, 'papers-stage');

    // "PDF bruto" hands the file to the host, to be opened with the desktop's viewer.
    await page.getByRole('dialog').getByRole('button', { name: 'PDF bruto' }).click();
    await expect.poll(async () => (await app.host.saved())[0]?.size ?? 0).toBeGreaterThan(100);
    const [saved] = await app.host.saved();
    expect(saved).toMatchObject({ openAfter: true, type: 'application/pdf' });
    expect(saved?.name).toMatch(/\.pdf$/);
  });

  test('the library and overview of the seeded papers', async ({ openApp }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/papers' });
    const { page } = app;
    await expect(page.getByText('Sua biblioteca (3)')).toBeVisible();
    await expect(page.getByText('Sem aula')).toBeVisible();
    await expect(page.getByText(/^Roteiro da Aula \(\d+ seções · \d+ passos no PDF\)$/)).toBeVisible();
    await checkPage(app, 'papers');
  });
});
