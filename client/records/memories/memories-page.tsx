// "Sobre você": what the service has learnt about the user, in three views:
// the map with its interpretations and evidence, the journey, and the raw
// records with the policy's audit.
import { useCallback, useState } from 'react';
import { DialogBox, useDialogService, type AccountCache } from '../../core/services';
import { go } from '../../core/shell';
import { Tabs, type TabItem } from '../../core/ui';
import { AuditTab } from './audit-tab';
import { JourneyView } from './journey-view';
import { MapView } from './map-view';
import { memoriesApi, type MemoriesApi, type ProfileEvidence } from './memories-api';
import { MemoriesTab } from './memories-tab';
import { idText } from './memory-figures';
import { ReviewDialog } from './review-dialog';
import { useMemoryList } from './use-memory-list';
import { useProfileMap, type ProfileMapDeps } from './use-profile-map';
import './memories-page.css';

type View = 'map' | 'journey' | 'records';
type RecordsTab = 'memories' | 'audit';

const VIEWS: readonly TabItem<View>[] = [
  { id: 'map', label: 'Seu mapa' },
  { id: 'journey', label: 'Trajetória' },
  { id: 'records', label: 'Registros e auditoria' },
];

const RECORD_TABS: readonly TabItem<RecordsTab>[] = [
  { id: 'memories', label: 'Memórias' },
  { id: 'audit', label: 'Auditoria' },
];

export const FORGET_TITLE = 'Esquecer este registro?';
export const FORGET_TEXT = 'Esta memória deixará de ser usada no seu mapa e nas próximas respostas.';

interface Review {
  text: string;
  memoryId: string | null;
}

export interface MemoriesPageProps extends ProfileMapDeps {
  cache?: AccountCache;
}

export function MemoriesPage({ cache, ...deps }: MemoriesPageProps) {
  const api: MemoriesApi = deps.api ?? memoriesApi;
  const state = useProfileMap(deps);
  const dialogs = useDialogService();
  const [view, setView] = useState<View>('map');
  const [review, setReview] = useState<Review | null>(null);
  const [reviewBusy, setReviewBusy] = useState(false);

  const { change, showEntry } = state;
  const forget = useCallback(
    async (entry: ProfileEvidence) => {
      const memoryId = idText(entry.memory_id);
      if (memoryId === null) return;
      const confirmed = await dialogs.showConfirm(FORGET_TEXT, {
        title: FORGET_TITLE,
        confirmLabel: 'Esquecer',
        destructive: true,
      });
      if (confirmed) await change(() => api.deleteMemory(memoryId));
    },
    [api, change, dialogs],
  );

  const confirmReview = useCallback(
    async (text: string) => {
      if (!review) return;
      setReviewBusy(true);
      const ok = await change(() =>
        review.memoryId !== null ? api.updateMemory(review.memoryId, text) : api.confirmProfile(text),
      );
      setReviewBusy(false);
      if (ok) setReview(null);
    },
    [api, change, review],
  );

  const openReview = useCallback((text: string, memoryId: string | null) => setReview({ text, memoryId }), []);
  const showEvidence = useCallback(
    (id: string) => {
      showEntry(id);
      setView('map');
    },
    [showEntry],
  );

  return (
    <div className="qv-memories">
      <Tabs<View> label="Visões de Sobre você" tabs={VIEWS} selected={view} onSelect={setView}>
        {view === 'map' ? (
          <MapView
            state={state}
            onReview={openReview}
            onForget={(entry) => void forget(entry)}
            onOpenStudy={() => go('study')}
          />
        ) : view === 'journey' ? (
          <JourneyView map={state.map} evidence={state.evidence} onShowEvidence={showEvidence} />
        ) : (
          <RecordsView api={api} cache={cache} />
        )}
      </Tabs>
      {review ? (
        <ReviewDialog
          initialText={review.text}
          busy={reviewBusy}
          error={state.error}
          onConfirm={(text) => void confirmReview(text)}
          onClose={() => {
            if (!reviewBusy) setReview(null);
          }}
        />
      ) : null}
      <DialogBox service={dialogs} />
    </div>
  );
}

function RecordsView({ api, cache }: { api: MemoriesApi; cache?: AccountCache }) {
  const [tab, setTab] = useState<RecordsTab>('memories');
  const list = useMemoryList({ api, cache });
  return (
    <Tabs<RecordsTab> label="Registros e auditoria" tabs={RECORD_TABS} selected={tab} onSelect={setTab} look="boxed">
      {tab === 'memories' ? <MemoriesTab list={list} /> : <AuditTab api={api} />}
    </Tabs>
  );
}

export default MemoriesPage;
