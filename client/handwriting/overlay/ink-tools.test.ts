// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { INITIAL_INK_TOOLS, nextInkTools, type InkToolAction, type InkToolState } from './ink-tools';

const ERASING: InkToolState = { ...INITIAL_INK_TOOLS, borracha: true };

describe('nextInkTools', () => {
  it.each<[string, InkToolState, InkToolAction, Partial<InkToolState>]>([
    [
      'a colour switches the eraser off',
      ERASING,
      { type: 'colour', cor: '#56d9a4' },
      { cor: '#56d9a4', borracha: false },
    ],
    ['a width switches the eraser off', ERASING, { type: 'width', espessura: 8 }, { espessura: 8, borracha: false }],
    ['the eraser button turns it on', INITIAL_INK_TOOLS, { type: 'eraser' }, { borracha: true }],
    ['the eraser button turns it off', ERASING, { type: 'eraser' }, { borracha: false }],
    ['the paper slider sets per cent', INITIAL_INK_TOOLS, { type: 'paper', percent: 30 }, { paperOpacity: 0.3 }],
    ['the paper goes no higher than 95', INITIAL_INK_TOOLS, { type: 'paper', percent: 100 }, { paperOpacity: 0.95 }],
    ['the paper goes no lower than 0', INITIAL_INK_TOOLS, { type: 'paper', percent: -4 }, { paperOpacity: 0 }],
    ['a broken slider value changes nothing', INITIAL_INK_TOOLS, { type: 'paper', percent: Number.NaN }, {}],
  ])('%s', (_, tools, action, changed) => {
    expect(nextInkTools(tools, action)).toEqual({ ...tools, ...changed });
  });

  it('starts white, 4 wide, automatic, on paper at 72 % and cycles the modes auto → pen → touch → auto', () => {
    expect(INITIAL_INK_TOOLS).toEqual({
      cor: '#e4e7f5',
      espessura: 4,
      borracha: false,
      mode: 'auto',
      paperOpacity: 0.72,
    });
    const modes = [INITIAL_INK_TOOLS];
    for (let i = 0; i < 3; i += 1)
      modes.push(nextInkTools(modes[modes.length - 1] ?? INITIAL_INK_TOOLS, { type: 'mode' }));
    expect(modes.map((tools) => tools.mode)).toEqual(['auto', 'pen', 'touch', 'auto']);
  });
});
