import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../api';
import { NATIVE_PAUSE } from '../base';
import {
  NO_RECORDING_MESSAGE,
  MICROPHONE_BUSY_MESSAGE,
  NO_MICROPHONE_MESSAGE,
  PERMISSION_MESSAGE,
  RECORDING_FAILED_MESSAGE,
  STOPPED_MESSAGE,
} from './dictation-errors';
import {
  createFakeMedia,
  createFakeRecognition,
  fakeEnvironment,
  type FakeMedia,
  type FakeRecognition,
} from './testing/fake-media';
import { VoiceServicesContext } from './use-dictation';
import { VoiceField } from './voice-field';

interface Upload {
  audio: Blob;
  type: string;
  signal: AbortSignal;
  answer(text: string): void;
  refuse(error: Error): void;
}

/** A transcription service whose answers the test gives, one per upload. */
function createTranscriber() {
  const uploads: Upload[] = [];
  const transcribe = vi.fn(
    (audio: Blob, type: string, signal: AbortSignal) =>
      new Promise<string>((resolve, reject) => {
        uploads.push({ audio, type, signal, answer: resolve, refuse: reject });
      }),
  );
  return { transcribe, uploads };
}

/** A field the way a page holds one: its text in the page's state. */
function Field({ name, initial, disabled }: { name: string; initial: string; disabled?: boolean }) {
  const [value, setValue] = useState(initial);
  return (
    <section aria-label={name}>
      <VoiceField
        aria-label={`Texto ${name}`}
        value={value}
        onChange={(event) => setValue(event.target.value)}
        disabled={disabled}
      />
    </section>
  );
}

interface MountOptions {
  recognition?: FakeRecognition;
  media?: FakeMedia;
  fields?: string[];
  initial?: string;
  disabled?: boolean;
}

function mount({ recognition, media = createFakeMedia(), fields = ['A'], initial = '', disabled }: MountOptions = {}) {
  const transcriber = createTranscriber();
  const environment = fakeEnvironment({ recognition, media });
  const page = (isDisabled?: boolean) => (
    <VoiceServicesContext.Provider value={{ environment: () => environment, transcribe: transcriber.transcribe }}>
      {fields.map((name) => (
        <Field key={name} name={name} initial={initial} disabled={isDisabled} />
      ))}
    </VoiceServicesContext.Provider>
  );
  const view = render(page(disabled));
  return {
    ...transcriber,
    media,
    recognition,
    view,
    rerender: (isDisabled?: boolean) => view.rerender(page(isDisabled)),
  };
}

const field = (name = 'A') => within(screen.getByRole('region', { name }));
const textOf = (name = 'A') => (field(name).getByRole('textbox') as HTMLTextAreaElement).value;
const statusOf = (name = 'A') => field(name).queryByRole('status')?.textContent ?? null;
const alertOf = (name = 'A') => field(name).queryByRole('alert')?.textContent ?? null;
const dictationButton = (name = 'A') =>
  field(name).getByRole('button', { name: /^(Ditar mensagem|Gravar para transcrever|Parar ditado)$/ });

/** The item at `index`, which the test expects to be there. */
function nth<T>(items: readonly T[], index = 0): T {
  const item = items[index];
  if (item === undefined) throw new Error(`expected an item at ${index}, found ${items.length} items`);
  return item;
}

/** Lets promises settle and timers due within `ms` fire. */
const advance = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));
const press = async (name = 'A') => {
  fireEvent.click(dictationButton(name));
  await advance();
};
const cancelButton = (name = 'A') => field(name).queryByRole('button', { name: 'Cancelar ditado' });

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('dictating with the webview recognizer', () => {
  it('shows each phase, inserts at the cursor once and places the cursor after it', async () => {
    const recognition = createFakeRecognition();
    mount({ recognition, initial: 'boadia' });
    const box = field().getByRole('textbox') as HTMLTextAreaElement;
    box.setSelectionRange(3, 3);

    expect(dictationButton().getAttribute('aria-label')).toBe('Ditar mensagem');
    await press();
    const recognizer = recognition.last();
    expect([recognizer.lang, recognizer.interimResults, recognizer.continuous, recognizer.started]).toEqual([
      'pt-BR',
      true,
      true,
      true,
    ]);
    expect(statusOf()).toBe('Preparando o microfone…');
    expect(dictationButton().hasAttribute('disabled')).toBe(true);

    await act(() => recognizer.confirmStart());
    expect(statusOf()).toBe('Pode falar · Reconhecimento do navegador');
    expect(dictationButton().getAttribute('aria-label')).toBe('Parar ditado');
    expect(dictationButton().getAttribute('aria-pressed')).toBe('true');
    expect(box.getAttribute('aria-describedby')).toBe(field().getByRole('status').id);

    await act(() => recognizer.hear('boa', 'tarde'));
    expect(statusOf()).toBe('boa tarde');
    await act(() => recognizer.hear('tarde'));
    await press();
    expect(recognizer.stopped).toBe(true);
    expect(statusOf()).toBe('tarde');
    expect(dictationButton().hasAttribute('disabled')).toBe(true);

    // The end event, then the final-text timer: the text goes in once.
    await act(() => recognizer.end());
    await advance(2500);
    expect(textOf()).toBe('boa tarde dia');
    expect(statusOf()).toBeNull();
    expect(cancelButton()).toBeNull();
    expect(box.getAttribute('aria-describedby')).toBeNull();

    await advance(20);
    expect(document.activeElement).toBe(box);
    expect([box.selectionStart, box.selectionEnd]).toEqual([10, 10]);
  });

  it('finishes with the text heard when the recognizer never ends after stop', async () => {
    const recognition = createFakeRecognition();
    mount({ recognition });
    await press();
    await act(() => recognition.last().confirmStart());
    await act(() => recognition.last().hear('olá'));
    await press();
    await advance(2499);
    expect(textOf()).toBe('');
    await advance(1);
    expect(textOf()).toBe('olá');
    expect(recognition.last().aborted).toBe(true);
    // A late end event delivers nothing more.
    await act(() => recognition.last().end());
    expect(textOf()).toBe('olá');
  });

  it('stops listening by itself after two minutes', async () => {
    const recognition = createFakeRecognition();
    mount({ recognition });
    await press();
    await act(() => recognition.last().confirmStart());
    await advance(119_999);
    expect(recognition.last().stopped).toBe(false);
    await advance(1);
    expect(recognition.last().stopped).toBe(true);
  });

  it.each([
    ['available', 'No dispositivo', true],
    ['downloadable', 'Reconhecimento do navegador', false],
  ])('labels the engine by on-device availability (%s)', async (answer, label, local) => {
    const recognition = createFakeRecognition(answer);
    mount({ recognition });
    await press();
    await act(() => recognition.last().confirmStart());
    expect(statusOf()).toBe(`Pode falar · ${label}`);
    expect(recognition.last().processLocally).toBe(local);
  });

  it('times out a recognizer that never starts, and records on the next press', async () => {
    const recognition = createFakeRecognition();
    const media = createFakeMedia();
    mount({ recognition, media });
    await press();
    await advance(7999);
    expect(alertOf()).toBeNull();
    await advance(1);
    expect(alertOf()).toBe(STOPPED_MESSAGE);
    expect(recognition.last().aborted).toBe(true);
    expect(dictationButton().getAttribute('aria-label')).toBe('Gravar para transcrever');

    await press();
    expect(recognition.instances).toHaveLength(1);
    expect(media.requests).toEqual([{ audio: true }]);
    expect(statusOf()).toBe('Pode falar · Whisper');
    expect(alertOf()).toBeNull();
  });

  it('inserts what it heard once when the recognizer fails, then switches to recording', async () => {
    const recognition = createFakeRecognition();
    mount({ recognition, initial: 'nota:' });
    (field().getByRole('textbox') as HTMLTextAreaElement).setSelectionRange(5, 5);
    await press();
    const recognizer = recognition.last();
    await act(() => recognizer.confirmStart());
    await act(() => recognizer.hear('comprar pão'));
    await act(() => recognizer.fail('network'));
    // The end event the abort causes.
    await act(() => recognizer.end());
    await advance(2500);
    expect(textOf()).toBe('nota: comprar pão');
    expect(alertOf()).toBe(STOPPED_MESSAGE);
    expect(field().getByRole('textbox').getAttribute('aria-describedby')).toBe(field().getByRole('alert').id);
    expect(recognizer.aborted).toBe(true);
    expect(dictationButton().getAttribute('aria-label')).toBe('Gravar para transcrever');
  });

  it.each([
    ['not-allowed', PERMISSION_MESSAGE],
    ['no-speech', STOPPED_MESSAGE],
  ])('shows the message for the recognizer error %s', async (code, message) => {
    const recognition = createFakeRecognition();
    mount({ recognition });
    await press();
    await act(() => recognition.last().fail(code));
    expect(alertOf()).toBe(message);
    expect(textOf()).toBe('');
  });

  it('inserts nothing for a blank result and returns to idle', async () => {
    const recognition = createFakeRecognition();
    const onChange = vi.fn();
    render(
      <VoiceServicesContext.Provider
        value={{ environment: () => fakeEnvironment({ recognition }), transcribe: vi.fn() }}
      >
        <VoiceField value="texto" onChange={onChange} />
      </VoiceServicesContext.Provider>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Ditar mensagem' }));
    await advance();
    await act(() => recognition.last().confirmStart());
    await act(() => recognition.last().hear('  '));
    await act(() => recognition.last().end());
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.queryByRole('status')).toBeNull();
    expect(screen.getByRole('button', { name: 'Ditar mensagem' }).hasAttribute('disabled')).toBe(false);
  });
});

describe('dictating by recording', () => {
  it('records in the first supported format and inserts the transcription', async () => {
    const media = createFakeMedia({ supported: ['audio/mp4'] });
    const { uploads } = mount({ media, initial: 'lista:' });
    (field().getByRole('textbox') as HTMLTextAreaElement).setSelectionRange(6, 6);
    await press();
    const recorder = media.last();
    expect([recorder.requestedType, recorder.timeslice]).toEqual(['audio/mp4', 1000]);
    expect(dictationButton().getAttribute('aria-label')).toBe('Parar ditado');

    await act(() => recorder.emit(2000));
    await act(() => recorder.emit(500));
    await press();
    expect(statusOf()).toBe('Transcrevendo a gravação…');
    expect(nth(media.tracks, 0).stopped).toBe(true);
    expect(uploads).toHaveLength(1);
    expect([nth(uploads, 0).type, nth(uploads, 0).audio.type, nth(uploads, 0).audio.size]).toEqual([
      'audio/mp4',
      'audio/mp4',
      2500,
    ]);

    await act(async () => nth(uploads, 0).answer(' ovos e leite '));
    expect(textOf()).toBe('lista: ovos e leite');
    expect(statusOf()).toBeNull();
  });

  it.each([
    [
      'the first preferred one',
      ['audio/ogg;codecs=opus', 'audio/webm;codecs=opus'],
      'audio/webm;codecs=opus',
      'audio/webm;codecs=opus',
    ],
    ['the recorder default, typed by the recorded data', [], undefined, 'audio/wav'],
  ])('chooses the format: %s', async (_case, supported, requested, sent) => {
    const media = createFakeMedia({ supported });
    const { uploads } = mount({ media });
    await press();
    await act(() => media.last().emit(10, 'audio/wav'));
    await press();
    expect(media.last().requestedType).toBe(requested);
    expect(nth(uploads, 0).type).toBe(sent);
  });

  it('sends a recording once it exceeds 12 MiB, without waiting for the time limit', async () => {
    const media = createFakeMedia();
    const { uploads } = mount({ media });
    await press();
    await act(() => media.last().emit(12 * 1024 * 1024));
    expect(uploads).toHaveLength(0);
    await act(() => media.last().emit(1));
    await advance();
    expect(uploads).toHaveLength(1);
    expect(nth(uploads, 0).audio.size).toBe(12 * 1024 * 1024 + 1);
  });

  it('stops recording by itself after 119 seconds', async () => {
    const media = createFakeMedia();
    const { uploads } = mount({ media });
    await press();
    await act(() => media.last().emit(100));
    await advance(118_999);
    expect(media.last().state).toBe('recording');
    await advance(1);
    expect(media.last().state).toBe('inactive');
    expect(uploads).toHaveLength(1);
  });

  it('appends the text at the end, after a blank, when the user typed during the transcription', async () => {
    const media = createFakeMedia();
    const { uploads } = mount({ media, initial: 'começo fim' });
    (field().getByRole('textbox') as HTMLTextAreaElement).setSelectionRange(6, 6);
    await press();
    await act(() => media.last().emit(100));
    await press();
    fireEvent.change(field().getByRole('textbox'), { target: { value: 'começo fim e mais' } });
    await act(async () => nth(uploads, 0).answer('meio'));
    expect(textOf()).toBe('começo fim e mais meio');
  });

  it('finishes an empty recording without calling the service', async () => {
    const media = createFakeMedia();
    const { transcribe } = mount({ media, initial: 'x' });
    await press();
    await press();
    expect(transcribe).not.toHaveBeenCalled();
    expect(statusOf()).toBeNull();
    expect(textOf()).toBe('x');
    expect(nth(media.tracks, 0).stopped).toBe(true);
  });

  it('never transcribes a recording that failed', async () => {
    const media = createFakeMedia();
    const { transcribe } = mount({ media, initial: 'rascunho' });
    await press();
    await act(() => media.last().emit(100));
    await act(() => media.last().breakDown());
    await advance();
    expect(transcribe).not.toHaveBeenCalled();
    expect(alertOf()).toBe(RECORDING_FAILED_MESSAGE);
    expect(textOf()).toBe('rascunho');
    expect(nth(media.tracks, 0).stopped).toBe(true);
  });

  it('shows the service message when the transcription fails and leaves the text alone', async () => {
    const media = createFakeMedia();
    const { uploads } = mount({ media, initial: 'rascunho' });
    await press();
    await act(() => media.last().emit(100));
    await press();
    await act(async () => nth(uploads, 0).refuse(new ApiError('Áudio vazio ou ilegível.', 422)));
    expect(alertOf()).toBe('Áudio vazio ou ilegível.');
    expect(textOf()).toBe('rascunho');
    expect(dictationButton().getAttribute('aria-label')).toBe('Gravar para transcrever');
  });

  it.each([
    ['a refused microphone', { refuse: new DOMException('denied', 'NotAllowedError') }, PERMISSION_MESSAGE],
    // WebKitGTK without a capture device; Chromium says the device is missing.
    [
      'no microphone (WebKitGTK)',
      { refuse: new DOMException('Invalid constraint', 'OverconstrainedError') },
      NO_MICROPHONE_MESSAGE,
    ],
    [
      'no microphone',
      { refuse: new DOMException('Requested device not found', 'NotFoundError') },
      NO_MICROPHONE_MESSAGE,
    ],
    [
      'a busy microphone',
      { refuse: new DOMException('Could not start audio source', 'NotReadableError') },
      MICROPHONE_BUSY_MESSAGE,
    ],
    ['another failure', { refuse: new DOMException('Falha inesperada', 'AbortError') }, 'Falha inesperada'],
  ])('fails on %s', async (_case, options, message) => {
    mount({ media: createFakeMedia(options) });
    await press();
    expect(alertOf()).toBe(message);
  });

  it('explains when the webview cannot record', async () => {
    render(
      <VoiceServicesContext.Provider value={{ environment: () => fakeEnvironment({}), transcribe: vi.fn() }}>
        <VoiceField as="input" aria-label="Título" value="" onChange={vi.fn()} />
      </VoiceServicesContext.Provider>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Ditar mensagem' }));
    await advance();
    expect(screen.getByRole('alert').textContent).toBe(NO_RECORDING_MESSAGE);
    expect(screen.getByRole('textbox', { name: 'Título' }).tagName).toBe('INPUT');
  });
});

describe('cancelling a dictation', () => {
  it('starting in another field cancels the first, whose late answer is ignored', async () => {
    const media = createFakeMedia();
    const { uploads } = mount({ media, fields: ['A', 'B'] });
    await press('A');
    await act(() => nth(media.recorders, 0).emit(100));
    await press('A');
    expect(uploads).toHaveLength(1);

    await press('B');
    expect(nth(uploads, 0).signal.aborted).toBe(true);
    expect(statusOf('A')).toBeNull();
    expect(statusOf('B')).toBe('Pode falar · Whisper');

    await act(async () => nth(uploads, 0).answer('atrasado'));
    expect([textOf('A'), textOf('B')]).toEqual(['', '']);
    expect(statusOf('B')).toBe('Pode falar · Whisper');
  });

  it.each<[string, (rerender: (disabled?: boolean) => void, unmount: () => void) => void]>([
    ['the cancel button', () => fireEvent.click(field().getByRole('button', { name: 'Cancelar ditado' }))],
    ['the app pausing', () => window.dispatchEvent(new Event(NATIVE_PAUSE))],
    [
      'the window being hidden',
      () => {
        Object.defineProperty(document, 'hidden', { configurable: true, value: true });
        document.dispatchEvent(new Event('visibilitychange'));
      },
    ],
    ['disabling the field', (rerender) => rerender(true)],
    ['removing the field', (_rerender, unmount) => unmount()],
  ])('%s stops the recording, releases the microphone and drops the result', async (_case, act_) => {
    const media = createFakeMedia();
    const { uploads, view, rerender, transcribe } = mount({ media });
    await press();
    await act(() => media.last().emit(100));
    await act(() => act_(rerender, view.unmount));
    await advance();
    // Restore visibility for the next cases.
    Object.defineProperty(document, 'hidden', { configurable: true, value: false });

    expect(media.last().state).toBe('inactive');
    expect(nth(media.tracks, 0).stopped).toBe(true);
    expect(transcribe).not.toHaveBeenCalled();
    expect(uploads).toHaveLength(0);
    if (screen.queryByRole('region', { name: 'A' })) {
      expect(statusOf()).toBeNull();
      expect(cancelButton()).toBeNull();
      expect(textOf()).toBe('');
    }
  });

  it('releases a microphone granted after the dictation was cancelled, without recording', async () => {
    const media = createFakeMedia({ holdMicrophone: true });
    mount({ media });
    await press();
    expect(statusOf()).toBe('Preparando o microfone…');
    fireEvent.click(field().getByRole('button', { name: 'Cancelar ditado' }));
    await act(async () => media.grant());
    await advance();
    expect(nth(media.tracks).stopped).toBe(true);
    expect(media.recorders).toHaveLength(0);
    expect(statusOf()).toBeNull();
  });

  it('cancels a transcription in flight: the request is aborted and its answer ignored', async () => {
    const media = createFakeMedia();
    const { uploads } = mount({ media });
    await press();
    await act(() => media.last().emit(100));
    await press();
    fireEvent.click(field().getByRole('button', { name: 'Cancelar ditado' }));
    expect(nth(uploads, 0).signal.aborted).toBe(true);
    await act(async () => nth(uploads, 0).answer('tarde demais'));
    expect(textOf()).toBe('');
    expect(statusOf()).toBeNull();
    expect(dictationButton().getAttribute('aria-label')).toBe('Ditar mensagem');
  });

  it('cancels a recognizer without inserting what it heard', async () => {
    const recognition = createFakeRecognition();
    mount({ recognition });
    await press();
    await act(() => recognition.last().confirmStart());
    await act(() => recognition.last().hear('não quero'));
    fireEvent.click(field().getByRole('button', { name: 'Cancelar ditado' }));
    await act(() => recognition.last().end());
    await advance(2500);
    expect(recognition.last().aborted).toBe(true);
    expect(textOf()).toBe('');
    expect(statusOf()).toBeNull();
  });
});
