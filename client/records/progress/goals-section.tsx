import { memo } from 'react';
import {
  Bar,
  BarChart,
  Cell,
  Legend,
  Line,
  LineChart,
  Pie,
  PieChart,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from 'recharts';
import { chartsAnimate, CHART_TOOLTIP } from '../../game';
import { Button } from '../../core/ui';
import { pointSourceCaption, questTypeCaption, questTypeColor, recurringStatusColor } from './captions';
import { Tile } from './downloads-section';
import { dayWithoutYear, grouped, recurringBarColor, sum, wholePercent, type QuestFigures } from './progress-figures';

const AXIS_TICK = { fill: 'var(--color-neutral-500)', fontSize: 10 };

/** The pie's slices with their labels; none when the counts add up to nothing. */
export function typeSlices(byType: QuestFigures['byType']) {
  const total = sum(byType.map((entry) => entry.count));
  if (total <= 0) return [];
  return byType
    .filter((entry) => entry.count > 0)
    .map((entry) => ({
      key: entry.key,
      count: entry.count,
      caption: questTypeCaption(entry.key),
      label: `${questTypeCaption(entry.key)} ${wholePercent(entry.count, total) ?? 0}%`,
      color: questTypeColor(entry.key),
    }));
}

const TypePieDrawn = memo(function TypePie({ byType }: { byType: QuestFigures['byType'] }) {
  const slices = typeSlices(byType);
  if (slices.length === 0) return <p className="qv-progress-empty">Nenhuma meta registrada</p>;
  return (
    <>
      <ResponsiveContainer width="100%" height={200} initialDimension={{ width: 320, height: 200 }}>
        <PieChart>
          <Pie
            data={slices}
            dataKey="count"
            nameKey="caption"
            outerRadius={70}
            label={({ index }: { index?: number }) => slices[index ?? 0]?.label ?? ''}
            labelLine={false}
            isAnimationActive={chartsAnimate()}
            stroke="var(--color-surface)"
          >
            {slices.map((slice) => (
              <Cell key={slice.key} fill={slice.color} />
            ))}
          </Pie>
          <Tooltip {...CHART_TOOLTIP} />
        </PieChart>
      </ResponsiveContainer>
      <ul className="qv-progress-legend qv-progress-legend-two">
        {slices.map((slice) => (
          <li key={slice.key}>
            <span className="qv-progress-dot" style={{ background: slice.color }} aria-hidden="true" />
            {`${slice.caption}: ${slice.count}`}
          </li>
        ))}
      </ul>
    </>
  );
});

const QuestTimelineDrawn = memo(function QuestTimeline({ timeline }: { timeline: QuestFigures['timeline'] }) {
  if (timeline.length === 0) return <p className="qv-progress-empty">Nenhum dado disponível</p>;
  const data = timeline.map((entry) => ({ ...entry, day: dayWithoutYear(entry.date) }));
  return (
    <ResponsiveContainer width="100%" height={200} initialDimension={{ width: 320, height: 200 }}>
      <LineChart data={data} margin={{ top: 8, right: 8, bottom: 0, left: -24 }}>
        <XAxis dataKey="day" tick={AXIS_TICK} axisLine={false} tickLine={false} minTickGap={16} />
        <YAxis tick={AXIS_TICK} axisLine={false} tickLine={false} allowDecimals={false} />
        <Tooltip {...CHART_TOOLTIP} />
        <Legend wrapperStyle={{ fontSize: 12 }} />
        <Line
          type="monotone"
          dataKey="created"
          name="Criadas"
          stroke="var(--color-accent-400)"
          dot={false}
          strokeWidth={2}
          isAnimationActive={chartsAnimate()}
        />
        <Line
          type="monotone"
          dataKey="completed"
          name="Concluídas"
          stroke="var(--ok)"
          dot={false}
          strokeWidth={2}
          isAnimationActive={chartsAnimate()}
        />
      </LineChart>
    </ResponsiveContainer>
  );
});

const RecurringProgressDrawn = memo(function RecurringProgress({
  recurring,
}: {
  recurring: QuestFigures['recurring'];
}) {
  if (recurring.length === 0) return <p className="qv-progress-empty">Nenhuma meta recorrente</p>;
  return (
    <ul className="qv-progress-recurring">
      {recurring.slice(0, 5).map((quest, index) => (
        <li key={`${quest.title}|${index}`}>
          <div className="qv-progress-recurring-head">
            <span className="qv-progress-recurring-title">{quest.title}</span>
            <span>{`${quest.current}/${quest.total}`}</span>
          </div>
          <div className="qv-progress-bar" aria-hidden="true">
            <span
              style={{ width: `${Math.min(quest.progress, 100)}%`, background: recurringBarColor(quest.progress) }}
            />
          </div>
          <div className="qv-progress-recurring-head">
            <span>{`${quest.progress}%`}</span>
            <span style={{ color: recurringStatusColor(quest.status) }}>{quest.status}</span>
          </div>
        </li>
      ))}
    </ul>
  );
});

const PointSourcesDrawn = memo(function PointSources({ sources }: { sources: QuestFigures['expSources'] }) {
  if (sources.length === 0) {
    return (
      <div className="n-card qv-progress-card">
        <h4 className="qv-progress-subtitle">Fontes de pontos</h4>
        <p className="qv-progress-empty">Nenhum registro</p>
      </div>
    );
  }
  const data = sources.slice(0, 8).map((entry) => ({ caption: pointSourceCaption(entry.source), exp: entry.exp }));
  return (
    <div className="n-card qv-progress-card">
      <h4 className="qv-progress-subtitle">De onde vem o pontos</h4>
      <ResponsiveContainer width="100%" height={180} initialDimension={{ width: 320, height: 180 }}>
        <BarChart data={data} margin={{ top: 8, right: 8, bottom: 0, left: -24 }}>
          <XAxis dataKey="caption" tick={AXIS_TICK} axisLine={false} tickLine={false} interval={0} />
          <YAxis tick={AXIS_TICK} axisLine={false} tickLine={false} />
          <Tooltip {...CHART_TOOLTIP} formatter={(value) => [`${String(value)} pontos`, 'Total']} />
          <Bar dataKey="exp" fill="var(--color-accent-400)" radius={[3, 3, 0, 0]} isAnimationActive={chartsAnimate()} />
        </BarChart>
      </ResponsiveContainer>
      <ul className="qv-progress-list">
        {data.map((entry) => (
          <li key={entry.caption}>
            <span>{entry.caption}</span>
            <span className="qv-tone-ok">{`+${grouped(entry.exp)}`}</span>
          </li>
        ))}
      </ul>
    </div>
  );
});

interface GoalsSectionProps {
  quests: QuestFigures;
  loading: boolean;
  onReload(): void;
}

/** "Metas": the quest figures of the summary. */
function GoalsSection({ quests, loading, onReload }: GoalsSectionProps) {
  return (
    <section className="qv-progress-section" aria-labelledby="qv-progress-goals">
      <header className="qv-progress-section-head">
        <h3 id="qv-progress-goals" className="qv-progress-title">
          Metas
        </h3>
        <Button small busy={loading} onClick={onReload}>
          Atualizar
        </Button>
      </header>
      <div className="qv-progress-tiles">
        <Tile label="Total de Metas" value={grouped(quests.total)} />
        <Tile label="Taxa de Conclusão" value={`${quests.completionRate}%`} tone="ok" />
        <Tile label="Recorrentes Ativas" value={grouped(quests.activeRecurring)} />
        <Tile label="pontos Média/Meta" value={grouped(quests.avgReward)} tone="accent" />
      </div>
      <div className="qv-progress-grid">
        <div className="n-card qv-progress-card">
          <h4 className="qv-progress-subtitle">Distribuição por tipo</h4>
          <TypePieDrawn byType={quests.byType} />
        </div>
        <div className="n-card qv-progress-card">
          <h4 className="qv-progress-subtitle">Timeline de metas · 30 dias</h4>
          <QuestTimelineDrawn timeline={quests.timeline} />
        </div>
        <div className="n-card qv-progress-card">
          <h4 className="qv-progress-subtitle">Progresso recorrentes</h4>
          <RecurringProgressDrawn recurring={quests.recurring} />
        </div>
        <PointSourcesDrawn sources={quests.expSources} />
      </div>
    </section>
  );
}

export default memo(GoalsSection);
