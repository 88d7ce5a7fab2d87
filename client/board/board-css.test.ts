// Turning bulk mode on or clearing a selection must not restyle every card of
// a long board: the rules that depend on bulk mode or on a selection reach
// only controls inside a card (whose style the browser skips while the card
// is off screen), never the card element itself, and no card asks `:has()`
// about its descendants (each select button's change would restyle its card).
/// <reference types="node" />
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import postcss from 'postcss';
import { describe, expect, it } from 'vitest';

const css = readFileSync(join(import.meta.dirname, 'board.css'), 'utf8');

/** Every selector of the stylesheet, one by one. */
function selectors(text: string): string[] {
  const found: string[] = [];
  postcss.parse(text).walkRules((rule) => {
    found.push(...rule.selectors);
  });
  return found;
}

/** The compound the selector styles: what follows its last combinator. */
const subject = (selector: string) => selector.split(/\s*[\s>+~]\s*/).at(-1) ?? '';

const STATE = /qv-board-bulk-mode|aria-pressed/;
const CARD = /\.qv-card(?![-\w])/;

describe('board.css', () => {
  it.each([
    ['a bulk-mode rule on the card itself', '.qv-board-bulk-mode .qv-card { cursor: pointer; }', 1],
    ['a selection ring through :has()', ".qv-card:has(.qv-card-select[aria-pressed='true']) { outline: 0; }", 1],
    ['a bulk-mode rule on a control inside the card', '.qv-board-bulk-mode .qv-card-grip { display: none; }', 0],
  ])('the check finds %s', (_, fixture, count) => {
    expect(offending(fixture)).toHaveLength(count);
  });

  it('has no rule on a card that bulk mode or a selection changes', () => {
    expect(offending(css)).toEqual([]);
  });
});

function offending(text: string): string[] {
  return selectors(text).filter(
    (selector) => selector.includes(':has(') || (STATE.test(selector) && CARD.test(subject(selector))),
  );
}
