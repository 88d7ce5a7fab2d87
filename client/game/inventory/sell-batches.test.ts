import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api';
import { saleAnswerOf } from './inventory-api';
import { batchesOf, saleErrorText, sellInBatches, type SaleAnswer, type SaleProgress } from './sell-batches';

const ids = (count: number) => Array.from({ length: count }, (_, index) => `itm-${index + 1}`);

/** A seller that answers batch by batch only when the test lets it. */
function heldSeller(fail?: { batch: number; error: Error }) {
  const calls: string[][] = [];
  const pending: (() => void)[] = [];
  const sell = vi.fn(
    (batch: string[]) =>
      new Promise<SaleAnswer>((resolve, reject) => {
        calls.push(batch);
        pending.push(() =>
          fail && calls.length === fail.batch
            ? reject(fail.error)
            : resolve({ sold: batch.length, gold: 5 * batch.length }),
        );
      }),
  );
  const answerNext = async () => {
    pending.shift()?.();
    await new Promise((resolve) => setTimeout(resolve, 0));
  };
  return { sell, calls, answerNext };
}

describe('selling in batches', () => {
  it('250 ids go as 100, 100 and 50, one request after the other, with progress after each', async () => {
    const seller = heldSeller();
    const progress: SaleProgress[] = [];
    const sale = sellInBatches(ids(250), seller.sell, (step) => progress.push(step));
    await new Promise((resolve) => setTimeout(resolve, 0));
    // The second batch waits for the first answer.
    expect(seller.calls.map((batch) => batch.length)).toEqual([100]);
    await seller.answerNext();
    expect(progress.at(-1)).toEqual({ done: 100, total: 250, gold: 500 });
    expect(seller.calls.map((batch) => batch.length)).toEqual([100, 100]);
    await seller.answerNext();
    await seller.answerNext();
    expect(await sale).toEqual({ done: 250, total: 250, gold: 1250, error: null });
    expect(seller.calls.map((batch) => [batch[0], batch.at(-1)])).toEqual([
      ['itm-1', 'itm-100'],
      ['itm-101', 'itm-200'],
      ['itm-201', 'itm-250'],
    ]);
    expect(progress.map((step) => step.done)).toEqual([0, 100, 200, 250]);
  });

  it('stops at the first failing batch; what was sold is reported with the service’s detail', async () => {
    const seller = heldSeller({ batch: 2, error: new ApiError('Item não encontrado: itm-150.', 404) });
    const sale = sellInBatches(ids(250), seller.sell, () => undefined);
    await seller.answerNext();
    await seller.answerNext();
    const outcome = await sale;
    expect(seller.calls).toHaveLength(2);
    expect(outcome).toEqual({ done: 100, total: 250, gold: 500, error: 'Item não encontrado: itm-150.' });
    expect(saleErrorText(outcome)).toBe('Vendi 100 de 250 (+500 ouro). Erro: Item não encontrado: itm-150.');
  });

  it.each<[string, { done: number; error: string | null }, string | null]>([
    ['nothing sold', { done: 0, error: 'HTTP 500' }, 'Falha ao vender: HTTP 500'],
    ['a network failure', { done: 0, error: 'Failed to fetch' }, 'Falha ao vender: Failed to fetch'],
    ['all sold', { done: 3, error: null }, null],
  ])('error text with %s', (_name, { done, error }, text) => {
    expect(saleErrorText({ done, total: 3, gold: 0, error })).toBe(text);
  });

  it('batches of at most 100', () => {
    expect(batchesOf(ids(200)).map((batch) => batch.length)).toEqual([100, 100]);
    expect(batchesOf(ids(1)).map((batch) => batch.length)).toEqual([1]);
    expect(batchesOf([])).toEqual([]);
  });
});

describe('a bulk sale answer', () => {
  it.each<[string, unknown, SaleAnswer]>([
    ['the usual names', { gold_earned: 40, sold_count: 2 }, { gold: 40, sold: 2 }],
    ['only total_gold and count', { total_gold: 15, count: 3 }, { gold: 15, sold: 3 }],
    [
      'both names: the usual ones win',
      { gold_earned: 1, total_gold: 9, sold_count: 1, count: 9 },
      { gold: 1, sold: 1 },
    ],
    ['an empty answer: no gold, every id sent', null, { gold: 0, sold: 7 }],
  ])('%s', (_name, body, answer) => {
    expect(saleAnswerOf(body, 7)).toEqual(answer);
  });
});
