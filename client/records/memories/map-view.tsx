// "Seu mapa": the header card with the consolidation, the drawing, the
// interpretations and the evidence of the chosen area beside its detail.
import { useMemo } from 'react';
import { useIsNarrow } from '../../core/shell';
import { Button } from '../../core/ui';
import type { ProfileClaim, ProfileEvidence } from './memories-api';
import {
  areaCounts,
  areaEntries,
  areaLabel,
  claimsOf,
  evidenceIds,
  firstName,
  hubName,
  idText,
  kindCaption,
  longDate,
  textOf,
} from './memory-figures';
import { AreaGrid, ProfileDrawing } from './profile-drawing';
import type { ProfileMapState } from './use-profile-map';

export const DEFAULT_INTRODUCTION =
  'Suas preferências, seus objetivos e o que você aprende formam esta visão. Explore cada ponto para ver de onde ele veio.';

export interface MapViewProps {
  state: ProfileMapState;
  onReview(text: string, memoryId: string | null): void;
  onForget(entry: ProfileEvidence): void;
  onOpenStudy(): void;
}

export function MapView({ state, onReview, onForget, onOpenStudy }: MapViewProps) {
  const { map, evidence, error, area, selected, consolidating } = state;
  const narrow = useIsNarrow();
  const counts = useMemo(() => areaCounts(evidence), [evidence]);
  const byId = useMemo(() => {
    const index = new Map<string, ProfileEvidence>();
    for (const entry of evidence) {
      const id = idText(entry.id);
      if (id !== null) index.set(id, entry);
    }
    return index;
  }, [evidence]);
  const entries = useMemo(() => areaEntries(evidence, area), [evidence, area]);

  if (!map) {
    return error ? (
      <div className="qv-mem-alert" role="alert">
        {error}
      </div>
    ) : (
      <p className="qv-mem-gathering" role="status">
        Reunindo seu mapa…
      </p>
    );
  }

  const name = firstName(map.name) || 'Você';
  const summary = map.summary ?? null;
  const tracks = evidence.filter((entry) => entry.kind === 'study_track').length;
  const consolidatedAt = summary?.generated_at ? ` · Visão consolidada em ${longDate(summary.generated_at)}` : '';
  const claims = claimsOf(summary?.claims);

  return (
    <div className="qv-mem-map">
      {error ? (
        <div className="qv-mem-alert" role="alert">
          {error}
        </div>
      ) : null}
      <section className="n-card qv-mem-header">
        <p className="n-kicker">Uma visão que evolui com você</p>
        <h2 className="qv-mem-title">{`${name}, este é o seu mapa.`}</h2>
        <p className="qv-mem-intro">{textOf(summary?.introduction) || DEFAULT_INTRODUCTION}</p>
        <div className="qv-mem-header__actions">
          <Button
            variant="primary"
            busy={consolidating}
            disabled={consolidating || evidence.length === 0}
            onClick={() => void state.consolidate()}
          >
            {consolidating ? 'Consolidando…' : 'Consolidar visão'}
          </Button>
          <Button variant="ghost" onClick={() => void state.reload()}>
            Atualizar mapa
          </Button>
          <label className="qv-mem-auto">
            <input
              type="checkbox"
              checked={map.automatic !== false}
              onChange={(event) => void state.setAutomatic(event.target.checked)}
            />
            <span>Atualizar com meus estudos</span>
          </label>
        </div>
        <p className="qv-mem-note">Após aulas e atendimentos do professor, até uma consolidação por hora.</p>
        {map.summary_status === 'outdated' && !consolidating ? (
          <p className="qv-mem-outdated" role="status">
            Seus registros mudaram. Consolide a visão para atualizar as interpretações.
          </p>
        ) : null}
        <p className="qv-mem-line">{`${evidence.length} registros disponíveis · ${tracks} trilhas${consolidatedAt}`}</p>
      </section>

      {map.memory_available === false ? (
        <p className="qv-mem-unavailable" role="status">
          As memórias estão indisponíveis neste momento. As evidências das suas trilhas continuam visíveis.
        </p>
      ) : null}

      {narrow ? (
        <AreaGrid counts={counts} selected={area} onChoose={state.chooseArea} />
      ) : (
        <ProfileDrawing hub={hubName(map.name)} counts={counts} selected={area} onChoose={state.chooseArea} />
      )}

      {claims.length > 0 ? (
        <div className="qv-mem-claims">
          {claims.map((claim, index) => (
            <ClaimCard key={index} claim={claim} byId={byId} onReview={onReview} />
          ))}
        </div>
      ) : null}

      <div className="qv-mem-explore">
        <section className="n-card qv-mem-entries">
          <p className="n-kicker">Explore seus registros</p>
          <h3 className="qv-mem-subtitle">{areaLabel(area)}</h3>
          {entries.length === 0 ? (
            <p className="qv-mem-muted">
              Ainda não há registros nesta área. Você pode compartilhar uma preferência ou criar uma trilha.
            </p>
          ) : (
            <ul className="qv-mem-entry-list">
              {entries.map((entry, index) => {
                const id = idText(entry.id);
                const on = selected !== null && id !== null && idText(selected.id) === id;
                return (
                  <li key={id ?? `#${index}`}>
                    <button
                      type="button"
                      className={on ? 'qv-mem-entry qv-mem-entry--on' : 'qv-mem-entry'}
                      aria-pressed={on}
                      onClick={() => state.select(entry)}
                    >
                      <span className="qv-mem-entry__caption">
                        {entry.confirmed ? 'Confirmado por você' : kindCaption(entry.kind)}
                      </span>
                      <span className="qv-mem-entry__text">{textOf(entry.text)}</span>
                    </button>
                  </li>
                );
              })}
            </ul>
          )}
        </section>
        <EvidenceDetail entry={selected} onReview={onReview} onForget={onForget} onOpenStudy={onOpenStudy} />
      </div>
    </div>
  );
}

function ClaimCard({
  claim,
  byId,
  onReview,
}: {
  claim: ProfileClaim;
  byId: Map<string, ProfileEvidence>;
  onReview: MapViewProps['onReview'];
}) {
  const ids = evidenceIds(claim);
  return (
    <article className="n-card qv-mem-claim">
      <p className="n-kicker">Interpretação a revisar</p>
      <h3 className="qv-mem-subtitle">{textOf(claim.title)}</h3>
      <p>{textOf(claim.detail)}</p>
      <details className="qv-mem-claim__evidence">
        <summary>Ver evidências</summary>
        <ul>
          {ids.map((id) => {
            const entry = byId.get(id);
            return <li key={id}>{entry ? textOf(entry.text) : 'Registro alterado'}</li>;
          })}
        </ul>
      </details>
      <Button variant="outline" small onClick={() => onReview(textOf(claim.detail), null)}>
        Revisar e confirmar
      </Button>
    </article>
  );
}

function EvidenceDetail({
  entry,
  onReview,
  onForget,
  onOpenStudy,
}: {
  entry: ProfileEvidence | null;
  onReview: MapViewProps['onReview'];
  onForget: MapViewProps['onForget'];
  onOpenStudy(): void;
}) {
  if (!entry) {
    return (
      <aside className="n-card qv-mem-detail">
        <h3 className="qv-mem-subtitle">Você participa desta visão.</h3>
        <p className="qv-mem-muted">
          Escolha um registro para ver sua origem. Corrija o que ficou errado e remova o que você não quer que o
          assistente use.
        </p>
        <Button variant="outline" onClick={() => onReview('', null)}>
          Compartilhar uma preferência
        </Button>
      </aside>
    );
  }
  const memoryId = idText(entry.memory_id);
  const trackId = idText(entry.track_id);
  const kind = typeof entry.kind === 'string' && entry.kind !== '' ? kindCaption(entry.kind) : 'Registro compartilhado';
  return (
    <aside className="n-card qv-mem-detail" aria-label="De onde veio">
      <p className="n-kicker">De onde veio</p>
      <p className="qv-mem-detail__kind">{kind}</p>
      <p className="qv-mem-detail__text">{textOf(entry.text)}</p>
      <p className="qv-mem-muted">{longDate(entry.updated_at ?? entry.created_at)}</p>
      {entry.kind === 'observed_learning' ? (
        <p>
          {`${entry.correct ?? 0} acertos em ${entry.opportunities ?? 0} observações. Este sinal representa exercícios respondidos; não define sua capacidade.`}
        </p>
      ) : null}
      <div className="qv-mem-detail__actions">
        {memoryId !== null ? (
          <>
            <Button variant="outline" small onClick={() => onReview(textOf(entry.text), memoryId)}>
              Corrigir
            </Button>
            <Button variant="danger" small onClick={() => onForget(entry)}>
              Esquecer
            </Button>
          </>
        ) : null}
        {trackId !== null ? (
          <Button variant="ghost" small onClick={onOpenStudy}>
            Abrir estudos
          </Button>
        ) : null}
      </div>
    </aside>
  );
}
