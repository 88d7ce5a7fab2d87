// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { CalcError, evaluate, formatResult, type AngleUnit } from './calc-engine';

const shown = (expression: string, unit: AngleUnit = 'deg', ans: number | null = null) =>
  formatResult(evaluate(expression, unit, ans));

describe('evaluate', () => {
  it.each<[string, AngleUnit, string]>([
    // Precedence and associativity.
    ['2^3^2', 'deg', '512'],
    ['-2^2', 'deg', '-4'],
    ['2^-2', 'deg', '0.25'],
    ['-3!', 'deg', '-6'],
    ['1+2×3', 'deg', '7'],
    ['(1+2)×3', 'deg', '9'],
    ['10-4-3', 'deg', '3'],
    ['2*3/4', 'deg', '1.5'],
    ['3!^2', 'deg', '36'],
    ['--2', 'deg', '2'],
    ['+5', 'deg', '5'],
    ['(-2)', 'deg', '-2'],
    // Implied products.
    ['2π', 'deg', '6.28318530718'],
    ['2pi', 'deg', '6.28318530718'],
    ['3(4)', 'deg', '12'],
    ['2sqrt(9)', 'deg', '6'],
    ['(2)(3)', 'deg', '6'],
    ['2√4', 'deg', '4'],
    ['2e', 'deg', '5.43656365692'],
    ['5!', 'deg', '120'],
    ['50%', 'deg', '0.5'],
    ['200×10%', 'deg', '20'],
    // Numbers.
    ['3,5×2', 'deg', '7'],
    ['.5+1', 'deg', '1.5'],
    ['1e3+1', 'deg', '1001'],
    ['2.5E-1', 'deg', '0.25'],
    ['0.1+0.2', 'deg', '0.3'],
    ['4 − 1', 'deg', '3'],
    // Functions, both angle units; degrees exact at the quarter turns.
    ['sin 90', 'deg', '1'],
    ['sin(90)', 'rad', '0.893996663601'],
    ['sin(180)', 'deg', '0'],
    ['cos(90)', 'deg', '0'],
    ['cos(-180)', 'deg', '-1'],
    ['sin(450)', 'deg', '1'],
    ['tan(180)', 'deg', '0'],
    ['tan(45)', 'deg', '1'],
    ['sin(30)', 'deg', '0.5'],
    ['asin(1)', 'deg', '90'],
    ['acos(0)', 'rad', '1.57079632679'],
    ['atan(1)', 'deg', '45'],
    ['ln(e)', 'deg', '1'],
    ['log(1000)', 'deg', '3'],
    ['exp(0)', 'deg', '1'],
    ['abs(-3)', 'deg', '3'],
    ['SQRT(16)', 'deg', '4'],
  ])('%s (%s) = %s', (expression, unit, expected) => {
    expect(shown(expression, unit)).toBe(expected);
  });

  it.each<[string, AngleUnit]>([
    ['tan(90)', 'deg'],
    ['tan(-270)', 'deg'],
    ['1/0', 'deg'],
    ['171!', 'deg'],
    ['2.5!', 'deg'],
    ['(-1)!', 'deg'],
    ['√(-4)', 'deg'],
    ['sqrt(-4)', 'deg'],
    ['ln(-1)', 'deg'],
  ])('%s (%s) is not a number', (expression, unit) => {
    expect(Number.isFinite(evaluate(expression, unit))).toBe(false);
  });

  it.each<[string, string]>([
    ['(1+2', 'parêntese sem par'],
    ['1+2)', 'parêntese sem par'],
    ['sin', 'função sem argumento'],
    ['2+', 'expressão incompleta'],
    ['', 'expressão inválida'],
    ['   ', 'expressão inválida'],
    ['()', 'expressão inválida'],
    ['2 & 3', 'caractere inválido: &'],
    ['x+1', 'desconhecido: x'],
    ['ans', 'desconhecido: ans'],
    // A number straight after a number is a mistake, not a product.
    ['1.2.3', 'expressão inválida'],
    ['12 34', 'expressão inválida'],
  ])('%s fails with "%s"', (expression, message) => {
    expect(() => evaluate(expression, 'deg')).toThrow(new CalcError(message));
  });

  it('reads "ans" as the last answer once there is one', () => {
    expect(shown('ans×2', 'deg', 21)).toBe('42');
    expect(shown('2Ans', 'deg', 1.5)).toBe('3');
    expect(() => evaluate('ans', 'deg', Number.NaN)).toThrow('desconhecido: ans');
  });

  it('never fails outside its own errors, whatever is typed', () => {
    const alphabet = [
      '1',
      '2',
      '.',
      ',',
      'e',
      'E',
      '+',
      '-',
      '−',
      '*',
      '/',
      '×',
      '÷',
      '^',
      '√',
      '%',
      '!',
      '(',
      ')',
      ' ',
      'π',
      'sin',
      'ans',
      'x',
      'ln',
      '&',
    ];
    let seed = 7;
    const random = () => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed / 2147483648;
    };
    for (let run = 0; run < 5000; run++) {
      const length = Math.floor(random() * 12);
      const text = Array.from({ length }, () => alphabet[Math.floor(random() * alphabet.length)]).join('');
      try {
        expect(typeof evaluate(text, random() < 0.5 ? 'deg' : 'rad', 2)).toBe('number');
      } catch (error) {
        if (!(error instanceof CalcError)) throw new Error(`"${text}" failed outside the error path`, { cause: error });
      }
    }
  });
});

describe('formatResult', () => {
  it.each<[number, string]>([
    [0.30000000000000004, '0.3'],
    [Math.PI * 2, '6.28318530718'],
    [120, '120'],
    [-0.000001234, '-0.000001234'],
    [123456789012345, '123456789012000'],
    [1e21, '1e+21'],
    [7.25e-12, '7.25e-12'],
  ])('%s → %s', (value, expected) => {
    expect(formatResult(value)).toBe(expected);
  });
});
