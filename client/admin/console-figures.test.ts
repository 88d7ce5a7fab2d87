import { describe, expect, it } from 'vitest';
import { allowedTabs, moneyText, sameEmail, timelineBars, tracesSummary } from './console-figures';

const at = (ms: number) => new Date(Date.UTC(2026, 10, 2, 12, 0, 0, ms)).toISOString();

describe('timeline bars', () => {
  it.each<
    [string, Array<{ startTime: string | null; endTime: string | null }>, Array<{ left: number; width: number }>]
  >([
    ['a single step fills the span', [{ startTime: at(0), endTime: at(500) }], [{ left: 0, width: 100 }]],
    [
      'two steps share the span',
      [
        { startTime: at(0), endTime: at(250) },
        { startTime: at(500), endTime: at(1000) },
      ],
      [
        { left: 0, width: 25 },
        { left: 50, width: 50 },
      ],
    ],
    [
      'a step without an end is at least 1 % wide at its start',
      [
        { startTime: at(0), endTime: at(1000) },
        { startTime: at(400), endTime: null },
      ],
      [
        { left: 0, width: 100 },
        { left: 40, width: 1 },
      ],
    ],
    [
      'a step starting at the very end keeps within 99 % and what remains',
      [
        { startTime: at(0), endTime: at(1000) },
        { startTime: at(1000), endTime: null },
      ],
      [
        { left: 0, width: 100 },
        { left: 99, width: 1 },
      ],
    ],
    ['a single instant spans 1 ms', [{ startTime: at(0), endTime: null }], [{ left: 0, width: 1 }]],
    [
      'unparseable times count for nothing and get a 1 % bar at the start',
      [
        { startTime: 'ontem', endTime: 'hoje' },
        { startTime: at(0), endTime: 'depois' },
        { startTime: at(200), endTime: at(400) },
      ],
      [
        { left: 0, width: 1 },
        { left: 0, width: 1 },
        { left: 50, width: 50 },
      ],
    ],
  ])('%s', (_case, steps, bars) => {
    expect(timelineBars(steps)).toEqual(bars);
  });

  it('draws 300 steps quickly', () => {
    const steps = Array.from({ length: 300 }, (_, index) => ({
      startTime: at(index * 10),
      endTime: at(index * 10 + 15),
    }));
    const started = performance.now();
    const bars = timelineBars(steps);
    expect(performance.now() - started).toBeLessThan(100);
    expect(bars.every((bar) => bar.left >= 0 && bar.left + bar.width <= 100.0001 && bar.width >= 1)).toBe(true);
  });
});

describe('console texts', () => {
  it.each<[number | null, string]>([
    [0.001234, 'US$ 0,001234'],
    [12, 'US$ 12,00'],
    [1234.5, 'US$ 1.234,50'],
    [0.0000001, 'US$ 0,00'],
    [null, 'Não informado'],
  ])('money %j reads %s', (value, expected) => {
    expect(moneyText(value).replace(/\s/g, ' ')).toBe(expected);
  });

  it('sums only the known costs of a page', () => {
    expect(tracesSummary([0.5, null, 0.25]).replace(/\s/g, ' ')).toBe(
      'Nesta página: 3 execuções · custos conhecidos: US$ 0,75 · 1 sem custo informado',
    );
  });

  it.each<[string[], string[]]>([
    [[], []],
    [['audit:read'], ['Auditoria']],
    [['traces:content', 'config:read', 'customers:write'], ['Agentes']],
    [
      ['audit:read', 'customers:read', 'traces:read'],
      ['Clientes', 'Tracings', 'Auditoria'],
    ],
  ])('capabilities %j open %j', (capabilities, labels) => {
    expect(allowedTabs(capabilities).map((tab) => tab.label)).toEqual(labels);
  });

  it.each<[string, string, boolean]>([
    ['  Cliente1@Exemplo.com ', 'cliente1@exemplo.com', true],
    ['cliente1@exemplo.co', 'cliente1@exemplo.com', false],
    ['', '', false],
  ])('typed %j against %j', (typed, email, same) => {
    expect(sameEmail(typed, email)).toBe(same);
  });
});
