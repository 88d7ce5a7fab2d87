import { memo } from 'react';
import {
  Area,
  AreaChart,
  Bar,
  BarChart,
  Cell,
  Pie,
  PieChart,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from 'recharts';
import { chartsAnimate, CHART_TOOLTIP } from '../../game';
import { Chip } from '../../core/ui';
import { BOARD_COLUMNS, noteCategoryCaption, noteCategoryColor } from './captions';
import {
  dayWithoutYear,
  grouped,
  roundedMean,
  sum,
  WIP_CAPACITY_POINTS,
  WIP_WARNING_POINTS,
  wipCapacity,
  type BoardFigures,
  type NoteFigures,
} from './progress-figures';

const AXIS_TICK = { fill: 'var(--color-neutral-500)', fontSize: 10 };

function BoardHealth({ board }: { board: BoardFigures | null }) {
  if (!board) {
    return (
      <div className="n-card qv-progress-card">
        <h4 className="qv-progress-subtitle">Board health</h4>
        <p className="qv-progress-empty">Trello não configurado</p>
      </div>
    );
  }
  const { health } = board;
  const doing = health?.doing.points ?? 0;
  return (
    <div className="n-card qv-progress-card">
      <h4 className="qv-progress-subtitle">Board health</h4>
      <p className="qv-progress-line">{`${grouped(board.totalCards)} tarefas / ${grouped(board.totalPoints)} pts`}</p>
      {health ? (
        <div className="qv-progress-columns">
          {BOARD_COLUMNS.map((column) => {
            const figures = health[column.key];
            return (
              <div key={column.key} className="qv-progress-column" style={{ borderColor: column.color }}>
                <strong style={{ color: column.color }}>{grouped(figures.points)}</strong>
                <span>{`pts (${grouped(figures.cards)} tarefas)`}</span>
                <span className="qv-progress-column-name">{column.caption}</span>
              </div>
            );
          })}
        </div>
      ) : null}
      {doing > WIP_WARNING_POINTS ? (
        <p className="qv-progress-warning" role="note">
          {`WIP alto: ${doing} pts em Doing. Considere finalizar tarefas antes de pegar novas.`}
        </p>
      ) : null}
    </div>
  );
}

function SprintVelocity({ board }: { board: BoardFigures | null }) {
  const sprints = board?.velocity ?? [];
  return (
    <div className="n-card qv-progress-card">
      <h4 className="qv-progress-subtitle">Sprint velocity</h4>
      {sprints.length === 0 ? (
        <p className="qv-progress-empty">Nenhuma sprint arquivada ainda</p>
      ) : (
        <>
          <ResponsiveContainer width="100%" height={180} initialDimension={{ width: 320, height: 180 }}>
            <BarChart data={sprints} margin={{ top: 8, right: 8, bottom: 0, left: -24 }}>
              <XAxis dataKey="sprint" tick={AXIS_TICK} axisLine={false} tickLine={false} />
              <YAxis tick={AXIS_TICK} axisLine={false} tickLine={false} allowDecimals={false} />
              <Tooltip {...CHART_TOOLTIP} formatter={(value) => [`${String(value)} pts`, 'Pontos']} />
              <Bar
                dataKey="points"
                fill="var(--color-accent-400)"
                radius={[3, 3, 0, 0]}
                isAnimationActive={chartsAnimate()}
              />
            </BarChart>
          </ResponsiveContainer>
          <p className="qv-progress-line">{`Média: ${roundedMean(sprints.map((s) => s.points))} pts/sprint`}</p>
        </>
      )}
    </div>
  );
}

function OverdueCards({ overdue }: { overdue: BoardFigures['overdue'] }) {
  return (
    <div className="n-card qv-progress-card">
      <div className="qv-progress-card-head">
        <h4 className="qv-progress-subtitle">Cards vencidos</h4>
        <Chip tone={overdue.length > 0 ? 'bad' : 'plain'}>{String(overdue.length)}</Chip>
      </div>
      {overdue.length === 0 ? (
        <p className="qv-progress-empty">Nenhuma tarefa vencido</p>
      ) : (
        <ul className="qv-progress-overdue" tabIndex={0} aria-label="Cards vencidos">
          {overdue.map((card, index) => (
            <li key={`${card.name}|${index}`}>
              <span className="qv-progress-overdue-name">{card.name}</span>
              <span className="qv-progress-overdue-meta">
                {`Venceu: ${card.due}`} · {card.list}
                {card.points > 0 ? ` · ${card.points} pts` : ''}
              </span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function NoteCategories({ byCategory }: { byCategory: NoteFigures['byCategory'] }) {
  // A ring of nothing would draw no slice and NaN shares: nothing at all instead.
  if (sum(byCategory.map((entry) => entry.count)) <= 0) return null;
  const slices = byCategory.map((entry, index) => ({
    ...entry,
    caption: noteCategoryCaption(entry.key),
    color: noteCategoryColor(entry.key, index),
  }));
  return (
    <div className="n-card qv-progress-card">
      <h4 className="qv-progress-subtitle">Notas por categoria</h4>
      <div className="qv-progress-ring">
        <ResponsiveContainer width={140} height={140}>
          <PieChart>
            <Pie
              data={slices.filter((slice) => slice.count > 0)}
              dataKey="count"
              nameKey="caption"
              innerRadius={35}
              outerRadius={65}
              paddingAngle={2}
              stroke="none"
              isAnimationActive={chartsAnimate()}
              // The legend beside it lists every count as text; a ring with a
              // hole in its middle makes a poor keyboard stop.
              rootTabIndex={-1}
            >
              {slices
                .filter((slice) => slice.count > 0)
                .map((slice) => (
                  <Cell key={slice.key} fill={slice.color} />
                ))}
            </Pie>
            <Tooltip {...CHART_TOOLTIP} />
          </PieChart>
        </ResponsiveContainer>
        <ul className="qv-progress-legend">
          {slices.map((slice) => (
            <li key={slice.key}>
              <span className="qv-progress-dot" style={{ background: slice.color }} aria-hidden="true" />
              <span>{slice.caption}</span>
              <strong>{slice.count}</strong>
            </li>
          ))}
        </ul>
      </div>
    </div>
  );
}

function NotesActivity({ notes }: { notes: NoteFigures }) {
  if (notes.activity.length === 0) return null;
  const data = notes.activity.slice(-30).map((entry) => ({ ...entry, day: dayWithoutYear(entry.date) }));
  return (
    <div className="n-card qv-progress-card">
      <div className="qv-progress-card-head">
        <h4 className="qv-progress-subtitle">Atividade de notas</h4>
        <span className="qv-progress-hint">{`${grouped(notes.total)} notas total`}</span>
      </div>
      <ResponsiveContainer width="100%" height={160} initialDimension={{ width: 320, height: 160 }}>
        <AreaChart data={data} margin={{ top: 8, right: 8, bottom: 0, left: -24 }}>
          <XAxis dataKey="day" tick={AXIS_TICK} axisLine={false} tickLine={false} minTickGap={16} />
          <YAxis tick={AXIS_TICK} axisLine={false} tickLine={false} allowDecimals={false} />
          <Tooltip {...CHART_TOOLTIP} />
          <Area
            type="monotone"
            dataKey="created"
            name="Criadas"
            stroke="var(--color-accent-400)"
            fill="var(--color-accent-400)"
            fillOpacity={0.2}
            isAnimationActive={chartsAnimate()}
          />
          <Area
            type="monotone"
            dataKey="updated"
            name="Editadas"
            stroke="var(--info)"
            fill="var(--info)"
            fillOpacity={0.15}
            isAnimationActive={chartsAnimate()}
          />
        </AreaChart>
      </ResponsiveContainer>
    </div>
  );
}

function WipCapacity({ doingPoints }: { doingPoints: number }) {
  const wip = wipCapacity(doingPoints);
  return (
    <div className="n-card qv-progress-card">
      <h4 className="qv-progress-subtitle">WIP capacity</h4>
      <p className="qv-progress-wip">
        <strong>{grouped(doingPoints)}</strong> <span>{`/ ${WIP_CAPACITY_POINTS} pts`}</span>
      </p>
      <div className="qv-progress-bar qv-progress-bar-wip" aria-hidden="true">
        <span style={{ width: `${wip.percent}%`, background: `var(--${wip.tone})` }} />
      </div>
      <p className={`qv-progress-line qv-tone-${wip.tone}`}>
        {`${wip.label}: ${Math.round(wip.percent)}% da capacidade`}
      </p>
    </div>
  );
}

function TopTags({ tags }: { tags: NoteFigures['byTag'] }) {
  if (tags.length === 0) return null;
  const data = tags.slice(0, 10);
  return (
    <div className="n-card qv-progress-card">
      <h4 className="qv-progress-subtitle">Top tags</h4>
      <ResponsiveContainer width="100%" height={24 * data.length + 16} initialDimension={{ width: 320, height: 200 }}>
        <BarChart data={data} layout="vertical" margin={{ top: 0, right: 16, bottom: 0, left: 8 }}>
          <XAxis type="number" hide />
          <YAxis type="category" dataKey="tag" tick={AXIS_TICK} axisLine={false} tickLine={false} width={90} />
          <Tooltip {...CHART_TOOLTIP} formatter={(value) => [`${String(value)} notas`, 'Uso']} />
          <Bar
            dataKey="count"
            fill="var(--color-accent-500)"
            radius={[0, 3, 3, 0]}
            isAnimationActive={chartsAnimate()}
          />
        </BarChart>
      </ResponsiveContainer>
    </div>
  );
}

/** "Board & Notas": the board's figures beside the notes'. */
function BoardNotesSection({ board, notes }: { board: BoardFigures | null; notes: NoteFigures }) {
  return (
    <section className="qv-progress-section" aria-labelledby="qv-progress-board">
      <h3 id="qv-progress-board" className="qv-progress-title">
        Board & Notas
      </h3>
      <div className="qv-progress-grid">
        <BoardHealth board={board} />
        <SprintVelocity board={board} />
        {board ? <OverdueCards overdue={board.overdue} /> : null}
        <NoteCategories byCategory={notes.byCategory} />
        <NotesActivity notes={notes} />
        {board?.health ? <WipCapacity doingPoints={board.health.doing.points} /> : null}
        <TopTags tags={notes.byTag} />
      </div>
    </section>
  );
}

export default memo(BoardNotesSection);
