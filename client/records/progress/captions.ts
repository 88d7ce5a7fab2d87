// Names and colours of the keys the summary and the download figures use;
// keys outside these tables are shown as they are.

const NOTE_CATEGORIES: Record<string, { caption: string; color: string }> = {
  ideia: { caption: 'Ideias', color: 'var(--gold)' },
  reflexao: { caption: 'Reflexões', color: 'var(--color-accent-400)' },
  lembrete: { caption: 'Lembretes', color: 'oklch(0.8 0.13 55)' },
  reuniao: { caption: 'Reuniões', color: 'var(--info)' },
  referencia: { caption: 'Referências', color: 'var(--ok)' },
  diario: { caption: 'Diário', color: 'oklch(0.8 0.12 165)' },
  geral: { caption: 'Geral', color: 'var(--color-neutral-500)' },
};
const OTHER_CATEGORY_COLORS = [
  'var(--color-accent-400)',
  'var(--gold)',
  'var(--info)',
  'var(--ok)',
  'oklch(0.8 0.13 55)',
  'var(--mp)',
  'var(--color-neutral-500)',
];

export const noteCategoryCaption = (key: string) => NOTE_CATEGORIES[key]?.caption ?? key;
/** `index` is the category's position in the summary's map. */
export const noteCategoryColor = (key: string, index: number) =>
  NOTE_CATEGORIES[key]?.color ?? (OTHER_CATEGORY_COLORS[index % OTHER_CATEGORY_COLORS.length] as string);

const QUEST_TYPES: Record<string, { caption: string; color: string }> = {
  DAILY: { caption: 'Diária', color: 'var(--color-accent-400)' },
  EMERGENCY: { caption: 'Emergência', color: 'var(--bad)' },
  WEEKLY: { caption: 'Semanal', color: 'var(--info)' },
  CHALLENGE: { caption: 'Desafio', color: 'var(--warn)' },
  BOSS: { caption: 'Boss', color: 'var(--mp)' },
};
export const questTypeCaption = (key: string) => QUEST_TYPES[key]?.caption ?? key;
export const questTypeColor = (key: string) => QUEST_TYPES[key]?.color ?? 'var(--color-accent-500)';

const POINT_SOURCES: Record<string, string> = {
  quest_completed: 'Meta',
  card_completed: 'Card',
  recurring_quest_day: 'Recorrente',
  recurring_quest_complete: 'Recorrente (Bônus)',
  bootstrap: 'Bootstrap',
  shadow_mission: 'Missão Automação',
};
export const pointSourceCaption = (key: string) => POINT_SOURCES[key] ?? key;

export const BOARD_COLUMNS = [
  { key: 'todo', caption: 'To Do', color: 'var(--color-neutral-400)' },
  { key: 'doing', caption: 'Doing', color: 'var(--color-accent-400)' },
  { key: 'done', caption: 'Done', color: 'var(--ok)' },
] as const;

const PLATFORMS: Record<string, string> = {
  'darwin-aarch64': 'Mac · Apple Silicon',
  'windows-x86_64': 'Windows · x64',
  'linux-x86_64': 'Linux · x64',
};
export const platformCaption = (key: string) => PLATFORMS[key] ?? key;

const CHANNELS: Record<string, string> = { site: 'Site', direct: 'Link direto', updater: 'Atualização' };
export const channelCaption = (key: string) => CHANNELS[key] ?? key;

/** The colour of a recurring quest's status text. */
export function recurringStatusColor(status: string): string {
  if (status === 'ACTIVE') return 'var(--ok-text)';
  if (status === 'COMPLETED') return 'var(--info-text)';
  return 'var(--color-neutral-500)';
}
