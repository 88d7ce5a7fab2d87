// How a recurring quest's rhythm is named, wherever recurring quests show.

const RECURRENCE_LABELS: Record<string, string> = {
  DAILY: 'Todo dia',
  WEEKDAY: 'Seg-Sex',
  WEEKLY: 'Semanal',
  BIWEEKLY: 'Quinzenal',
  CUSTOM: 'Custom',
};

/** The recurrence's label; another code shows as it is. */
export function recurrenceLabel(code: string | null | undefined): string {
  if (!code) return '';
  return Object.hasOwn(RECURRENCE_LABELS, code) ? (RECURRENCE_LABELS[code] as string) : code;
}
