// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  footerText,
  INITIAL_CALCULATOR,
  pressKey,
  RESULT_FAILED,
  setAngleUnit,
  typeExpression,
  type CalcKey,
  type CalculatorState,
} from './calc-keys';

const press = (keys: CalcKey[], from: CalculatorState = INITIAL_CALCULATOR) => keys.reduce(pressKey, from);

describe('keys', () => {
  it.each<[string, CalcKey[], string, string]>([
    ['digits and operators append', ['1', '2', '+', '3', '='], '12+3', '15'],
    ['"+" after "=" continues from the answer', ['2', '+', '3', '=', '+', '1', '='], 'Ans+1', '6'],
    ['a digit after "=" starts a new expression', ['2', '+', '3', '=', '7'], '7', ''],
    ['a function key after "=" applies to the answer', ['9', '0', '=', 'sin', '='], 'sin(Ans)', '1'],
    ['a function key otherwise opens a call', ['2', 'sin', '3', '0', ')', '='], '2sin(30)', '1'],
    ['"x²" squares the operand', ['3', 'x²', '='], '(3)^2', '9'],
    ['"x²" on an empty expression cannot be computed', ['x²', '='], '()^2', RESULT_FAILED],
    ['"±" on an empty expression starts a negative number', ['±', '4', '='], '-4', '-4'],
    ['"±" negates the operand', ['2', '+', '3', '±', '='], '-(2+3)', '-5'],
    ['"√" on empty opens a root', ['√', '1', '6', ')', '='], 'sqrt(16)', '4'],
    ['"1/x" inverts', ['4', '1/x', '='], '1÷(4)', '0.25'],
    ['"|x|" on empty opens abs', ['|x|', '-', '2', ')', '='], 'abs(-2)', '2'],
    ['"x!" takes the factorial', ['5', 'x!', '='], '(5)!', '120'],
    ['"xʸ" appends a power', ['2', 'xʸ', '1', '0', '='], '2^10', '1024'],
    ['"Ans" appends the answer', ['6', '=', 'Ans', '×', '2', '='], 'Ans×2', '12'],
    ['"⌫" removes the last character', ['1', '2', '⌫', '+', '1', '='], '1+1', '2'],
    ['"⌫" after "=" edits the answer written out', ['1', '2', '5', '=', '⌫', '='], '12', '12'],
    ['a failure shows the message and keeps the expression', ['1', '÷', '0', '='], '1÷0', RESULT_FAILED],
  ])('%s', (_case, keys, expression, result) => {
    const state = press(keys);
    expect([state.expression, state.result]).toEqual([expression, result]);
    expect(state.error).toBe(result === RESULT_FAILED);
  });

  it('"C" clears the expression, the result and Ans', () => {
    const evaluated = press(['4', '=']);
    expect(evaluated.lastAnswer).toBe(4);
    expect(press(['C'], evaluated)).toMatchObject({
      expression: '',
      result: '',
      lastAnswer: null,
      justEvaluated: false,
    });
    // Without Ans, "ans" is unknown again.
    expect(press(['C', 'Ans', '='], evaluated).result).toBe(RESULT_FAILED);
  });

  it('any key clears the error, and a failure forgets that an answer was just shown', () => {
    const failed = press(['2', '=', '(', '=']);
    expect(failed).toMatchObject({ error: true, justEvaluated: false, lastAnswer: 2 });
    expect(press(['1'], failed)).toMatchObject({ error: false, expression: '(1', result: '' });
  });

  it('typing replaces the expression and starts over from it', () => {
    const typed = typeExpression(press(['2', '=']), 'sin(30)');
    expect(typed).toMatchObject({ expression: 'sin(30)', result: '', justEvaluated: false });
    expect(press(['='], typed).result).toBe('0.5');
    expect(press(['='], setAngleUnit(typed, 'rad')).result).toBe('-0.988031624093');
  });
});

describe('footer', () => {
  it.each<[CalculatorState, string]>([
    [INITIAL_CALCULATOR, 'Ângulos em graus · log base 10 · ln natural'],
    [
      { ...INITIAL_CALCULATOR, unit: 'rad', lastAnswer: 0.1 + 0.2 },
      'Ângulos em radianos · log base 10 · ln natural · Ans = 0.3',
    ],
  ])('%#', (state, expected) => {
    expect(footerText(state)).toBe(expected);
  });
});
