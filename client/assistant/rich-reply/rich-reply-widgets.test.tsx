import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { RichReply } from './rich-reply';

const lines = (...text: string[]) => text.join('\n');
const fence = (kind: string, json: string) => lines(`\`\`\`a2ui:${kind}`, json, '```');

const QUIZ = JSON.stringify({
  questions: [
    { q: 'Quanto é 2 + 2?', options: ['3', '4', '5'], answer: 1, explanation: 'Dois pares.' },
    { q: 'Capital do Brasil?', options: ['Brasília', 'Rio'], answer: 0 },
  ],
});
const FLASHCARDS = JSON.stringify({
  cards: [
    { front: 'H2O', back: 'água' },
    { front: 'NaCl', back: 'sal' },
  ],
});

describe('a2ui blocks that cannot be drawn as their widget', () => {
  it.each([
    ['JSON that does not parse', 'quiz', `{"questions": [${'"x", '.repeat(200)}`],
    ['null', 'quiz', 'null'],
    ['a number', 'quiz', '42'],
    ['questions that are text', 'quiz', '{"questions": "x"}'],
    ['a question that is an object', 'quiz', '{"questions": [{"q": {"t": 1}, "options": ["a"], "answer": 0}]}'],
    ['an answer out of range', 'quiz', '{"questions": [{"q": "Q", "options": ["a"], "answer": 3}]}'],
    ['cards that are text', 'flashcards', '{"cards": "x"}'],
  ])('shows %s as its first 400 characters', (_case, kind, json) => {
    const { container } = render(<RichReply content={lines('Antes', fence(kind, json), 'Depois')} />);
    const raw = container.querySelector('pre');
    expect(raw?.textContent).toBe(json.slice(0, 400));
    expect(container.textContent).toBe(`Antes${json.slice(0, 400)}Depois`);
  });

  it.each([
    ['an unknown kind', fence('grafico', '{"pontos": [1, 2]}')],
    ['a quiz without questions', fence('quiz', '{"questions": []}')],
    ['flashcards without cards', fence('flashcards', '{}')],
  ])('draws nothing for %s', (_case, block) => {
    const { container } = render(<RichReply content={lines('Antes', block, 'Depois')} />);
    expect(container.textContent).toBe('AntesDepois');
  });

  it('shows the inner lines of a block that never closes as text', () => {
    const { container } = render(<RichReply content={lines('Antes', '```a2ui:quiz', '{"questions":', '[]')} />);
    expect(container.textContent).toBe('Antes{"questions":[]');
    expect(container.textContent).not.toContain('```');
  });
});

describe('quiz widget', () => {
  it('takes the first click as the final answer', async () => {
    render(<RichReply content={fence('quiz', QUIZ)} />);
    const quiz = screen.getByRole('region', { name: 'Quiz' });
    expect(within(quiz).getByText('⚔️ Quiz')).toBeTruthy();
    expect(within(quiz).getByText('0/2')).toBeTruthy();
    expect(within(quiz).getByText('1. Quanto é 2 + 2?')).toBeTruthy();

    await userEvent.click(within(quiz).getByRole('button', { name: '5' }));
    const first = within(quiz).getAllByRole('listitem')[0] as HTMLElement;
    const option = (name: RegExp) => within(first).getByRole('button', { name }) as HTMLButtonElement;
    expect([option(/^3/), option(/^4/), option(/^5/)].every((button) => button.disabled)).toBe(true);
    expect(option(/^4/).className).toContain('qv-reply-option-right');
    expect(option(/^4/).textContent).toBe('4');
    expect(within(option(/^4/)).getByRole('img', { name: 'Certa' })).toBeTruthy();
    expect(option(/^5/).className).toContain('qv-reply-option-wrong');
    expect(within(option(/^5/)).getByRole('img', { name: 'Errada' })).toBeTruthy();
    expect(option(/^3/).className).toContain('qv-reply-option-dimmed');
    expect(within(first).getByText('Dois pares.').className).toBe('qv-reply-explanation');
    expect(within(quiz).getByText('1/2')).toBeTruthy();

    // A disabled option cannot change the answer, even when clicked through the DOM.
    option(/^4/).click();
    expect(option(/^5/).className).toContain('qv-reply-option-wrong');

    await userEvent.click(within(quiz).getByRole('button', { name: 'Brasília' }));
    expect(within(quiz).getByText('2/2 · 1 corretas')).toBeTruthy();
  });

  it('shows no explanation before the question is answered', () => {
    render(<RichReply content={fence('quiz', QUIZ)} />);
    expect(screen.queryByText('Dois pares.')).toBeNull();
  });
});

describe('flashcards widget', () => {
  it('turns each card on its own between question and answer', async () => {
    render(<RichReply content={fence('flashcards', FLASHCARDS)} />);
    const set = screen.getByRole('region', { name: 'Flashcards' });
    expect(within(set).getByText('🃏 Flashcards (2): clique para virar')).toBeTruthy();
    const [water, salt] = within(set).getAllByRole('button') as [HTMLElement, HTMLElement];
    expect(water.textContent).toBe('perguntaH2O');

    await userEvent.click(water);
    expect(water.textContent).toBe('respostaágua');
    expect(water.getAttribute('aria-pressed')).toBe('true');
    expect(salt.textContent).toBe('perguntaNaCl');

    await userEvent.click(water);
    expect(water.textContent).toBe('perguntaH2O');
  });
});

describe('a reply streaming in', () => {
  const REPLY = lines(
    '## Revisão',
    'Responda antes de continuar:',
    fence('quiz', QUIZ),
    fence('flashcards', FLASHCARDS),
    '- (3) Revisar [To Do] — vence 05/03 14:00 (em 5h)',
    '- (5) Escrever [Doing]',
    'Até mais!',
  );

  it('keeps quiz answers and turned cards while the text grows', async () => {
    const flashcardsEnd = REPLY.indexOf('```', REPLY.indexOf('a2ui:flashcards') + 20) + 3;
    const { container, rerender } = render(<RichReply content={REPLY.slice(0, flashcardsEnd)} />);
    await userEvent.click(screen.getByRole('button', { name: '3' }));
    await userEvent.click(screen.getByRole('button', { name: /H2O/ }));

    for (let end = flashcardsEnd + 1; end <= REPLY.length; end += 7) {
      rerender(<RichReply content={REPLY.slice(0, end)} />);
    }
    rerender(<RichReply content={REPLY} />);

    expect(screen.getByText('1/2')).toBeTruthy();
    expect(screen.getByRole('button', { name: /^3/ }).className).toContain('qv-reply-option-wrong');
    expect(screen.getByRole('button', { name: /água/ }).getAttribute('aria-pressed')).toBe('true');
    expect(within(screen.getByRole('region', { name: 'Cards' })).getByText('2 tarefas')).toBeTruthy();
    expect(container.textContent).toContain('Até mais!');
  });

  it('draws the same reply chunk by chunk as at once', () => {
    const { container: streamed, rerender } = render(<RichReply content="" />);
    for (let end = 1; end <= REPLY.length; end += 5) rerender(<RichReply content={REPLY.slice(0, end)} />);
    rerender(<RichReply content={REPLY} />);
    const { container: whole } = render(<RichReply content={REPLY} />);
    expect(streamed.innerHTML).toBe(whole.innerHTML);
  });
});
