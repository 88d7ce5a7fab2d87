// Selling many items: the ids go in batches, one request after another, and
// the first failing batch stops the sale; what was sold stays sold.
import { SALE_BATCH } from './inventory-figures';

export interface SaleAnswer {
  gold: number;
  sold: number;
}

export interface SaleProgress {
  done: number;
  total: number;
  gold: number;
}

export interface SaleOutcome extends SaleProgress {
  /** The text of the failure that stopped the sale, if one did. */
  error: string | null;
}

export function batchesOf<T>(ids: readonly T[], size = SALE_BATCH): T[][] {
  const batches: T[][] = [];
  for (let start = 0; start < ids.length; start += size) batches.push(ids.slice(start, start + size));
  return batches;
}

export async function sellInBatches<T>(
  ids: readonly T[],
  sell: (batch: T[]) => Promise<SaleAnswer>,
  onProgress: (progress: SaleProgress) => void,
): Promise<SaleOutcome> {
  const progress: SaleProgress = { done: 0, total: ids.length, gold: 0 };
  onProgress({ ...progress });
  for (const batch of batchesOf(ids)) {
    try {
      const answer = await sell(batch);
      progress.done += answer.sold;
      progress.gold += answer.gold;
      onProgress({ ...progress });
    } catch (error) {
      return { ...progress, error: error instanceof Error ? error.message : String(error) };
    }
  }
  return { ...progress, error: null };
}

/** The error line after a sale that failed, or null when it did not. */
export function saleErrorText({ done, total, gold, error }: SaleOutcome): string | null {
  if (error === null) return null;
  return done === 0 ? `Falha ao vender: ${error}` : `Vendi ${done} de ${total} (+${gold} ouro). Erro: ${error}`;
}
