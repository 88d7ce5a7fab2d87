// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { readA2ui } from './a2ui-data';

const question = { q: 'Quanto é 2 + 2?', options: ['3', '4'], answer: 1 };

describe('readA2ui', () => {
  it('reads a quiz', () => {
    const json = JSON.stringify({ questions: [question, { ...question, answer: 0, explanation: 'Porque sim.' }] });
    expect(readA2ui('quiz', json)).toEqual({
      type: 'quiz',
      questions: [
        { ...question, explanation: null },
        { ...question, answer: 0, explanation: 'Porque sim.' },
      ],
    });
  });

  it('reads flashcards', () => {
    expect(readA2ui('flashcards', '{"cards":[{"front":"H2O","back":"água"}]}')).toEqual({
      type: 'flashcards',
      cards: [{ front: 'H2O', back: 'água' }],
    });
  });

  it('shows the first 400 characters of JSON that does not parse', () => {
    const json = `{"questions": [${'"🧪 enunciado", '.repeat(60)}`;
    const view = readA2ui('quiz', json);
    expect(view).toEqual({ type: 'raw', text: Array.from(json).slice(0, 400).join('') });
  });

  it.each([
    ['null', 'quiz', 'null'],
    ['a number', 'quiz', '42'],
    ['a list', 'quiz', '[]'],
    ['questions that are text', 'quiz', '{"questions": "x"}'],
    ['a question that is text', 'quiz', '{"questions": ["x"]}'],
    ['a question text that is an object', 'quiz', JSON.stringify({ questions: [{ ...question, q: { text: 'x' } }] })],
    ['options that are text', 'quiz', JSON.stringify({ questions: [{ ...question, options: 'ab' }] })],
    ['an option that is a number', 'quiz', JSON.stringify({ questions: [{ ...question, options: ['3', 4] }] })],
    ['no options', 'quiz', JSON.stringify({ questions: [{ ...question, options: [], answer: 0 }] })],
    ['an answer past the options', 'quiz', JSON.stringify({ questions: [{ ...question, answer: 2 }] })],
    ['a negative answer', 'quiz', JSON.stringify({ questions: [{ ...question, answer: -1 }] })],
    ['a fractional answer', 'quiz', JSON.stringify({ questions: [{ ...question, answer: 0.5 }] })],
    ['an answer as text', 'quiz', JSON.stringify({ questions: [{ ...question, answer: '1' }] })],
    ['an explanation that is a list', 'quiz', JSON.stringify({ questions: [{ ...question, explanation: ['a'] }] })],
    ['cards that are an object', 'flashcards', '{"cards": {"front": "a", "back": "b"}}'],
    ['a card without a back', 'flashcards', '{"cards": [{"front": "a"}]}'],
    ['a card that is null', 'flashcards', '{"cards": [null]}'],
  ])('shows the block as written for %s', (_case, kind, json) => {
    expect(readA2ui(kind, json)).toEqual({ type: 'raw', text: json });
  });

  it.each([
    ['a quiz without questions', 'quiz', '{}'],
    ['a quiz with no questions', 'quiz', '{"questions": []}'],
    ['flashcards without cards', 'flashcards', '{"cards": null}'],
    ['an unknown kind', 'chart', '{"points": [1, 2]}'],
    ['an unknown kind of any shape', 'chart', '42'],
  ])('draws nothing for %s', (_case, kind, json) => {
    expect(readA2ui(kind, json)).toEqual({ type: 'none' });
  });
});
