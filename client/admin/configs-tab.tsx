import { useCallback, useEffect, useId, useRef, useState } from 'react';
import { recordOf } from '../core/api';
import { Button, Field } from '../core/ui';
import { VoiceField } from '../core/voice';
import { readJob, type AgentConfig, type ConfigVersion } from './api';
import { messageOf, type TabProps } from './console-context';
import { EVALUATION_STOPPED, REASON_MIN, REGISTRY_PENDING } from './console-figures';
import { followJob, JobStopped } from './follow-job';

/** Configurations whose instructions the system keeps. */
const FIXED_INSTRUCTIONS = new Set(['speech', 'transcription']);

const evaluationText = (passed: boolean | null) =>
  passed === true ? 'aprovado' : passed === false ? 'reprovado' : 'pendente';

export function ConfigsTab({ api, capabilities, refresh, report }: TabProps) {
  const canWrite = capabilities.includes('config:write');
  const [configs, setConfigs] = useState<AgentConfig[]>([]);
  const [models, setModels] = useState<string[]>([]);
  const [loading, setLoading] = useState(true);
  const [chosen, setChosen] = useState<AgentConfig | null>(null);
  const [versions, setVersions] = useState<ConfigVersion[]>([]);
  const [model, setModel] = useState('');
  const [instructions, setInstructions] = useState('');
  const [voice, setVoice] = useState('');
  const [reason, setReason] = useState('');
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);
  const leaving = useRef(new AbortController());
  const modelsId = useId();

  useEffect(() => {
    const controller = new AbortController();
    leaving.current = controller;
    return () => controller.abort();
  }, []);

  // Suggestions only: read once.
  useEffect(() => {
    api.models().then(setModels, () => setModels([]));
  }, [api]);

  const choose = useCallback(
    (config: AgentConfig) => {
      setChosen(config);
      setModel(config.model);
      setInstructions(config.instructions);
      setVoice(config.voice_id ?? '');
      setReason('');
      setVersions([]);
      if (!config.editable) return;
      api.configVersions(config.name).then(
        (answer) => {
          if (!leaving.current.signal.aborted) setVersions(answer);
        },
        (error: unknown) => report(messageOf(error)),
      );
    },
    [api, report],
  );

  const loadList = useCallback(
    async (again: string | null) => {
      setLoading(true);
      try {
        const list = await api.configs();
        if (leaving.current.signal.aborted) return;
        setConfigs(list);
        const found = again === null ? undefined : list.find((config) => config.name === again);
        if (found) choose(found);
      } catch (error) {
        report(messageOf(error));
      } finally {
        setLoading(false);
      }
    },
    [api, choose, report],
  );

  useEffect(() => {
    report('');
    void loadList(null);
  }, [loadList, refresh, report]);

  const run = async (call: () => Promise<unknown>) => {
    if (busyRef.current || !chosen) return;
    busyRef.current = true;
    setBusy(true);
    report('');
    const signal = leaving.current.signal;
    try {
      const answer = recordOf<Record<string, unknown>>(await call());
      if (answer?.registry_state === 'pending') report(REGISTRY_PENDING);
      else if (answer?.kind === 'CONFIG_EVAL') {
        const ended = await followJob(api, readJob(answer), signal);
        if (ended.status !== 'READY') throw new Error(ended.error ?? EVALUATION_STOPPED);
      }
      await loadList(chosen.name);
    } catch (error) {
      if (!(error instanceof JobStopped) && !signal.aborted) report(messageOf(error));
    } finally {
      busyRef.current = false;
      if (!signal.aborted) setBusy(false);
    }
  };

  const trimmedReason = reason.trim();
  const hasReason = trimmedReason.length >= REASON_MIN;
  const editing = canWrite && chosen !== null && chosen.editable;
  const fixed = chosen !== null && FIXED_INSTRUCTIONS.has(chosen.name);

  return (
    <div className="qv-admin-configs">
      <ul className="qv-admin-cards" aria-label="Configurações" aria-busy={loading || undefined}>
        {configs.map((config) => (
          <li key={config.name}>
            <button
              type="button"
              className="qv-admin-card"
              aria-pressed={chosen?.name === config.name}
              disabled={busy}
              onClick={() => choose(config)}
            >
              <strong>{config.title || config.name}</strong>
              <span>{`${config.model} · versão ${config.version ?? 'padrão'}`}</span>
              <span className="qv-admin-muted">{config.layer}</span>
            </button>
          </li>
        ))}
      </ul>
      <div className="qv-admin-config-form">
        <p className="qv-admin-muted">
          As regras de segurança e as permissões das ferramentas são mantidas pelo sistema.
        </p>
        {chosen ? (
          <>
            <h3>{chosen.title || chosen.name}</h3>
            <Field label="Modelo">
              {(control) => (
                <input
                  {...control}
                  className="n-input"
                  list={modelsId}
                  value={model}
                  readOnly={!editing}
                  disabled={busy}
                  onChange={(event) => setModel(event.target.value)}
                />
              )}
            </Field>
            <datalist id={modelsId}>
              {models.map((name) => (
                <option key={name} value={name} />
              ))}
            </datalist>
            <Field label="Orientações adicionais">
              {(control) => (
                <VoiceField
                  {...control}
                  className="n-input"
                  rows={6}
                  value={instructions}
                  readOnly={!editing || fixed}
                  disabled={busy || !editing || fixed}
                  onChange={(event) => setInstructions(event.target.value)}
                />
              )}
            </Field>
            {chosen.name === 'speech' ? (
              <Field label="Identificador da voz">
                {(control) => (
                  <input
                    {...control}
                    className="n-input"
                    value={voice}
                    readOnly={!editing}
                    disabled={busy}
                    onChange={(event) => setVoice(event.target.value)}
                  />
                )}
              </Field>
            ) : null}
            {editing ? (
              <>
                <Field label="Motivo">
                  {(control) => (
                    <input
                      {...control}
                      className="n-input"
                      value={reason}
                      maxLength={1000}
                      disabled={busy}
                      onChange={(event) => setReason(event.target.value)}
                    />
                  )}
                </Field>
                <div className="qv-admin-actions">
                  <Button
                    variant="primary"
                    small
                    disabled={busy || !hasReason || model.trim() === ''}
                    onClick={() =>
                      void run(() =>
                        api.saveDraft(chosen.name, {
                          model: model.trim(),
                          instructions,
                          reason: trimmedReason,
                          ...(chosen.name === 'speech' && voice.trim() ? { voice_id: voice.trim() } : {}),
                        }),
                      )
                    }
                  >
                    Salvar rascunho
                  </Button>
                </div>
              </>
            ) : null}
            <ul className="qv-admin-lines" aria-label="Versões">
              {versions.map((version) => (
                <li key={version.version} className="qv-admin-version">
                  <strong>{`Versão ${version.version}`}</strong>
                  <span>{`${version.model} · teste ${evaluationText(version.passed)}`}</span>
                  {editing ? (
                    <span className="qv-admin-actions">
                      <Button
                        small
                        disabled={busy}
                        onClick={() => void run(() => api.evaluate(chosen.name, version.version))}
                      >
                        Testar
                      </Button>
                      <Button
                        small
                        disabled={busy || version.passed !== true || !hasReason}
                        onClick={() => void run(() => api.publish(chosen.name, version.version, trimmedReason))}
                      >
                        Publicar / reverter
                      </Button>
                    </span>
                  ) : null}
                </li>
              ))}
            </ul>
          </>
        ) : null}
      </div>
    </div>
  );
}
