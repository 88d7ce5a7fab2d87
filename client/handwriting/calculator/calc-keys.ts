// What each key of the calculator does to its state. Pure: the panel only draws it.
import { CalcError, evaluate, formatResult, type AngleUnit } from './calc-engine';

export const RESULT_FAILED = 'Expressão inválida ou resultado indefinido';

export interface CalculatorState {
  expression: string;
  /** The value shown under the expression, or RESULT_FAILED. */
  result: string;
  /** "Ans": the last value computed, until "C". */
  lastAnswer: number | null;
  justEvaluated: boolean;
  error: boolean;
  unit: AngleUnit;
}

export const INITIAL_CALCULATOR: CalculatorState = {
  expression: '',
  result: '',
  lastAnswer: null,
  justEvaluated: false,
  error: false,
  unit: 'deg',
};

/** The keypad, row by row; "0" and "=" take two columns. */
export const KEYPAD = [
  ['sin', 'cos', 'tan', '(', ')', '⌫'],
  ['asin', 'acos', 'atan', 'ln', 'log', 'C'],
  ['x²', 'xʸ', '√', '1/x', '|x|', 'x!'],
  ['7', '8', '9', '÷', 'π', 'e'],
  ['4', '5', '6', '×', '%', 'Ans'],
  ['1', '2', '3', '-', 'exp', '±'],
  ['0', '.', '+', '='],
] as const;

export type CalcKey = (typeof KEYPAD)[number][number];

const FUNCTION_KEYS: readonly CalcKey[] = ['sin', 'cos', 'tan', 'asin', 'acos', 'atan', 'ln', 'log', 'exp'];
const OPERATOR_KEYS: Partial<Record<CalcKey, string>> = { '+': '+', '-': '-', '×': '×', '÷': '÷', '%': '%', xʸ: '^' };

/** The expression a key builds from the operand: "Ans" right after an evaluation, else the expression. */
function withKey(state: CalculatorState, key: CalcKey): string {
  const operand = state.justEvaluated ? 'Ans' : state.expression;
  const empty = operand === '';
  if (FUNCTION_KEYS.includes(key)) return state.justEvaluated ? `${key}(Ans)` : `${state.expression}${key}(`;
  const operator = OPERATOR_KEYS[key];
  if (operator !== undefined) return operand + operator;
  switch (key) {
    case 'x²':
      return `(${operand})^2`;
    case '√':
      return empty ? 'sqrt(' : `sqrt(${operand})`;
    case '1/x':
      return `1÷(${operand})`;
    case '|x|':
      return empty ? 'abs(' : `abs(${operand})`;
    case 'x!':
      return `(${operand})!`;
    case '±':
      return empty ? '-' : `-(${operand})`;
    default:
      // Digits, ".", parentheses, π, e and Ans: a new expression right after an evaluation.
      return state.justEvaluated ? key : state.expression + key;
  }
}

function evaluated(state: CalculatorState): CalculatorState {
  try {
    const value = evaluate(state.expression, state.unit, state.lastAnswer);
    if (!Number.isFinite(value)) throw new CalcError('resultado indefinido');
    return { ...state, result: formatResult(value), lastAnswer: value, justEvaluated: true };
  } catch (error) {
    if (!(error instanceof CalcError)) throw error;
    return { ...state, result: RESULT_FAILED, error: true, justEvaluated: false };
  }
}

export function pressKey(current: CalculatorState, key: CalcKey): CalculatorState {
  const state = { ...current, error: false };
  switch (key) {
    case 'C':
      return { ...state, expression: '', result: '', lastAnswer: null, justEvaluated: false };
    case '⌫': {
      // Right after an evaluation the answer, written out, is what gets edited from then on.
      const text = state.justEvaluated && state.lastAnswer !== null ? formatResult(state.lastAnswer) : state.expression;
      return { ...state, expression: text.slice(0, -1), result: '', justEvaluated: false };
    }
    case '=':
      return evaluated(state);
    default:
      return { ...state, expression: withKey(state, key), result: '', justEvaluated: false };
  }
}

/** Typing replaces the expression and starts over from it. */
export function typeExpression(state: CalculatorState, expression: string): CalculatorState {
  return { ...state, expression, result: '', error: false, justEvaluated: false };
}

export function setAngleUnit(state: CalculatorState, unit: AngleUnit): CalculatorState {
  return { ...state, unit };
}

/** The line under the keypad. */
export function footerText({ unit, lastAnswer }: CalculatorState): string {
  const units = unit === 'deg' ? 'Ângulos em graus' : 'Ângulos em radianos';
  const answer = lastAnswer === null ? '' : ` · Ans = ${formatResult(lastAnswer)}`;
  return `${units} · log base 10 · ln natural${answer}`;
}
