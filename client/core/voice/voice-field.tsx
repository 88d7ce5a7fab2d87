// The interface's text field with dictation: a text area (or a single-line
// input) that behaves like an ordinary one, a button that dictates into it at
// the cursor, and a status line under it while a dictation runs.
import { Mic, Square, X } from 'lucide-react';
import {
  useCallback,
  useId,
  useRef,
  type InputHTMLAttributes,
  type Ref,
  type RefCallback,
  type TextareaHTMLAttributes,
} from 'react';
import type { DictationState } from './dictation-session';
import { useDictation, type TextElement } from './use-dictation';
import './voice-field.css';

/** What `onChange` receives: the field's new text, as from a change event. */
export interface VoiceChangeEvent {
  target: { value: string };
  currentTarget: { value: string };
}

interface VoiceFieldOwnProps {
  value: string;
  onChange: (event: VoiceChangeEvent) => void;
  disabled?: boolean;
}

type Shared<A> = VoiceFieldOwnProps & Omit<A, keyof VoiceFieldOwnProps | 'children'>;

export type VoiceFieldProps =
  | (Shared<TextareaHTMLAttributes<HTMLTextAreaElement>> & { as?: 'textarea'; ref?: Ref<HTMLTextAreaElement> })
  | (Shared<InputHTMLAttributes<HTMLInputElement>> & { as: 'input'; ref?: Ref<HTMLInputElement> });

/** Passes an element to the caller's ref as well as to the field's own. */
function assignRef<T>(ref: Ref<T> | undefined, element: T | null): void {
  if (typeof ref === 'function') ref(element);
  else if (ref) ref.current = element;
}

/** The status line's text, or null when there is nothing to say. */
function statusText(state: DictationState, error: string | null): string | null {
  if (error) return error;
  if (state.phase === 'idle') return null;
  if (state.phase === 'transcribing') return 'Transcrevendo a gravação…';
  if (state.partial) return state.partial;
  if (state.phase === 'listening') return `Pode falar · ${state.engine ?? ''}`;
  return 'Preparando o microfone…';
}

export function VoiceField(props: VoiceFieldProps) {
  const { value, onChange, disabled = false, className, ref, ...rest } = props;
  const element = useRef<TextElement | null>(null);
  const statusId = useId();

  const setElement: RefCallback<TextElement> = useCallback(
    (node) => {
      element.current = node;
      assignRef(ref as Ref<TextElement> | undefined, node);
    },
    [ref],
  );

  const onInsert = useCallback(
    (text: string) => onChange({ target: { value: text }, currentTarget: { value: text } }),
    [onChange],
  );
  const { state, error, recordingOnly, press, cancel } = useDictation({ element, value, onInsert, disabled });

  const listening = state.phase === 'listening';
  const busy = state.phase === 'starting' || state.phase === 'finishing' || state.phase === 'transcribing';
  const active = state.phase !== 'idle';
  const status = statusText(state, error);
  const label = listening ? 'Parar ditado' : recordingOnly ? 'Gravar para transcrever' : 'Ditar mensagem';

  const fieldProps = {
    value,
    disabled,
    className: ['n-input', 'qv-voice-field__input', className].filter(Boolean).join(' '),
    'aria-describedby':
      [rest['aria-describedby'], status ? statusId : undefined].filter(Boolean).join(' ') || undefined,
  };

  return (
    <div className="qv-voice-field">
      <div className="qv-voice-field__row">
        {rest.as === 'input' ? (
          <input {...withoutAs(rest)} {...fieldProps} ref={setElement} onChange={onChange} />
        ) : (
          <textarea {...withoutAs(rest)} {...fieldProps} ref={setElement} onChange={onChange} />
        )}
        <div className="qv-voice-field__actions">
          <button
            type="button"
            className="n-btn qv-voice-field__button"
            aria-label={label}
            aria-pressed={listening}
            disabled={busy || disabled}
            onClick={press}
          >
            {busy ? (
              <span className="n-spinner" aria-hidden="true" />
            ) : listening ? (
              <Square aria-hidden="true" />
            ) : (
              <Mic aria-hidden="true" />
            )}
          </button>
          {active && (
            <button
              type="button"
              className="n-btn n-btn-ghost qv-voice-field__button"
              aria-label="Cancelar ditado"
              onClick={cancel}
            >
              <X aria-hidden="true" />
            </button>
          )}
        </div>
      </div>
      {status && (
        <p
          id={statusId}
          className={error ? 'qv-voice-field__status qv-voice-field__status--error' : 'qv-voice-field__status'}
          role={error ? 'alert' : 'status'}
        >
          {status}
        </p>
      )}
    </div>
  );
}

/** The element's own attributes, without the field's choice of element. */
function withoutAs<T extends { as?: unknown }>(attributes: T): Omit<T, 'as'> {
  const own: T = { ...attributes };
  delete own.as;
  return own;
}
