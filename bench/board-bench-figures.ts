// Small figures shared by the board benches.

export const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? 0;

export const round1 = (value: number) => Math.round(value * 10) / 10;

/** Board sizes measured: BENCH_CARDS="500,2000" narrows them. */
export const BOARD_SIZES = (process.env.BENCH_CARDS ?? '500,2000,5000')
  .split(',')
  .map((text) => Number(text.trim()))
  .filter((count) => count > 0);

/** The size the check mode holds to the task budget. */
export const CHECKED_SIZE = 2000;

/** No task of the page may take longer at CHECKED_SIZE cards when BENCH_CHECK=1. */
export const TASK_BUDGET_MS = 50;

export const CHECKING = process.env.BENCH_CHECK === '1';
