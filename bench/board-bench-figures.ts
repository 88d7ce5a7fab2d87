// Small figures shared by the board benches.

export const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? 0;

export const round1 = (value: number) => Math.round(value * 10) / 10;
