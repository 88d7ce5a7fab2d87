import { useEffect, useRef, useState } from 'react';
import { invoke } from '../host';
import { DOWNLOADS_URL } from './build-info';
import { INITIAL_UPDATE_VIEW, UpdateController, type UpdateHost, type UpdatePhase } from './update-control-state';
import './update-control.css';

const hostUpdates: UpdateHost = {
  check: () => invoke('check_update', {}),
  install: async (handle) => {
    await invoke('install_update', { handle });
  },
  release: async (handle) => {
    await invoke('release_update', { handle });
  },
  restart: async () => {
    await invoke('restart_app', {});
  },
};

const CHECK_LABELS: Partial<Record<UpdatePhase, string>> = {
  checking: 'Buscando atualização...',
  installing: 'Instalando atualização...',
};

/** Offers the host's update under the build information, and installs it once confirmed. */
export function UpdateControl() {
  const [view, setView] = useState(INITIAL_UPDATE_VIEW);
  const controller = useRef<UpdateController | null>(null);

  useEffect(() => {
    const updates = new UpdateController(hostUpdates, setView);
    controller.current = updates;
    void updates.start();
    return () => {
      updates.dispose();
      controller.current = null;
    };
  }, []);

  const { phase, version } = view;

  if (phase === 'available') {
    return (
      <div className="qv-update">
        <button type="button" className="qv-update-btn" onClick={() => controller.current?.confirm()}>
          {`Atualizar para v${version}`}
        </button>
      </div>
    );
  }

  if (phase === 'confirm') {
    return (
      <div className="qv-update" role="alert">
        <p className="qv-update-line">Salve seus rascunhos. O app será reiniciado.</p>
        <button type="button" className="qv-update-btn" onClick={() => void controller.current?.install()}>
          {`Instalar v${version} e reiniciar`}
        </button>
        <button type="button" className="qv-update-btn" onClick={() => controller.current?.dismiss()}>
          Agora não
        </button>
      </div>
    );
  }

  return (
    <div className="qv-update">
      <button
        type="button"
        className="qv-update-btn"
        disabled={phase === 'checking' || phase === 'installing'}
        onClick={() => void controller.current?.check()}
      >
        {CHECK_LABELS[phase] ?? 'Buscar atualização'}
      </button>
      {phase === 'current' ? (
        <p className="qv-update-line" role="status">
          Você está na versão mais recente.
        </p>
      ) : null}
      {phase === 'error' ? (
        <p className="qv-update-line" role="status">
          Não foi possível atualizar. Tente novamente ou <a href={DOWNLOADS_URL}>baixe no site</a>.
        </p>
      ) : null}
    </div>
  );
}
