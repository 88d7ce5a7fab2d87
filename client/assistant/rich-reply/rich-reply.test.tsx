import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { NATIVE_ERROR, reportError } from '../../core/base';
import { installFakeHost, type FakeHost } from '../../core/host/testing/fake-host';
import { installLinkCapture, openExternal } from '../../core/shell';
import { RichReply } from './rich-reply';

const lines = (...text: string[]) => text.join('\n');

const fence = (kind: string, data: unknown) =>
  lines(`\`\`\`a2ui:${kind}`, typeof data === 'string' ? data : JSON.stringify(data), '```');

describe('RichReply drawing', () => {
  it('draws a progress line with Brazilian digits', () => {
    render(<RichReply content="EXP: `█████░░░░░` 1200/2400 (50%)" />);
    expect(screen.getByText('EXP')).toBeTruthy();
    expect(screen.getByText('1.200/2.400 · 50%')).toBeTruthy();
    const bar = screen.getByRole('progressbar', { name: 'EXP' });
    expect(bar.getAttribute('aria-valuenow')).toBe('50');
    expect((bar.firstElementChild as HTMLElement).style.width).toBe('50%');
  });

  it.each([
    ['+0 EXP — nada', '+0 pontos', 'qv-reply-points-gain'],
    ['-0 EXP — nada', '+0 pontos', 'qv-reply-points-gain'],
    ['+1500 EXP — missão', '+1.500 pontos', 'qv-reply-points-gain'],
    ['-15 EXP — atraso', '-15 pontos', 'qv-reply-points-loss'],
  ])('draws %s as "%s" in the matching colour', (line, points, tone) => {
    render(<RichReply content={line} />);
    expect(screen.getByText(points).className).toBe(tone);
  });

  it('draws a titled card list with counts, due chips and a way to the board', async () => {
    render(
      <RichReply
        content={lines(
          '🔴 **Atrasados** (2):',
          '- (5) Escrever relatório [Doing] — venceu 2024-03-01T09:30 (50h atrás) (ID: a1b2c3)',
          '- (3) Revisar [To Do] — vence 05/03 14:00 (em 5h)',
        )}
      />,
    );
    const list = screen.getByRole('region', { name: 'Atrasados' });
    expect(within(list).getByText('1 vencidos')).toBeTruthy();
    expect(within(list).getByText('2 tarefas')).toBeTruthy();
    expect(within(list).getByTitle('Escrever relatório')).toBeTruthy();
    expect(within(list).getByText('venceu 01/03 09:30 · há 2 dias').className).toContain('n-chip-bad');
    expect(within(list).getByText('vence 05/03 14:00 · em 5h').className).toContain('n-chip-warn');
    expect(within(list).queryByText(/a1b2c3/)).toBeNull();

    await userEvent.click(within(list).getByRole('button', { name: 'Abrir Tarefas' }));
    expect(window.location.hash).toBe('#/board');
  });

  it('names an untitled list "Cards" and leaves out the overdue chip when nothing is overdue', () => {
    render(<RichReply content="• (21) Mudar de casa [Projetos]" />);
    const list = screen.getByRole('region', { name: 'Cards' });
    expect(within(list).getByText('1 tarefas')).toBeTruthy();
    expect(within(list).queryByText(/vencidos/)).toBeNull();
    expect(within(list).getByText('21').className).toContain('qv-reply-badge-mp qv-reply-badge-strong');
  });

  it('shows a header above text as bold text', () => {
    const { container } = render(<RichReply content={lines('**Atrasados** (2):', 'nenhum por enquanto')} />);
    expect(container.querySelector('strong')?.textContent).toBe('Atrasados');
    expect(container.textContent).toBe('Atrasados (2)nenhum por enquanto');
    expect(screen.queryByRole('region')).toBeNull();
  });

  it('breaks a line at a written backslash and n', () => {
    const { container } = render(<RichReply content={'primeira\\nsegunda'} />);
    expect(container.querySelector('.qv-reply-lines')?.innerHTML).toBe('primeira<br>segunda');
  });

  it('draws headings, kickers, rules, stats, events and indented lines', () => {
    const { container } = render(
      <RichReply
        content={lines(
          '### Missões:',
          '⚔️ *Diárias* ⚔️',
          '══════════',
          '💪 STR: `1200` 🧠 INT: `15`',
          '[14:05] QUEST.DONE — Ler 20 páginas',
          '- com `calma`',
          'ID: a1b2c3d4',
        )}
      />,
    );
    expect(screen.getByText('Missões').className).toBe('qv-reply-heading qv-reply-heading-small');
    expect(screen.getByText('⚔️ Diárias').className).toContain('n-kicker');
    expect(container.querySelector('hr.n-rule')).not.toBeNull();
    expect(screen.getByText('1.200').className).toBe('qv-reply-stat-value');
    expect(screen.getByText('QUEST.DONE').className).toContain('n-chip-gold');
    expect(screen.getByTitle('Ler 20 páginas')).toBeTruthy();
    expect(screen.getByText('calma').tagName).toBe('CODE');
    expect(container.textContent).not.toContain('a1b2c3d4');
  });
});

describe('RichReply links', () => {
  let host: FakeHost;
  let errors: string[];
  const onError = (event: Event) => errors.push(String((event as CustomEvent).detail));

  beforeEach(() => {
    errors = [];
    host = installFakeHost({ open_external: () => null });
    window.addEventListener(NATIVE_ERROR, onError);
  });

  afterEach(() => {
    host.uninstall();
    window.removeEventListener(NATIVE_ERROR, onError);
  });

  const settle = () => new Promise((resolve) => setTimeout(resolve, 10));

  /** Clicks the link and tells whether the click was left to navigate the window. */
  async function click(link: HTMLElement): Promise<boolean> {
    let navigates = false;
    const observe = (event: Event) => {
      navigates = !event.defaultPrevented;
      event.preventDefault();
    };
    window.addEventListener('click', observe);
    await userEvent.click(link);
    window.removeEventListener('click', observe);
    await settle();
    return navigates;
  }

  it('shows host and path, the full address as tooltip, and opens https in the system browser', async () => {
    render(<RichReply content="Veja https://example.org/docs/guia?x=1 agora" />);
    const link = screen.getByRole('link', { name: 'example.org/docs/guia' });
    expect(link.getAttribute('title')).toBe('https://example.org/docs/guia?x=1');
    expect(await click(link)).toBe(false);
    expect(host.calls).toEqual([{ command: 'open_external', args: { url: 'https://example.org/docs/guia?x=1' } }]);
    expect(errors).toEqual([]);
  });

  it('opens a link once when the shell also captures link clicks', async () => {
    const uninstall = installLinkCapture(document, { open: openExternal, report: reportError });
    try {
      render(<RichReply content="https://example.org/" />);
      expect(await click(screen.getByRole('link', { name: 'example.org' }))).toBe(false);
      expect(host.calls).toHaveLength(1);
    } finally {
      uninstall();
    }
  });

  it('refuses an http link with "Link externo inválido." and stays put', async () => {
    render(<RichReply content="http://example.org/a" />);
    expect(await click(screen.getByRole('link', { name: 'example.org/a' }))).toBe(false);
    expect(host.calls).toEqual([]);
    expect(errors).toEqual(['Link externo inválido.']);
  });

  it('cuts a long address to 40 characters and "…"', () => {
    const path = `/${'p'.repeat(48)}`;
    render(<RichReply content={`https://example.org${path}`} />);
    expect(screen.getByRole('link').textContent).toBe(`example.org${path}`.slice(0, 40) + '…');
  });

  it.each(['https://', 'http://[::1', 'https://example.org:99999/'])(
    'shows the malformed address %s as text',
    (address) => {
      const { container } = render(<RichReply content={`abra ${address}`} />);
      expect(screen.queryByRole('link')).toBeNull();
      expect(container.textContent).toBe(`abra ${address}`);
    },
  );
});

describe('RichReply with hostile text', () => {
  const PAYLOADS = [
    '<img src=x onerror="alert(1)">',
    '<script>alert(1)</script>',
    'javascript:alert(1)',
    'JaVaScRiPt:alert(1)',
    'data:text/html,<script>alert(1)</script>',
    '[clique](javascript:alert(1))',
    '<a href="javascript:alert(1)">clique</a>',
  ];
  const keep = (payload: string) => payload;
  // [place, how the payload is written there, the part of it that place can hold]
  const PLACES: [string, (payload: string) => string, (payload: string) => string][] = [
    ['a text line', (payload) => `Olá ${payload} tchau`, keep],
    ['a heading', (payload) => `## ${payload}`, keep],
    ['bold text', (payload) => `**${payload}**`, keep],
    ['an indented line', (payload) => `- ${payload}`, keep],
    ['an event detail', (payload) => `[14:05] CARD.MOVED — ${payload}`, keep],
    ['a card title', (payload) => `- (3) ${payload} [Doing]`, keep],
    ['a list name', (payload) => `- (3) Tarefa [${payload}]`, (payload) => payload.replaceAll(']', ')')],
    ['a group header', (payload) => lines(`**${payload}** (1):`, '- (1) Tarefa [L]'), keep],
    ['a quiz question', (payload) => fence('quiz', { questions: [{ q: payload, options: ['a'], answer: 0 }] }), keep],
    [
      'a quiz option',
      (payload) => fence('quiz', { questions: [{ q: 'Qual?', options: [payload, 'b'], answer: 1 }] }),
      keep,
    ],
    ['a flashcard', (payload) => fence('flashcards', { cards: [{ front: payload, back: payload }] }), keep],
    ['a block that does not parse', (payload) => fence('quiz', `{"q": "${payload}`), keep],
  ];
  const CASES = PLACES.flatMap(([place, write, fit]) =>
    PAYLOADS.map((payload) => [place, fit(payload), write] as const),
  );

  it.each(CASES)('keeps %s with %s as literal text', async (_place, payload, write) => {
    const { container } = render(<RichReply content={write(payload)} />);
    // Answer and turn every widget, so the texts shown after a click are checked too.
    for (const button of screen.queryAllByRole('button', { name: (name) => name !== 'Abrir Tarefas' })) {
      await userEvent.click(button);
    }
    expect(container.querySelectorAll('img, script, iframe, object, embed, [onerror]')).toHaveLength(0);
    for (const anchor of container.querySelectorAll('a')) {
      expect(new URL(anchor.href).protocol).toMatch(/^https?:$/);
    }
    expect(container.textContent).toContain(payload);
  });
});
