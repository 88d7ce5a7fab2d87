import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeHost, type FakeHost } from '../host/testing/fake-host';
import { installLinkCapture } from './link-capture';
import { openExternal } from './open-external';
import { reportError } from '../base/report-error';

// The capture as boot installs it, with the fake host standing in for the system browser.
let host: FakeHost;
let opened: string[];
let errors: string[];
let uninstall: () => void;

const onError = (event: Event) => errors.push(String((event as CustomEvent).detail));
// Records whether the capture cancelled the click, then stops jsdom from navigating.
let cancelled: boolean | undefined;
const observe = (event: Event) => {
  cancelled = event.defaultPrevented;
  event.preventDefault();
};

beforeEach(() => {
  opened = [];
  errors = [];
  cancelled = undefined;
  host = installFakeHost({
    open_external: ({ url }) => {
      opened.push(url);
      return null;
    },
  });
  uninstall = installLinkCapture(document, { open: openExternal, report: reportError });
  window.addEventListener('native:error', onError);
  document.addEventListener('click', observe);
});

afterEach(() => {
  uninstall();
  host.uninstall();
  window.removeEventListener('native:error', onError);
  document.removeEventListener('click', observe);
  document.body.innerHTML = '';
});

function click(html: string): void {
  document.body.innerHTML = html;
  const target = document.querySelector('[data-click]') ?? document.querySelector('a');
  (target as HTMLElement).click();
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 10));

describe('link capture', () => {
  it('opens an https link to another site in the system browser instead of navigating', async () => {
    click('<a href="https://example.org/docs?a=1"><span data-click>Docs</span></a>');
    await settle();
    expect(cancelled).toBe(true);
    expect(opened).toEqual(['https://example.org/docs?a=1']);
    expect(errors).toEqual([]);
  });

  it.each([
    ['an http link', '<a href="http://example.org/">x</a>'],
    ['a same-origin link', `<a href="${window.location.origin}/outra">x</a>`],
    ['a fragment link', '<a href="#/board">x</a>'],
    ['a download link', '<a href="https://example.org/file.pdf" download>x</a>'],
    ['an anchor without href', '<a data-click>x</a>'],
  ])('leaves %s alone', async (_case, html) => {
    click(html);
    await settle();
    expect(cancelled).toBe(false);
    expect(opened).toEqual([]);
  });

  it.each(['https://user:secret@example.org/', 'https://user@example.org/'])(
    'refuses %s with "Link externo inválido."',
    async (href) => {
      click(`<a href="${href}">x</a>`);
      await settle();
      expect(cancelled).toBe(true);
      expect(opened).toEqual([]);
      expect(errors).toEqual(['Link externo inválido.']);
    },
  );

  it('reports a host failure in Portuguese', async () => {
    host.handle('open_external', () => {
      throw new Error('Could not open the link');
    });
    click('<a href="https://example.org/">x</a>');
    await settle();
    expect(errors).toEqual(['Não foi possível abrir o link.']);
  });
});
