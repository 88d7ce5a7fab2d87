import { CalendarCheck, CheckCheck, Clock, Flag, Flame, type LucideIcon } from 'lucide-react';
import { loggedTime } from './board-figures';
import type { BoardStats } from './board-types';

const figure = (value: number | null | undefined): number => value ?? 0;

/** The five board figures under the columns. */
export function BoardStatsStrip({ stats }: { stats: BoardStats }) {
  const items: { icon: LucideIcon; value: string; caption: string }[] = [
    { icon: Flag, value: String(figure(stats.sprints_finalized)), caption: 'sprints finalizadas' },
    { icon: CheckCheck, value: String(figure(stats.cards_completed_total)), caption: 'tarefas concluídas' },
    { icon: CalendarCheck, value: String(figure(stats.cards_completed_week)), caption: 'esta semana' },
    { icon: Clock, value: loggedTime(figure(stats.hunt_minutes_total)), caption: 'em Sessões de foco' },
    { icon: Flame, value: `${figure(stats.streak_days)}d`, caption: 'streak' },
  ];
  return (
    <ul className="qv-board-stats" aria-label="Estatísticas do board">
      {items.map(({ icon: Icon, value, caption }) => (
        <li key={caption} className="qv-board-stat">
          <Icon size={16} aria-hidden="true" className="qv-board-stat-icon" />
          <span className="qv-board-stat-value">{value}</span>
          <span className="qv-board-stat-caption">{caption}</span>
        </li>
      ))}
    </ul>
  );
}
