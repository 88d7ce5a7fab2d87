import { useId, useState } from 'react';
import { cardDisplayName } from '../../core/host';
import type { AppStorage } from '../../core/storage';
import { Button, Modal } from '../../core/ui';
import type { HuntCard } from '../game-types';
import { DEFAULT_MINUTES, DURATIONS, huntCardName } from './hunt-figures';

import { HuntPicker } from './hunt-picker';
import type { HuntsApi } from './hunts-api';

interface Props {
  card: HuntCard | null;
  openedWithCard: boolean;
  busy: boolean;
  api: Pick<HuntsApi, 'getActiveHuntCards'>;
  storage: AppStorage;
  clock: () => number;
  onChoose: (card: HuntCard | null) => void;
  onStart: (card: HuntCard, minutes: number, guided: boolean) => void;
  onClose: () => void;
}

/** "[ INICIAR FOCO ]": pick a card (unless one came with the dialog), a length and a mode. */
export function HuntStartDialog({
  card,
  openedWithCard,
  busy,
  api,
  storage,
  clock,
  onChoose,
  onStart,
  onClose,
}: Props) {
  const titleId = useId();
  const [minutes, setMinutes] = useState(DEFAULT_MINUTES);
  return (
    <Modal labelledBy={titleId} onClose={onClose} busy={busy} size="large" className="qv-hunt-modal qv-hunt-start">
      <p className="n-kicker" id={titleId}>
        [ INICIAR FOCO ]
      </p>
      {card ? <h2 className="qv-hunt-title">{cardDisplayName(huntCardName(card))}</h2> : null}
      {card === null ? (
        <HuntPicker api={api} storage={storage} clock={clock} onPick={onChoose} />
      ) : (
        <>
          {openedWithCard ? null : (
            <Button variant="ghost" className="qv-hunt-back" onClick={() => onChoose(null)} disabled={busy}>
              ← escolher outra tarefa
            </Button>
          )}
          <div className="qv-hunt-durations" role="group" aria-label="Duração">
            {DURATIONS.map((duration) => (
              <button
                key={duration.minutes}
                type="button"
                className={duration.minutes === minutes ? 'qv-hunt-duration is-selected' : 'qv-hunt-duration'}
                aria-pressed={duration.minutes === minutes}
                onClick={() => setMinutes(duration.minutes)}
                disabled={busy}
              >
                <span className="qv-hunt-duration-minutes">{`${duration.minutes}′`}</span>
                <span className="qv-hunt-duration-caption">{duration.caption}</span>
              </button>
            ))}
          </div>
          <div className="qv-hunt-modes">
            <Button
              variant="primary"
              className="qv-hunt-mode"
              disabled={busy}
              onClick={() => onStart(card, minutes, false)}
            >
              <span>Só o cronômetro</span>
              <span className="qv-hunt-mode-note">foco puro</span>
            </Button>
            <Button
              variant="outline"
              className="qv-hunt-mode"
              disabled={busy}
              onClick={() => onStart(card, minutes, true)}
            >
              <span>Com orientação</span>
              <span className="qv-hunt-mode-note">estudo guiado no Assistente</span>
            </Button>
          </div>
          {busy ? (
            <p className="qv-hunt-starting n-sys-pulse" role="status">
              Iniciando Sessão de foco…
            </p>
          ) : null}
        </>
      )}
    </Modal>
  );
}
