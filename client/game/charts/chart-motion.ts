/**
 * Whether charts animate as they draw: not when the user asks for reduced
 * motion, nor where the engine cannot tell (the animation is a nicety).
 */
export function chartsAnimate(): boolean {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return false;
  return !window.matchMedia('(prefers-reduced-motion: reduce)').matches;
}
