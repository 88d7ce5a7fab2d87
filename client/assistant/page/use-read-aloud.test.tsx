import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api';
import { createAppStorage, createMemoryStorage } from '../../core/storage';
import { steppedRate, useReadAloud, VOICE_KEY, VOICE_RATE_KEY } from './use-read-aloud';

describe('the speech rate', () => {
  it.each([
    [1.5, 0.05, 1.5],
    [0.8, -0.05, 0.8],
    [1.15, 0.05, 1.2],
    [1.15, -0.05, 1.1],
    [1.47, 0.05, 1.5],
  ])('from %d by %d gives %d', (rate, step, next) => expect(steppedRate(rate, step)).toBe(next));
});

describe('reading a reply aloud', () => {
  let played: HTMLMediaElement[];
  beforeEach(() => {
    played = [];
    vi.spyOn(HTMLMediaElement.prototype, 'play').mockImplementation(function (this: HTMLMediaElement) {
      played.push(this);
      return Promise.resolve();
    });
    vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => undefined);
    vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => undefined);
    URL.createObjectURL = vi.fn(() => `blob:audio-${Math.random()}`);
    URL.revokeObjectURL = vi.fn();
  });
  afterEach(() => vi.restoreAllMocks());

  const setup = (speech: (text: string) => Promise<Blob | null>, items: Record<string, string> = {}) => {
    const raw = createMemoryStorage();
    for (const [key, value] of Object.entries(items)) raw.setItem(key, value);
    const storage = createAppStorage(() => raw);
    const api = { speech: vi.fn(speech) };
    return { api, storage, hook: renderHook(() => useReadAloud(api, storage)) };
  };

  it('plays at the stored rate with pitch kept, marks the message, and reuses the audio', async () => {
    const { api, hook } = setup(async () => new Blob(['RIFF'], { type: 'audio/wav' }), { [VOICE_RATE_KEY]: '1.30' });
    await act(() => hook.result.current.play('m1', 'Olá'));
    expect(hook.result.current.playing).toBe('m1');
    expect(played[0]).toMatchObject({ playbackRate: 1.3, preservesPitch: true });
    act(() => hook.result.current.changeRate(0.05));
    expect(played[0]?.playbackRate).toBe(1.35);
    await act(() => hook.result.current.play('m1', 'Olá'));
    expect(hook.result.current.playing).toBeNull();
    await act(() => hook.result.current.play('m1', 'Olá'));
    expect(api.speech).toHaveBeenCalledTimes(1);
    act(() => void played[0]?.onended?.(new Event('ended')));
    expect(hook.result.current.playing).toBeNull();
  });

  it('a refusal 403 switches the voice off with its notice; other failures only end the mark', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    let status = 500;
    const { storage, hook } = setup(async () => {
      throw new ApiError('x', status, status === 403 ? 'Voz indisponível no seu plano.' : undefined);
    });
    await act(() => hook.result.current.play('m1', 'Olá'));
    expect(hook.result.current).toMatchObject({ playing: null, voiceOn: true, notice: null });
    expect(warn).toHaveBeenLastCalledWith('TTS falhou:', 'TTS HTTP 500');
    status = 403;
    await act(() => hook.result.current.play('m2', 'Olá'));
    expect(hook.result.current).toMatchObject({
      playing: null,
      voiceOn: false,
      notice: 'Voz indisponível no seu plano.',
    });
    expect(storage.get(VOICE_KEY)).toBe('0');
    act(() => hook.result.current.dismissNotice());
    expect(hook.result.current.notice).toBeNull();
  });
});
