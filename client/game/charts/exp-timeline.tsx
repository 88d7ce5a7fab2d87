import { memo } from 'react';
import { Bar, BarChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import type { ExpLogEntry } from '../game-types';
import { chartsAnimate } from './chart-motion';
import { CHART_TOOLTIP } from './chart-tooltip';
import { dailyExpTotals, expEntryLine, TIMELINE_ENTRIES } from './exp-timeline-figures';
import './game-charts.css';

export interface ExpTimelineProps {
  /** The points log, newest first. */
  entries: readonly ExpLogEntry[];
}

/** The points history: the sums of the last days as bars, and the latest entries. */
function ExpTimeline({ entries }: ExpTimelineProps) {
  if (entries.length === 0) {
    return (
      <section className="n-card qv-game-chart" aria-label="HISTÓRICO DE pontos">
        <h3 className="qv-game-chart-title">HISTÓRICO DE pontos</h3>
        <p className="qv-game-chart-empty">Nenhum registro de pontos. Conclua tarefas para acompanhar seu progresso.</p>
      </section>
    );
  }
  const days = dailyExpTotals(entries);
  return (
    <section className="n-card qv-game-chart" aria-label="HISTÓRICO DE pontos">
      <h3 className="qv-game-chart-title">HISTÓRICO DE pontos</h3>
      {days.length >= 2 ? (
        <ResponsiveContainer width="100%" height={128} initialDimension={{ width: 320, height: 128 }}>
          <BarChart data={days} margin={{ top: 4, right: 4, bottom: 0, left: 4 }}>
            <XAxis
              dataKey="day"
              tickFormatter={(day: string) => day.slice(5)}
              tick={{ fill: 'var(--color-neutral-500)', fontSize: 9 }}
              axisLine={false}
              tickLine={false}
              interval="preserveStartEnd"
            />
            <YAxis hide />
            <Tooltip {...CHART_TOOLTIP} formatter={(value) => [`+${String(value)} pontos`, 'Total']} />
            <Bar
              dataKey="sum"
              barSize={16}
              fill="var(--color-accent-500)"
              radius={[3, 3, 0, 0]}
              isAnimationActive={chartsAnimate()}
            />
          </BarChart>
        </ResponsiveContainer>
      ) : null}
      <ul className="qv-exp-entries" tabIndex={0} aria-label="Últimos registros de pontos">
        {entries.slice(0, TIMELINE_ENTRIES).map((entry, index) => {
          const line = expEntryLine(entry);
          return (
            <li key={entry.id ?? index}>
              <span className={line.gain ? 'qv-exp-gain' : 'qv-exp-loss'}>{line.amount}</span>
              <span className="qv-exp-text">{line.text}</span>
              {line.attributes ? <span className="qv-exp-attributes">{line.attributes}</span> : null}
            </li>
          );
        })}
      </ul>
    </section>
  );
}

export default memo(ExpTimeline);
