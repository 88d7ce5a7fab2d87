import { useRef, useState } from 'react';
import { requireUserId } from '../../core/api';
import { errorMessage } from '../../core/base';
import { Button, Chip, Modal } from '../../core/ui';
import { generationKeys, startFirstLesson, type StarterDeps } from '../first-lesson';
import { studyApi, type StudyApi } from '../study-api';
import { requestStudyTrack } from './requested-track';
import './first-run-dialog.css';

export const FIRST_RUN_SUGGESTIONS = ['Matemática do ENEM', 'Inglês técnico', 'React', 'Estatística'] as const;

export interface FirstRunServices {
  api?: Pick<StudyApi, 'createStudyTrack'> & StarterDeps['api'];
  keys?: StarterDeps['keys'];
  userId?: () => string;
}

export interface FirstRunDialogProps {
  /** `created`: a track exists now and the study page shows it. */
  onClose(created: boolean): void;
  services?: FirstRunServices;
}

/** After a sign-up: what the person wants to learn becomes a first track and its first lesson. */
export default function FirstRunDialog({ onClose, services = {} }: FirstRunDialogProps) {
  const { api = studyApi, keys = generationKeys, userId = requireUserId } = services;
  const [text, setText] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const field = useRef<HTMLTextAreaElement>(null);

  const create = async () => {
    const subject = text.trim();
    if (subject === '' || busy) return;
    setBusy(true);
    setError(null);
    let trackId;
    try {
      trackId = (await api.createStudyTrack({ title: subject, topic: subject })).id;
    } catch (thrown) {
      setBusy(false);
      setError(errorMessage(thrown) || 'Falha ao criar a trilha.');
      return;
    }
    // The track exists: a refused start leaves it to the study page's own "Gerar" button.
    await startFirstLesson({ api, keys, userId }, trackId).catch(() => null);
    requestStudyTrack(trackId);
    onClose(true);
  };

  return (
    <Modal
      labelledBy="qv-first-run-title"
      className="qv-first-run"
      busy={busy}
      initialFocus={field}
      onClose={(reason) => {
        if (reason !== 'outside') onClose(false);
      }}
    >
      <p className="n-kicker">[ Despertar · 1 de 1 ]</p>
      <h2 id="qv-first-run-title" className="qv-first-run-title">
        Você foi escolhido como jogador.
      </h2>
      <p className="qv-first-run-text">
        O que você quer aprender? Quorvel cria sua primeira trilha e gera a lição do dia no seu nível.
      </p>
      <textarea
        ref={field}
        className="n-input qv-first-run-field"
        rows={3}
        aria-label="O que você quer aprender"
        placeholder="Ex: matemática do ENEM, inglês, React…"
        value={text}
        disabled={busy}
        onChange={(event) => setText(event.target.value)}
      />
      <div className="qv-first-run-chips">
        {FIRST_RUN_SUGGESTIONS.map((suggestion) => (
          <Chip key={suggestion} pressed={text === suggestion} disabled={busy} onClick={() => setText(suggestion)}>
            {suggestion}
          </Chip>
        ))}
      </div>
      {error ? (
        <p className="qv-first-run-error" role="alert">
          {error}
        </p>
      ) : null}
      <div className="qv-first-run-actions">
        <Button variant="ghost" disabled={busy} onClick={() => onClose(false)}>
          Pular
        </Button>
        <Button variant="primary" busy={busy} disabled={text.trim() === ''} onClick={() => void create()}>
          Criar minha trilha
        </Button>
      </div>
    </Modal>
  );
}
