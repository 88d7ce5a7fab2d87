import { Suspense, useMemo } from 'react';
import { AttributeRadar, ExpTimeline, gameApi, type ExpLogEntry } from '../../game';
import { ErrorPanel, LoadingPanel, StaleBanner } from '../../core/services';
import { analyticsApi } from './analytics-api';
import BoardNotesSection from './board-notes-section';
import { DownloadsSection, Tile } from './downloads-section';
import GoalsSection from './goals-section';
import { grouped, readSummary, type NoteFigures } from './progress-figures';
import { useDownloadMetrics } from './use-download-metrics';
import { useProgressData, type GameRead, type ProgressServices } from './use-progress-data';
import './progress-page.css';

const defaultServices: ProgressServices = { analytics: analyticsApi, game: gameApi };

function NoteTiles({ notes }: { notes: NoteFigures }) {
  return (
    <div className="qv-progress-tiles">
      <Tile label="Total Notas" value={grouped(notes.total)} />
      <Tile label="Fixadas" value={grouped(notes.pinned)} />
      <Tile label="Categorias" value={grouped(notes.byCategory.length)} />
      <Tile label="Tags em Uso" value={grouped(notes.byTag.length)} />
    </div>
  );
}

const ChartPlaceholder = () => <div className="n-card qv-progress-chart-placeholder" aria-hidden="true" />;

/** "O você": the attribute radar and the points history, each only when its read succeeded. */
function GameCharts({ attributes, expLog }: { attributes: GameRead<unknown>; expLog: GameRead<unknown[]> }) {
  if (attributes.state === 'failed' && expLog.state === 'failed') return null;
  if (attributes.state === 'loading' && expLog.state === 'loading') return null;
  const slot = (read: GameRead<unknown>, chart: (value: unknown) => React.ReactNode) =>
    read.state === 'failed' ? null : read.state === 'loading' ? (
      <ChartPlaceholder />
    ) : (
      <Suspense fallback={<ChartPlaceholder />}>{chart(read.value)}</Suspense>
    );
  return (
    <section className="qv-progress-section" aria-labelledby="qv-progress-you">
      <h3 id="qv-progress-you" className="qv-progress-title">
        O você
      </h3>
      <div className="qv-progress-grid">
        {slot(attributes, (value) => (
          <AttributeRadar attributes={value} />
        ))}
        {slot(expLog, (value) => (
          <ExpTimeline entries={value as ExpLogEntry[]} />
        ))}
      </div>
    </section>
  );
}

export function ProgressPage({ services = defaultServices }: { services?: ProgressServices }) {
  const data = useProgressData(services);
  const downloads = useDownloadMetrics(services.analytics);
  const summary = useMemo(() => (data.summary ? readSummary(data.summary) : null), [data.summary]);
  const retry = () => void data.reload();

  let body: React.ReactNode;
  if (!summary) {
    body = data.error ? (
      <ErrorPanel detail={data.error} onRetry={retry} />
    ) : (
      <LoadingPanel message="Quorvel mede a jornada da sua conta…" />
    );
  } else {
    body = (
      <>
        {data.staleAt !== null || data.error ? <StaleBanner at={data.staleAt} onRetry={retry} /> : null}
        <NoteTiles notes={summary.notes} />
        <GameCharts attributes={data.attributes} expLog={data.expLog} />
        {summary.quests ? <GoalsSection quests={summary.quests} loading={data.loading} onReload={retry} /> : null}
        <BoardNotesSection board={summary.board} notes={summary.notes} />
      </>
    );
  }
  return (
    <div className="qv-progress">
      <DownloadsSection metrics={downloads} />
      {body}
    </div>
  );
}

export default function ProgressPageEntry() {
  return <ProgressPage />;
}
