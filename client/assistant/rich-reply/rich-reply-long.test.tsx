import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { LONG_REPLY_CHARS } from './long-reply';
import { RichReply } from './rich-reply';

const lines = (...text: string[]) => text.join('\n');

const QUIZ = JSON.stringify({ questions: [{ q: 'Quanto é 2 + 2?', options: ['3', '4', '5'], answer: 1 }] });

const LINE_COUNT = 120;

/** A reply of many screens: a heading and a quiz on top, then hundreds of lines and a task list. */
const longReply = (name: string) =>
  lines(
    `## ${name}`,
    '```a2ui:quiz',
    QUIZ,
    '```',
    ...Array.from(
      { length: LINE_COUNT },
      (_, index) =>
        `Linha ${index} de ${name}: um parágrafo que ocupa uma frase inteira, com **negrito** e \`código\`.`,
    ),
    '- (3) Revisar [To Do]',
    `Fim de ${name}.`,
  );

const REPLY = longReply('Revisão');

// Drawing the rest takes a while in jsdom on a busy machine.
const REST = { timeout: 5000 };

const reply = (container: HTMLElement) => container.querySelector('.qv-reply') as HTMLElement;
const drawnLines = (container: HTMLElement) => container.textContent?.match(/Linha \d+ de/g)?.length ?? 0;

describe('a long reply', () => {
  it('is long enough to be drawn part by part', () => {
    expect(REPLY.length).toBeGreaterThan(LONG_REPLY_CHARS);
  });

  it('shows its first screen at once and the rest once that is painted', async () => {
    const { container } = render(<RichReply content={REPLY} />);
    expect(reply(container).getAttribute('aria-busy')).toBe('true');
    expect(screen.getByRole('region', { name: 'Quiz' })).toBeTruthy();
    expect(drawnLines(container)).toBeGreaterThan(0);
    expect(drawnLines(container)).toBeLessThan(LINE_COUNT);
    expect(screen.queryByText('Fim de Revisão.')).toBeNull();

    await waitFor(() => expect(reply(container).getAttribute('aria-busy')).toBeNull(), REST);
    expect(drawnLines(container)).toBe(LINE_COUNT);
    expect(screen.getByRole('region', { name: 'Cards' })).toBeTruthy();
    expect(screen.getByText('Fim de Revisão.')).toBeTruthy();
    expect(container.querySelector('.qv-reply-rest')).toBeNull();
  });

  it('keeps a quiz answered before the rest was drawn, and draws the new lines of a growing reply at once', async () => {
    const { container, rerender } = render(<RichReply content={REPLY} />);
    await userEvent.click(screen.getByRole('button', { name: '4' }));
    await waitFor(() => expect(reply(container).getAttribute('aria-busy')).toBeNull(), REST);

    rerender(<RichReply content={lines(REPLY, '- Mais uma linha.')} />);
    expect(screen.getByText('- Mais uma linha.')).toBeTruthy();
    expect(reply(container).getAttribute('aria-busy')).toBeNull();
    expect(screen.getByRole('button', { name: /^4/ }).className).toContain('qv-reply-option-right');
    expect(screen.getByText('1/1 · 1 corretas')).toBeTruthy();
  });

  it('draws an edited text whole, never taking back what was drawn', async () => {
    const { container, rerender } = render(<RichReply content={REPLY} />);
    await waitFor(() => expect(reply(container).getAttribute('aria-busy')).toBeNull(), REST);

    rerender(<RichReply content={longReply('Plano')} />);
    expect(reply(container).getAttribute('aria-busy')).toBeNull();
    expect(screen.getByText('Plano')).toBeTruthy();
    expect(screen.getByText('Fim de Plano.')).toBeTruthy();
    expect(drawnLines(container)).toBe(LINE_COUNT);
  });
});
