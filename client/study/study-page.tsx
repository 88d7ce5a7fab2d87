import { useCallback, useEffect, useRef, useState } from 'react';
import { requireUserId } from '../core/api';
import { errorMessage } from '../core/base';
import { liveClient, type LiveClient } from '../core/live';
import {
  DialogBox,
  ErrorPanel,
  LoadingPanel,
  pollJobs,
  useDialogService,
  useLiveRefresh,
  type IdempotencyKeys,
  type PollOptions,
  type PollRegistry,
} from '../core/services';
import { HandwritingCanvas } from '../handwriting';
import { createTrackWithSources, creationAlerts, type TrackFields } from './create-track';
import { CreateTrackForm, EMPTY_FIELDS, type CreateFormState } from './create-track-form';
import { generationKeys } from './first-lesson';
import { takeRequestedTrack } from './first-run/requested-track';
import { LessonSection, type LessonOverlayState } from './lesson/lesson-section';
import { useTrackKnowledge } from './lesson/use-track-knowledge';
import { NarrationPanel, type NarrationServices } from './narration/narration-panel';
import { useLessonGeneration } from './lesson/use-lesson-generation';
import { ReviewTab } from './review-tab';
import { SourcesPanel } from './sources-panel';
import { studyApi, type StudyApi } from './study-api';
import { isActive, levelLabel, sameId, totalPending } from './study-figures';
import type { PendingSource, StudyTrack } from './study-types';
import { StudyTabs, TrackList, type StudyTab } from './track-list';
import { TrackPanel } from './track-panel';
import { useStudy } from './use-study';
import { useTrackSources, type TrackSourcesPanel } from './use-track-sources';
import './study-page.css';

/** Live event types after which the page reloads; "SYNC" reloads every page anyway. */
export const STUDY_EVENT_TYPES = ['STUDY', 'SYNC'] as const;

export interface StudyServices {
  api?: StudyApi;
  live?: LiveClient;
  keys?: IdempotencyKeys;
  userId?: () => string;
  registry?: PollRegistry;
  /** The clock and timers of the wait for indexing and of the sources' quiet reload. */
  clock?: { now?: () => number; timers?: PollTimers };
  narration?: NarrationServices;
}

type PollTimers = NonNullable<PollOptions<unknown>['timers']>;

const NEW_FORM: CreateFormState = { fields: EMPTY_FIELDS, pending: [], progress: null, busy: false };

/** "Estudo": the study tracks, the selected track with its lesson place and its sources, and creating tracks. */
export function StudyPage({ services = {} }: { services?: StudyServices }) {
  const {
    api = studyApi,
    live = liveClient,
    keys = generationKeys,
    userId = requireUserId,
    registry = pollJobs,
    clock = {},
  } = services;
  const dialogs = useDialogService();
  const { showAlert, showConfirm } = dialogs;
  const [tab, setTab] = useState<StudyTab>('tracks');
  const [creating, setCreating] = useState(false);
  const [form, setForm] = useState<CreateFormState>(NEW_FORM);
  const [annotating, setAnnotating] = useState(false);

  // Leaving the page stops what it started: the wait for indexing, and any alert it would still show.
  const page = useRef<AbortController | null>(null);
  useEffect(() => {
    const controller = new AbortController();
    page.current = controller;
    return () => controller.abort();
  }, []);

  const sourcesRef = useRef<TrackSourcesPanel | null>(null);
  const knowledge = useTrackKnowledge(api);
  const study = useStudy({
    api,
    onTrackShown: (trackId, quiet) => {
      void knowledge.load(trackId);
      void sourcesRef.current?.load(trackId, quiet);
    },
  });
  const sources = useTrackSources(api, study.selected?.id ?? null, registry, clock.timers);
  sourcesRef.current = sources;
  const { selected, select, loadTracks, loadStats, refresh, clearSelection, replaceSelected } = study;
  const [overlay, setOverlay] = useState<LessonOverlayState | null>(null);
  // A generation that ends reloads the list and the lesson; an open lesson keeps the copy it opened with.
  const generation = useLessonGeneration(
    { api, keys, userId, registry, timers: clock.timers, onSuccess: () => refresh() },
    selected?.id ?? null,
  );

  useLiveRefresh(refresh, STUDY_EVENT_TYPES, undefined, live);

  const chooseTab = (next: StudyTab) => {
    setTab(next);
    if (next === 'review') void loadStats();
  };

  const chooseTrack = useCallback(
    (track: StudyTrack) => {
      setAnnotating(false);
      setOverlay(null);
      select(track);
    },
    [select],
  );

  // A track another place asked for (the first-run dialog's new one) is shown once it is listed.
  useEffect(() => {
    const wanted = takeRequestedTrack((id) => study.tracks.some((track) => sameId(track.id, id)));
    const track = wanted === null ? undefined : study.tracks.find((held) => sameId(held.id, wanted));
    if (track) chooseTrack(track);
  }, [study.tracks, chooseTrack]);

  const create = async () => {
    const signal = page.current?.signal;
    if (!signal || form.fields.title.trim() === '' || form.busy) return;
    const fields: TrackFields = form.fields;
    setForm((current) => ({ ...current, busy: true }));
    let outcome;
    try {
      outcome = await createTrackWithSources(fields, form.pending, {
        api,
        signal,
        wait: { registry, now: clock.now, timers: clock.timers },
        onProgress: (text) => {
          if (!signal.aborted) setForm((current) => ({ ...current, progress: text }));
        },
        startFirstLesson: async (trackId) => void (await generation.tracker.start(trackId)),
      });
    } catch (thrown) {
      if (signal.aborted) return;
      setForm((current) => ({ ...current, busy: false, progress: null }));
      void showAlert(`Falha ao criar a trilha: ${errorMessage(thrown)}`);
      return;
    }
    if (!outcome || signal.aborted) return;
    setForm(NEW_FORM);
    setCreating(false);
    const list = await loadTracks();
    if (signal.aborted) return;
    chooseTrack(list.find((track) => sameId(track.id, outcome.track.id)) ?? outcome.track);
    // The dialog slot shows one box at a time: each alert waits for the one before.
    for (const message of creationAlerts(outcome)) {
      if (signal.aborted) return;
      await showAlert(message);
    }
  };

  /** "Gerar próxima lição agora", "Tentar novamente": the starter, then the track selected if it is not. */
  const requestLesson = async (track: StudyTrack): Promise<boolean> => {
    try {
      await generation.tracker.start(track.id);
    } catch (thrown) {
      void showAlert(errorMessage(thrown) || 'Falha ao pedir a lição.');
      return false;
    }
    if (!sameId(study.selected?.id, track.id)) {
      const listed = study.tracks.find((held) => sameId(held.id, track.id));
      if (listed) chooseTrack(listed);
    }
    return true;
  };

  const extend = async (feedback: string, instructions: string): Promise<boolean> => {
    if (!selected) return false;
    try {
      const track = await api.extendStudyTrack(selected.id, feedback, instructions);
      replaceSelected(track);
      void loadTracks();
      const label = track.level_label ?? levelLabel(study.labels, track.level);
      void showAlert(
        `Trilha estendida. Quorvel segue do nível ${track.level ?? '?'} (${label}): a próxima lição já nasce com o que você relatou.`,
        { title: 'Trilha estendida' },
      );
      return true;
    } catch (thrown) {
      void showAlert(`Falha ao estender: ${errorMessage(thrown)}`);
      return false;
    }
  };

  const abandon = async () => {
    if (!selected) return;
    const track = selected;
    const confirmed = await showConfirm(
      `Abandonar "${track.title ?? ''}"? A trilha sai da rotação diária, mas o histórico é preservado.`,
      { destructive: true, confirmLabel: 'Abandonar', title: 'Abandonar trilha' },
    );
    if (!confirmed) return;
    try {
      await api.deleteStudyTrack(track.id);
      setAnnotating(false);
      clearSelection();
      void loadTracks();
    } catch (thrown) {
      void showAlert(`Falha ao abandonar: ${errorMessage(thrown)}`);
    }
  };

  const saveNote = async (file: File) => {
    if (!selected) return;
    try {
      await api.addTrackSourceFile(selected.id, file);
    } catch (thrown) {
      void showAlert(`Falha ao salvar a anotação: ${errorMessage(thrown)}`);
      throw thrown;
    }
    setAnnotating(false);
    void sources.load(selected.id);
  };

  const active = study.tracks.filter(isActive);
  if (study.firstLoad && study.tracks.length === 0) {
    return <LoadingPanel message="Quorvel consulta as trilhas…" />;
  }
  if (study.tracks.length === 0 && study.pageError !== null) {
    return (
      <>
        <ErrorPanel detail={study.pageError} onRetry={() => void loadTracks()} />
        <DialogBox service={dialogs} />
      </>
    );
  }

  return (
    <div className="qv-study">
      <StudyTabs tab={tab} pending={totalPending(study.tracks)} dueToday={study.dueToday} onTab={chooseTab} />
      {tab === 'review' ? (
        <ReviewTab dueToday={study.dueToday} />
      ) : (
        <>
          {study.pageError !== null ? (
            <p className="qv-study-error" role="alert">
              {study.pageError}
            </p>
          ) : null}
          <div className="qv-study-columns">
            <aside className="qv-study-side">
              <TrackList
                tracks={study.tracks}
                labels={study.labels}
                selectedId={selected?.id ?? null}
                onSelect={chooseTrack}
                onCreate={() => setCreating(true)}
              />
            </aside>
            <div className="qv-study-main">
              {creating ? (
                <CreateTrackForm
                  {...form}
                  labels={study.labels}
                  onField={(change) => setForm((current) => ({ ...current, fields: { ...current.fields, ...change } }))}
                  onPending={(pending: PendingSource[]) => setForm((current) => ({ ...current, pending }))}
                  onSubmit={() => void create()}
                  onCancel={() => {
                    setCreating(false);
                    setForm((current) => ({ ...current, pending: [] }));
                  }}
                />
              ) : null}
              {selected ? (
                <>
                  <TrackPanel
                    key={String(selected.id)}
                    track={selected}
                    labels={study.labels}
                    onExtend={extend}
                    onAbandon={() => void abandon()}
                  />
                  <LessonSection
                    track={selected}
                    tracks={study.tracks}
                    lesson={study.lesson}
                    labels={study.labels}
                    sources={sources.state.sources.length}
                    concepts={knowledge.concepts}
                    generation={generation.state}
                    overlay={overlay}
                    onOverlay={setOverlay}
                    onChoose={chooseTrack}
                    onRequestLesson={() => void requestLesson(selected)}
                    onAnnotate={() => setAnnotating(true)}
                    onAssistant={() => void showAlert('O Assistente da lição chega numa próxima versão do Quorvel.')}
                    narration={(lesson) => <NarrationPanel lesson={lesson} services={services.narration} />}
                  />
                  <SourcesPanel panel={sources} trackId={selected.id} onAnnotate={() => setAnnotating(true)} />
                </>
              ) : creating ? null : (
                <p className="qv-study-empty">
                  {active.length === 0 ? 'Crie uma trilha para começar a estudar.' : 'Escolha uma trilha.'}
                </p>
              )}
            </div>
          </div>
        </>
      )}
      {annotating && selected ? (
        <HandwritingCanvas
          title={`Anotação: ${selected.title ?? ''}`}
          onSave={saveNote}
          onClose={() => setAnnotating(false)}
        />
      ) : null}
      <DialogBox service={dialogs} />
    </div>
  );
}

export default StudyPage;
