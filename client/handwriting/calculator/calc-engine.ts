// The calculator's expression language: tokens, the implied products, an
// operator-precedence conversion to postfix and its evaluation. Pure: no DOM.

export type AngleUnit = 'deg' | 'rad';

/** A failure of the expression itself (as opposed to a result that is not a number). */
export class CalcError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'CalcError';
  }
}

type BinaryOperator = '+' | '-' | '×' | '÷' | '^';
type PostfixOperator = '%' | '!';
type Operator = BinaryOperator | PostfixOperator | '√' | 'neg';

export type Token =
  | { kind: 'number'; value: number }
  | { kind: 'name'; name: string }
  | { kind: 'operator'; op: Operator }
  | { kind: 'open' }
  | { kind: 'close' };

const FUNCTIONS = ['sin', 'cos', 'tan', 'asin', 'acos', 'atan', 'sqrt', 'exp', 'ln', 'log', 'abs'] as const;
type FunctionName = (typeof FUNCTIONS)[number];
const isFunction = (name: string): name is FunctionName => (FUNCTIONS as readonly string[]).includes(name);

const OPERATORS: Record<Operator, { precedence: number; rightAssociative: boolean; operands: 1 | 2 }> = {
  '+': { precedence: 1, rightAssociative: false, operands: 2 },
  '-': { precedence: 1, rightAssociative: false, operands: 2 },
  '×': { precedence: 2, rightAssociative: false, operands: 2 },
  '÷': { precedence: 2, rightAssociative: false, operands: 2 },
  neg: { precedence: 3, rightAssociative: true, operands: 1 },
  '^': { precedence: 4, rightAssociative: true, operands: 2 },
  '√': { precedence: 5, rightAssociative: true, operands: 1 },
  '%': { precedence: 6, rightAssociative: false, operands: 1 },
  '!': { precedence: 6, rightAssociative: false, operands: 1 },
};
const FUNCTION_PRECEDENCE = 5;

const SINGLE_CHARACTERS: Record<string, Token> = {
  '(': { kind: 'open' },
  ')': { kind: 'close' },
  '+': { kind: 'operator', op: '+' },
  '-': { kind: 'operator', op: '-' },
  '*': { kind: 'operator', op: '×' },
  '×': { kind: 'operator', op: '×' },
  '/': { kind: 'operator', op: '÷' },
  '÷': { kind: 'operator', op: '÷' },
  '^': { kind: 'operator', op: '^' },
  '√': { kind: 'operator', op: '√' },
  '%': { kind: 'operator', op: '%' },
  '!': { kind: 'operator', op: '!' },
};

const isDigit = (c: string | undefined) => c !== undefined && c >= '0' && c <= '9';
const isLetter = (c: string | undefined) =>
  c !== undefined && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c === 'π');
const isSpace = (c: string | undefined) => c !== undefined && /\s/.test(c);

/** The end of the number starting at `start` (digits, an optional decimal part, an optional exponent). */
function numberEnd(text: string, start: number): number {
  let i = start;
  while (isDigit(text[i])) i++;
  if (text[i] === '.') {
    i++;
    while (isDigit(text[i])) i++;
  }
  // An "e" is an exponent only when digits follow (after an optional sign); else it is Euler's number.
  if (text[i] === 'e' || text[i] === 'E') {
    const sign = text[i + 1] === '+' || text[i + 1] === '-' ? 1 : 0;
    if (isDigit(text[i + 1 + sign])) {
      i += 1 + sign;
      while (isDigit(text[i])) i++;
    }
  }
  return i;
}

export function tokenize(input: string): Token[] {
  const text = input.trim().replaceAll(',', '.').replaceAll('−', '-');
  const tokens: Token[] = [];
  let i = 0;
  while (i < text.length) {
    const c = text[i] as string;
    if (isSpace(c)) {
      i++;
    } else if (isDigit(c) || (c === '.' && isDigit(text[i + 1]))) {
      const end = numberEnd(text, i);
      tokens.push({ kind: 'number', value: Number(text.slice(i, end)) });
      i = end;
    } else if (isLetter(c)) {
      let end = i;
      while (isLetter(text[end])) end++;
      tokens.push({ kind: 'name', name: text.slice(i, end).toLowerCase() });
      i = end;
    } else {
      const token = SINGLE_CHARACTERS[c];
      if (!token) throw new CalcError(`caractere inválido: ${c}`);
      tokens.push(token);
      i++;
    }
  }
  if (tokens.length === 0) throw new CalcError('expressão inválida');
  return tokens;
}

const endsValue = (token: Token | undefined) =>
  token !== undefined &&
  (token.kind === 'number' ||
    token.kind === 'close' ||
    (token.kind === 'name' && !isFunction(token.name)) ||
    (token.kind === 'operator' && (token.op === '%' || token.op === '!')));

const startsValue = (token: Token) =>
  token.kind === 'number' ||
  token.kind === 'name' ||
  token.kind === 'open' ||
  (token.kind === 'operator' && token.op === '√');

/**
 * Makes the implied products explicit (2π, 3(4), 2sqrt(9), )( ) and tells unary minus
 * from subtraction. Two numbers in a row ("1.2.3", "12 34") are a mistake, not a product.
 */
export function normalize(tokens: readonly Token[]): Token[] {
  const out: Token[] = [];
  let previous: Token | undefined;
  for (const token of tokens) {
    if (previous?.kind === 'number' && token.kind === 'number') throw new CalcError('expressão inválida');
    if (endsValue(previous) && startsValue(token)) out.push({ kind: 'operator', op: '×' });
    // A sign where an operand is due: at the start, after "(" or after an operator other than % and !.
    const operandDue =
      previous === undefined ||
      previous.kind === 'open' ||
      (previous.kind === 'operator' && previous.op !== '%' && previous.op !== '!');
    if (token.kind === 'operator' && (token.op === '-' || token.op === '+') && operandDue) {
      if (token.op === '-') out.push({ kind: 'operator', op: 'neg' });
    } else {
      out.push(token);
    }
    previous = token;
  }
  return out;
}

type StackItem = { kind: 'operator'; op: Operator } | { kind: 'function'; name: FunctionName } | { kind: 'open' };
export type PostfixItem =
  { kind: 'value'; value: number } | { kind: 'operator'; op: Operator } | { kind: 'function'; name: FunctionName };

const precedenceOf = (item: StackItem) =>
  item.kind === 'function' ? FUNCTION_PRECEDENCE : item.kind === 'operator' ? OPERATORS[item.op].precedence : -1;

function constantValue(name: string, lastAnswer: number | null): number | null {
  if (name === 'π' || name === 'pi') return Math.PI;
  if (name === 'e') return Math.E;
  if (name === 'ans' && lastAnswer !== null && Number.isFinite(lastAnswer)) return lastAnswer;
  return null;
}

export function toPostfix(tokens: readonly Token[], lastAnswer: number | null): PostfixItem[] {
  const output: PostfixItem[] = [];
  const stack: StackItem[] = [];
  const moveTop = () => {
    const top = stack.pop();
    if (top?.kind === 'open') throw new CalcError('parêntese sem par');
    if (top) output.push(top);
  };
  for (const token of tokens) {
    if (token.kind === 'number') {
      output.push({ kind: 'value', value: token.value });
    } else if (token.kind === 'name') {
      if (isFunction(token.name)) {
        stack.push({ kind: 'function', name: token.name });
      } else {
        const value = constantValue(token.name, lastAnswer);
        if (value === null) throw new CalcError(`desconhecido: ${token.name}`);
        output.push({ kind: 'value', value });
      }
    } else if (token.kind === 'open') {
      stack.push({ kind: 'open' });
    } else if (token.kind === 'close') {
      while (stack.length > 0 && stack.at(-1)?.kind !== 'open') moveTop();
      if (stack.pop()?.kind !== 'open') throw new CalcError('parêntese sem par');
      if (stack.at(-1)?.kind === 'function') moveTop();
    } else if (token.op === 'neg' || token.op === '√') {
      stack.push({ kind: 'operator', op: token.op });
    } else {
      const { precedence, rightAssociative } = OPERATORS[token.op];
      for (let top = stack.at(-1); top && top.kind !== 'open'; top = stack.at(-1)) {
        const stacked = precedenceOf(top);
        if (stacked > precedence || (stacked === precedence && !rightAssociative)) moveTop();
        else break;
      }
      stack.push({ kind: 'operator', op: token.op });
    }
  }
  while (stack.length > 0) moveTop();
  return output;
}

const DEGREE = Math.PI / 180;

/** sin and cos of an angle in degrees, exact at the multiples of 90°. */
function degreeCircle(degrees: number): { sin: number; cos: number } {
  const turn = ((degrees % 360) + 360) % 360;
  if (turn % 90 === 0) {
    const quarter = turn / 90;
    return { sin: [0, 1, 0, -1][quarter] as number, cos: [1, 0, -1, 0][quarter] as number };
  }
  return { sin: Math.sin(degrees * DEGREE), cos: Math.cos(degrees * DEGREE) };
}

function applyFunction(name: FunctionName, x: number, unit: AngleUnit): number {
  const circle = () => (unit === 'deg' ? degreeCircle(x) : { sin: Math.sin(x), cos: Math.cos(x) });
  const toUnit = (radians: number) => (unit === 'deg' ? radians / DEGREE : radians);
  switch (name) {
    case 'sin':
      return circle().sin;
    case 'cos':
      return circle().cos;
    case 'tan': {
      const { sin, cos } = circle();
      return Math.abs(cos) < 1e-15 ? NaN : sin / cos;
    }
    case 'asin':
      return toUnit(Math.asin(x));
    case 'acos':
      return toUnit(Math.acos(x));
    case 'atan':
      return toUnit(Math.atan(x));
    case 'sqrt':
      return x < 0 ? NaN : Math.sqrt(x);
    case 'exp':
      return Math.exp(x);
    case 'ln':
      return Math.log(x);
    case 'log':
      return Math.log10(x);
    case 'abs':
      return Math.abs(x);
  }
}

function factorial(n: number): number {
  if (!Number.isInteger(n) || n < 0 || n > 170) return NaN;
  let product = 1;
  for (let k = 2; k <= n; k++) product *= k;
  return product;
}

function applyOperator(op: Operator, values: number[]): number {
  const [a = NaN, b = NaN] = values;
  switch (op) {
    case '+':
      return a + b;
    case '-':
      return a - b;
    case '×':
      return a * b;
    case '÷':
      return b === 0 ? NaN : a / b;
    case '^':
      return a ** b;
    case 'neg':
      return -a;
    case '√':
      return a < 0 ? NaN : Math.sqrt(a);
    case '%':
      return a / 100;
    case '!':
      return factorial(a);
  }
}

export function evaluatePostfix(items: readonly PostfixItem[], unit: AngleUnit): number {
  const values: number[] = [];
  for (const item of items) {
    if (item.kind === 'value') {
      values.push(item.value);
    } else if (item.kind === 'function') {
      const x = values.pop();
      if (x === undefined) throw new CalcError('função sem argumento');
      values.push(applyFunction(item.name, x, unit));
    } else {
      const count = OPERATORS[item.op].operands;
      if (values.length < count) throw new CalcError('expressão incompleta');
      values.push(applyOperator(item.op, values.splice(values.length - count, count)));
    }
  }
  const [result] = values;
  if (values.length !== 1 || result === undefined) throw new CalcError('expressão inválida');
  return result;
}

/** The value of `expression`; a mistake in it throws CalcError. The value may be NaN or infinite. */
export function evaluate(expression: string, unit: AngleUnit, lastAnswer: number | null = null): number {
  return evaluatePostfix(toPostfix(normalize(tokenize(expression)), lastAnswer), unit);
}

/** A result as the calculator shows it: 12 significant digits, trailing zeros dropped. */
export function formatResult(value: number): string {
  return String(Number(value.toPrecision(12)));
}
