import { File as FileIcon, FileText, PenLine, Video } from 'lucide-react';
import { memo, useRef, useState } from 'react';
import {
  canRetry,
  sourceErrorLine,
  sourceIcon,
  sourcesCountText,
  sourceState,
  sourceStatusText,
  type SourceIcon,
} from './study-figures';
import type { TrackSource } from './study-types';
import type { TrackSourcesPanel } from './use-track-sources';

const ICONS: Record<SourceIcon, typeof FileIcon> = { document: FileText, video: Video, pen: PenLine, file: FileIcon };

/** Counts row draws in tests, so a quiet reload can be seen to redraw only what changed. */
export const sourceRowDraws = { count: 0 };

const SourceRow = memo(function SourceRow({
  source,
  busy,
  onRetry,
  onRemove,
}: {
  source: TrackSource;
  busy: boolean;
  onRetry(source: TrackSource): void;
  onRemove(source: TrackSource): void;
}) {
  sourceRowDraws.count += 1;
  const Icon = ICONS[sourceIcon(source.title)];
  const state = sourceState(source.status);
  const errorLine = sourceErrorLine(source);
  return (
    <li className="qv-source-row">
      <div className="qv-source-main">
        <Icon size={16} aria-hidden="true" className="qv-source-icon" />
        <span className="qv-source-title">{source.title}</span>
        <span className={`qv-source-status qv-source-${state}`} title={state === 'ready' ? 'indexada' : undefined}>
          {sourceStatusText(source)}
        </span>
        {canRetry(source) ? (
          <button
            type="button"
            className="n-btn n-btn-ghost qv-source-btn"
            disabled={busy}
            onClick={() => onRetry(source)}
          >
            tentar de novo
          </button>
        ) : null}
        <button
          type="button"
          className="n-btn n-btn-ghost qv-source-btn"
          title="Remover da trilha"
          aria-label={`remover ${source.title ?? ''}`}
          disabled={busy}
          onClick={() => onRemove(source)}
        >
          remover
        </button>
      </div>
      {errorLine ? <p className="qv-source-error">{errorLine}</p> : null}
    </li>
  );
});

export interface SourcesPanelProps {
  panel: TrackSourcesPanel;
  trackId: string | number;
  onAnnotate(): void;
}

/** The sources of the selected track: their indexing state, and adding, retrying and removing them. */
export function SourcesPanel({ panel, trackId, onAnnotate }: SourcesPanelProps) {
  const { state, status, busy } = panel;
  const [url, setUrl] = useState('');
  const file = useRef<HTMLInputElement>(null);
  const addUrl = async () => {
    const text = url.trim();
    if (text === '' || busy) return;
    if (await panel.addUrl(text)) setUrl('');
  };

  let body;
  if (state.loading) body = <p className="qv-sources-note">carregando…</p>;
  else if (state.error) {
    body = (
      <p className="qv-sources-note">
        Não foi possível carregar as fontes.{' '}
        <button type="button" className="n-btn n-btn-ghost" onClick={() => void panel.load(trackId)}>
          Tentar novamente
        </button>
      </p>
    );
  } else if (state.sources.length === 0) {
    body = (
      <p className="qv-sources-note">
        Nenhuma fonte ainda. Suba um PDF, texto ou link e a lição de amanhã nasce do SEU material.
      </p>
    );
  } else {
    body = (
      <ul className="qv-source-list" aria-label="Fontes da trilha">
        {state.sources.map((source) => (
          <SourceRow
            key={String(source.id)}
            source={source}
            busy={busy}
            onRetry={panel.retry}
            onRemove={panel.remove}
          />
        ))}
      </ul>
    );
  }

  return (
    <section className="n-card qv-sources" aria-label="Fontes">
      <header className="qv-sources-head">
        <h3>Fontes</h3>
        <span className="qv-sources-count">{sourcesCountText(state.sources.length, state.indexing)}</span>
      </header>
      {!state.configured ? (
        <p className="qv-sources-warn">
          Motor de estudo não configurado neste servidor: as fontes não serão indexadas.
        </p>
      ) : null}
      {body}
      <div className="qv-sources-controls">
        <button type="button" className="n-btn n-btn-outline" disabled={busy} onClick={() => file.current?.click()}>
          {busy ? 'enviando…' : '+ Arquivo'}
        </button>
        <input
          ref={file}
          type="file"
          hidden
          aria-label="Arquivo para a trilha"
          onChange={(event) => {
            const chosen = event.target.files?.[0];
            event.target.value = '';
            if (chosen) void panel.upload(chosen);
          }}
        />
        <button
          type="button"
          className="n-btn n-btn-outline"
          title="Escrever à mão (Apple Pencil, dedo ou mouse)"
          disabled={busy}
          onClick={onAnnotate}
        >
          Anotar
        </button>
        <input
          className="n-input qv-sources-url"
          type="url"
          aria-label="URL da fonte"
          placeholder="ou cole uma URL (página, PDF, arXiv)"
          value={url}
          disabled={busy}
          onChange={(event) => setUrl(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') {
              event.preventDefault();
              void addUrl();
            }
          }}
        />
        <button
          type="button"
          className="n-btn n-btn-outline"
          disabled={busy || url.trim() === ''}
          onClick={() => void addUrl()}
        >
          Adicionar
        </button>
      </div>
      {status ? (
        <p className="qv-sources-status" role="status">
          {status}
        </p>
      ) : null}
    </section>
  );
}
