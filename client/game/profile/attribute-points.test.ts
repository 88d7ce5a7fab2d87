// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { ApiError, NETWORK_FAILURE } from '../../core/api';
import { NO_PENDING, clampPending, distributionFailureText, pointsToSend, remainingText } from './attribute-points';

const pending = (counts: Partial<Record<'FOR' | 'AGI' | 'VIT' | 'INT' | 'PER', number>>) => ({
  ...NO_PENDING,
  ...counts,
});

describe('pending points', () => {
  it.each([
    ['fit as they are', pending({ FOR: 1, PER: 2 }), 3, pending({ FOR: 1, PER: 2 })],
    ['lose the excess from the last attribute', pending({ FOR: 1, PER: 2 }), 2, pending({ FOR: 1, PER: 1 })],
    [
      'lose it across attributes, last first',
      pending({ FOR: 2, VIT: 1, INT: 2 }),
      2,
      pending({ FOR: 2, VIT: 0, INT: 0 }),
    ],
    ['all go when nothing is left', pending({ AGI: 3 }), 0, NO_PENDING],
    ['all go when the unspent count is negative', pending({ AGI: 1 }), -1, NO_PENDING],
  ])('%s', (_case, before, unspent, after) => {
    expect(clampPending(before, unspent)).toEqual(after);
  });

  it('sends only the attributes that receive points', () => {
    expect(pointsToSend(pending({ FOR: 2, INT: 1 }))).toEqual({ FOR: 2, INT: 1 });
    expect(pointsToSend(NO_PENDING)).toBeNull();
  });

  it.each([
    [1, '(1 restante)'],
    [0, '(0 restantes)'],
    [2, '(2 restantes)'],
  ])('%s remaining reads %s', (remaining, text) => {
    expect(remainingText(remaining)).toBe(text);
  });
});

describe('failure text', () => {
  it.each([
    ['a text detail', new ApiError('x', 400, 'Pontos insuficientes'), 'Pontos insuficientes'],
    ['a detail with a message', new ApiError('x', 409, { message: 'Já distribuído' }), 'Já distribuído'],
    [
      'a validation list',
      new ApiError('x', 422, [{ msg: 'FOR inválido', loc: ['body'] }, { msg: 'PER inválido' }]),
      'FOR inválido; PER inválido',
    ],
    [
      'an object without text',
      new ApiError('O serviço respondeu com erro (500).', 500, { code: 7 }),
      'O serviço respondeu com erro (500).',
    ],
    ['no detail', new ApiError('O serviço respondeu com erro (401).', 401), 'O serviço respondeu com erro (401).'],
    ['no answer', new ApiError(NETWORK_FAILURE, 0), NETWORK_FAILURE],
    ['a thrown object', { reason: 'x' }, 'Falhou'],
  ])('for %s', (_case, error, text) => {
    expect(distributionFailureText(error)).toBe(text);
  });
});
