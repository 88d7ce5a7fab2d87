import { afterEach } from 'vitest';

// Component tests run in jsdom; pure-logic files opt into the faster node environment.
if (typeof window !== 'undefined') {
  const { cleanup } = await import('@testing-library/react');
  afterEach(() => {
    cleanup();
    window.location.hash = '';
    window.sessionStorage.clear();
  });
}
