import { memo, useMemo } from 'react';
import { Button, SegmentedControl } from '../../core/ui';
import { shortTime } from '../../core/services';
import { channelCaption, platformCaption } from './captions';
import { downloadFigures } from './download-figures';
import { dayWithYear, grouped } from './progress-figures';
import { DOWNLOAD_PERIODS, type DownloadMetricsState } from './use-download-metrics';

const PERIODS = DOWNLOAD_PERIODS.map((days) => ({ value: days, label: `Últimos ${days} dias` }));

const trackingTime = (iso: string) => {
  const moment = new Date(iso);
  return Number.isNaN(moment.getTime())
    ? iso
    : moment.toLocaleString('pt-BR', { dateStyle: 'short', timeStyle: 'short' });
};

function DownloadFiguresView({ data, readAt }: { data: Record<string, unknown>; readAt: number | null }) {
  const figures = useMemo(() => downloadFigures(data), [data]);
  const { downloads, updates } = figures;
  return (
    <>
      <div className="qv-progress-tiles">
        <Tile label="Acessos à página" value={grouped(figures.pageViews)} />
        <Tile label="Downloads iniciados" value={grouped(downloads.started)} />
        <Tile label="Envios completos" value={grouped(downloads.completed)} />
        <Tile label="Atualizações iniciadas" value={grouped(updates.started)} />
      </div>
      <p className="qv-progress-line">
        {grouped(downloads.started - downloads.completed)}
        {' com envio parcial ou pendente · '}
        {grouped(downloads.requests - downloads.started)}
        {' requisições adicionais, incluindo retomadas · '}
        {grouped(updates.completed)}
        {' atualizações com envio completo.'}
      </p>
      <h4 className="qv-progress-subtitle">Por plataforma, versão e origem</h4>
      {figures.table.length === 0 ? (
        <p className="qv-progress-empty">Nenhum download de visitante registrado neste período.</p>
      ) : (
        <div
          className="qv-progress-table-scroll"
          role="region"
          tabIndex={0}
          aria-label="Por plataforma, versão e origem"
        >
          <table className="qv-progress-table">
            <thead>
              <tr>
                <th scope="col">Plataforma</th>
                <th scope="col">Versão</th>
                <th scope="col">Origem</th>
                <th scope="col">Iniciados</th>
                <th scope="col">Completos</th>
              </tr>
            </thead>
            <tbody>
              {figures.table.map((row) => (
                <tr key={`${row.platform}|${row.version}|${row.channel}`}>
                  <td>{platformCaption(row.platform)}</td>
                  <td>{row.version}</td>
                  <td>{channelCaption(row.channel)}</td>
                  <td>{grouped(row.started)}</td>
                  <td>{grouped(row.completed)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
      <details className="qv-progress-details">
        <summary>Ver downloads por dia</summary>
        <table className="qv-progress-table">
          <thead>
            <tr>
              <th scope="col">Dia</th>
              <th scope="col">Iniciados</th>
              <th scope="col">Completos</th>
            </tr>
          </thead>
          <tbody>
            {figures.perDay.map((row) => (
              <tr key={row.day}>
                <td>{dayWithYear(row.day)}</td>
                <td>{grouped(row.started)}</td>
                <td>{grouped(row.completed)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </details>
      <p className="qv-progress-note">
        “Completo” significa que o servidor enviou todo o arquivo. Não confirma instalação nem identifica pessoas
        únicas. Retomadas com o mesmo identificador contam como um download. Repetir o download pode contar novamente.
      </p>
      <p className="qv-progress-note">
        {'Coleta desde '}
        {figures.trackingStartedAt ? trackingTime(figures.trackingStartedAt) : '—'}
        {' · Dias no horário de São Paulo · '}
        {grouped(figures.automatedStarted)}
        {' transferências de clientes automatizados conhecidas, fora dos totais acima.'}
        {readAt !== null ? ` · Leitura às ${shortTime(readAt)}` : ''}
      </p>
    </>
  );
}

const Figures = memo(DownloadFiguresView);

export function Tile({ label, value, tone }: { label: string; value: string; tone?: 'ok' | 'accent' }) {
  return (
    <div className="n-card qv-progress-tile">
      <span className={tone ? `qv-progress-tile-value qv-tone-${tone}` : 'qv-progress-tile-value'}>{value}</span>
      <span className="qv-progress-tile-label">{label}</span>
    </div>
  );
}

/** "Downloads dos apps": only for accounts the service lets see them (a 403 leaves nothing). */
export function DownloadsSection({ metrics }: { metrics: DownloadMetricsState }) {
  const { data, error, loading, forbidden, readAt, days, setDays, reload } = metrics;
  if (forbidden) return null;
  return (
    <section className="qv-progress-section" aria-labelledby="qv-progress-downloads">
      <header className="qv-progress-section-head">
        <div>
          <p className="qv-progress-kicker">Downloads dos apps</p>
          <h3 id="qv-progress-downloads" className="qv-progress-title">
            Apps para computador
          </h3>
          <p className="qv-progress-hint">Downloads antes do cadastro, separados das atualizações.</p>
        </div>
        <div className="qv-progress-controls">
          <SegmentedControl
            label="Período dos downloads"
            segments={PERIODS}
            value={days}
            onChange={setDays}
            className="qv-progress-periods"
          />
          <Button small busy={loading} onClick={reload}>
            Atualizar downloads
          </Button>
        </div>
      </header>
      {error ? (
        <p className="qv-progress-error" role="alert">
          {data ? 'Exibindo a última leitura. ' : ''}
          {error}
        </p>
      ) : null}
      {data ? (
        <Figures data={data} readAt={readAt} />
      ) : loading ? (
        <p className="qv-progress-empty">Carregando downloads...</p>
      ) : null}
    </section>
  );
}
