// Starting playback is a request the engine may refuse: without a gesture
// (the focus window keeps the engine's autoplay rule), for a format it cannot
// play, or because the element was paused or given another source meanwhile.
// A refusal is an answer the page acts on (its fallback, a "press play"
// notice), never a silent stall with the page still marked as playing.

/**
 * - "playing": playback started.
 * - "blocked": the engine wants a gesture first (NotAllowedError).
 * - "interrupted": the page itself paused or changed the source before it
 *   started (AbortError); nothing to show.
 * - "failed": the audio cannot be played (NotSupportedError, a decoding error…).
 */
export type PlayResult = 'playing' | 'blocked' | 'interrupted' | 'failed';

/**
 * Calls `media.play()` and says how it went; `setPlaying` (the page's playing
 * mark) is set when playback starts and cleared on any refusal.
 */
export async function playSafely(
  media: Pick<HTMLMediaElement, 'play'>,
  setPlaying?: (playing: boolean) => void,
): Promise<PlayResult> {
  try {
    await media.play();
  } catch (error) {
    setPlaying?.(false);
    const name = error instanceof Error ? error.name : '';
    if (name === 'NotAllowedError') return 'blocked';
    if (name === 'AbortError') return 'interrupted';
    return 'failed';
  }
  setPlaying?.(true);
  return 'playing';
}
