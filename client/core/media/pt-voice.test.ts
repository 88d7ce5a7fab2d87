// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { Timers } from '../api';
import { ptVoice, VOICES_WAIT_MS } from './pt-voice';

const voice = (name: string, lang: string) => ({ name, lang }) as SpeechSynthesisVoice;

/** A `speechSynthesis` whose voice list the test fills, announcing it as the engine does. */
class FakeSpeech extends EventTarget {
  voices: SpeechSynthesisVoice[];
  listeners = 0;
  constructor(voices: SpeechSynthesisVoice[] = []) {
    super();
    this.voices = voices;
  }
  getVoices = () => this.voices;
  override addEventListener(...args: Parameters<EventTarget['addEventListener']>) {
    this.listeners += 1;
    super.addEventListener(...args);
  }
  override removeEventListener(...args: Parameters<EventTarget['removeEventListener']>) {
    this.listeners -= 1;
    super.removeEventListener(...args);
  }
  announce(voices: SpeechSynthesisVoice[]) {
    this.voices = voices;
    this.dispatchEvent(new Event('voiceschanged'));
  }
}

function manualTimers() {
  const pending = new Map<number, { callback: () => void; ms: number }>();
  let next = 0;
  const timers: Timers = {
    setTimeout: (callback, ms) => {
      pending.set(++next, { callback, ms });
      return next;
    },
    clearTimeout: (id) => void pending.delete(id as number),
  };
  const fire = () => [...pending.values()].forEach(({ callback }) => callback());
  return { timers, pending, fire };
}

const flite = [voice('kal', 'en-US'), voice('slt', 'en-US')];

describe('ptVoice', () => {
  it.each<[string, SpeechSynthesisVoice[], string | null]>([
    ['only English voices: not available', flite, null],
    [
      'a Brazilian voice before a European one',
      [...flite, voice('Joana', 'pt-PT'), voice('Luciana', 'pt-BR')],
      'Luciana',
    ],
    ['a European voice when it is the only Portuguese one', [...flite, voice('Joana', 'pt-PT')], 'Joana'],
    ['a language written another way', [voice('Felipe', 'PT_br')], 'Felipe'],
    ['a language whose code only begins alike', [voice('x', 'pta-PY')], null],
    ['Portuguese without a region', [voice('Padrão', 'pt')], 'Padrão'],
  ])('%s', async (_case, voices, expected) => {
    const found = await ptVoice({ speech: new FakeSpeech(voices), timers: manualTimers().timers });
    expect(found?.name ?? null).toBe(expected);
  });

  it('is not available without speech synthesis', async () => {
    await expect(ptVoice({ speech: null })).resolves.toBeNull();
  });

  it('waits for a voice list still loading, once', async () => {
    const speech = new FakeSpeech();
    const { timers, pending } = manualTimers();
    const found = ptVoice({ speech, timers });
    expect([...pending.values()].map((timer) => timer.ms)).toEqual([VOICES_WAIT_MS]);
    speech.announce([voice('Luciana', 'pt-BR')]);
    expect((await found)?.name).toBe('Luciana');
    expect([pending.size, speech.listeners]).toEqual([0, 0]);
  });

  it('gives up at the bound when the list never comes', async () => {
    const speech = new FakeSpeech();
    const { timers, pending, fire } = manualTimers();
    const found = ptVoice({ speech, timers });
    fire();
    await expect(found).resolves.toBeNull();
    expect([pending.size, speech.listeners]).toEqual([0, 0]);
  });
});
