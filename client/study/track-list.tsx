import { memo } from 'react';
import { LevelBar } from './level-bar';
import { isActive, pendingBadge, sameId, trackLine } from './study-figures';
import type { LevelLabels, StudyTrack } from './study-types';

export type StudyTab = 'tracks' | 'review';

export function StudyTabs({
  tab,
  pending,
  dueToday,
  onTab,
}: {
  tab: StudyTab;
  pending: number;
  dueToday: number | null;
  onTab(tab: StudyTab): void;
}) {
  const tabButton = (id: StudyTab, label: string, count: number | null) => (
    <button
      type="button"
      role="tab"
      aria-selected={tab === id}
      className={tab === id ? 'qv-study-tab qv-study-tab-on' : 'qv-study-tab'}
      onClick={() => onTab(id)}
    >
      {label}
      {count !== null && count > 0 ? (
        <>
          {' '}
          <span className="qv-study-tab-count">{count}</span>
        </>
      ) : null}
    </button>
  );
  return (
    <div className="qv-study-tabs" role="tablist" aria-label="Estudo">
      {tabButton('tracks', 'Trilhas', pending)}
      {tabButton('review', 'Revisão', dueToday)}
    </div>
  );
}

const TrackRow = memo(function TrackRow({
  track,
  labels,
  selected,
  onSelect,
}: {
  track: StudyTrack;
  labels: LevelLabels;
  selected: boolean;
  onSelect(track: StudyTrack): void;
}) {
  const badge = pendingBadge(track);
  return (
    <button
      type="button"
      className={selected ? 'qv-track-row qv-track-row-on' : 'qv-track-row'}
      aria-pressed={selected}
      onClick={() => onSelect(track)}
    >
      <span className="qv-track-row-head">
        <span className="qv-track-row-title">{track.title}</span>
        {badge ? <span className="n-chip n-chip-gold qv-track-badge">{badge}</span> : null}
      </span>
      <LevelBar level={track.level} />
      <span className="qv-track-row-line">{trackLine(track, labels)}</span>
    </button>
  );
});

/** The active tracks in the service's order, and the button that opens the create form. */
export function TrackList({
  tracks,
  labels,
  selectedId,
  onSelect,
  onCreate,
}: {
  tracks: readonly StudyTrack[];
  labels: LevelLabels;
  selectedId: string | number | null;
  onSelect(track: StudyTrack): void;
  onCreate(): void;
}) {
  const active = tracks.filter(isActive);
  return (
    <div className="qv-track-list">
      <ul aria-label="Trilhas ativas">
        {active.map((track) => (
          <li key={String(track.id)}>
            <TrackRow track={track} labels={labels} selected={sameId(track.id, selectedId)} onSelect={onSelect} />
          </li>
        ))}
      </ul>
      <button type="button" className="n-btn n-btn-outline qv-track-new" onClick={onCreate}>
        + Nova trilha
      </button>
    </div>
  );
}
