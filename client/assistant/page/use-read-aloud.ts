// Reading replies aloud: the service's speech for a message, played by one
// audio element of the page. Audio is cached per page by message id in object
// URLs the page owns; leaving the page stops playback and revokes them all.
import { useCallback, useEffect, useRef, useState } from 'react';
import { ApiError, detailText } from '../../core/api';
import { createObjectUrlOwner, detachMedia, playSafely } from '../../core/media';
import type { AppStorage } from '../../core/storage';
import { storeWithEviction } from '../../core/storage';
import type { AssistantApi } from '../assistant-api';

export const VOICE_KEY = 'arquiteto_voice_v1';
export const VOICE_RATE_KEY = 'arquiteto_voice_rate_v1';
export const DEFAULT_RATE = 1.15;

/** The rate one step from `rate`, within 0.8 … 1.5, two decimals. */
export function steppedRate(rate: number, step: number): number {
  return Math.round(Math.min(1.5, Math.max(0.8, rate + step)) * 100) / 100;
}

export function storedRate(storage: AppStorage): number {
  const value = Number.parseFloat(storage.get(VOICE_RATE_KEY) ?? '');
  return Number.isFinite(value) ? value : DEFAULT_RATE;
}

function speechFailure(error: unknown): string {
  if (error instanceof ApiError) return detailText(error.detail) ?? `TTS HTTP ${error.status}`;
  return error instanceof Error ? error.message : String(error);
}

export function useReadAloud(api: Pick<AssistantApi, 'speech'>, storage: AppStorage) {
  const [voiceOn, setVoiceOn] = useState(() => storage.get(VOICE_KEY) !== '0');
  const [rate, setRate] = useState(() => storedRate(storage));
  const [playing, setPlaying] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const audio = useRef<HTMLAudioElement | null>(null);
  const owner = useRef(createObjectUrlOwner());
  const cache = useRef(new Map<string, string>());
  const rateRef = useRef(rate);
  const gone = useRef(false);

  const stopPlayback = useCallback(() => {
    audio.current?.pause();
    setPlaying(null);
  }, []);

  useEffect(() => {
    gone.current = false;
    const urls = owner.current;
    const held = cache.current;
    return () => {
      gone.current = true;
      if (audio.current) detachMedia(audio.current);
      urls.releaseAll();
      held.clear();
    };
  }, []);

  const play = useCallback(
    async (messageId: string, text: string) => {
      if (playing === messageId) return stopPlayback();
      stopPlayback();
      setPlaying(messageId);
      try {
        let url = cache.current.get(messageId);
        if (!url) {
          const blob = await api.speech(text);
          if (gone.current) return;
          if (!blob) throw new Error('TTS HTTP 204');
          url = owner.current.create(blob);
          cache.current.set(messageId, url);
        }
        const element = (audio.current ??= new Audio());
        element.src = url;
        element.playbackRate = rateRef.current;
        element.preservesPitch = true;
        const ended = () => setPlaying((current) => (current === messageId ? null : current));
        element.onended = ended;
        element.onerror = ended;
        const result = await playSafely(element);
        if (result !== 'playing') setPlaying((current) => (current === messageId ? null : current));
      } catch (error) {
        if (gone.current) return;
        const message = speechFailure(error);
        console.warn('TTS falhou:', message);
        setPlaying(null);
        if (error instanceof ApiError && error.status === 403) {
          setVoiceOn(false);
          storeWithEviction(VOICE_KEY, '0', { feature: 'conversations', storage });
          setNotice(message);
        }
      }
    },
    [api, playing, stopPlayback, storage],
  );

  const toggleVoice = useCallback(() => {
    setVoiceOn((on) => {
      storeWithEviction(VOICE_KEY, on ? '0' : '1', { feature: 'conversations', storage });
      if (on) stopPlayback();
      return !on;
    });
  }, [stopPlayback, storage]);

  const changeRate = useCallback(
    (step: number) => {
      const next = steppedRate(rateRef.current, step);
      rateRef.current = next;
      setRate(next);
      storeWithEviction(VOICE_RATE_KEY, next.toFixed(2), { feature: 'conversations', storage });
      if (audio.current) audio.current.playbackRate = next;
    },
    [storage],
  );

  return { voiceOn, rate, playing, notice, dismissNotice: () => setNotice(null), play, toggleVoice, changeRate };
}
