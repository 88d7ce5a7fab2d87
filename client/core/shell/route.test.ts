// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { parseRoute, windowTitle, type Route } from './route';
import { samplePages } from './testing/sample-pages';

describe('parseRoute', () => {
  it.each<[string, string, Route]>([
    // The fragment names the page.
    ['/', '#/board', 'board'],
    ['/', '#board', 'board'],
    ['/', '#/papers', 'papers'],
    // Extra segments or a query after a page id still show that page.
    ['/', '#/board/c-42?tab=details', 'board'],
    ['/', '#/study?track=7', 'study'],
    ['/', '#/architect#draft', 'architect'],
    // The connection check, with or without the slash.
    ['/', '#/native-check', 'native-check'],
    ['/', '#native-check', 'native-check'],
    // Nothing or an unknown name falls back to the home page.
    ['/', '', 'game'],
    ['/', '#/', 'game'],
    ['/', '#/nowhere', 'game'],
    ['/', '#/Board', 'game'],
    ['/', '#//board', 'game'],
    // A page's own path without a fragment shows it; a fragment wins over the path.
    ['/admin', '', 'admin'],
    ['/admin/', '', 'admin'],
    ['/admin', '#/notes', 'notes'],
    ['/admin', '#/unknown', 'game'],
    ['/administrator', '', 'game'],
  ])('%s %s → %s', (pathname, hash, expected) => {
    expect(parseRoute({ pathname, hash }, samplePages)).toBe(expected);
  });
});

describe('windowTitle', () => {
  it.each<[Route, string]>([
    ['game', 'Hoje: Quorvel'],
    ['memories', 'Sobre você: Quorvel'],
    ['papers', 'Paper Review: Quorvel'],
    ['native-check', 'Hoje: Quorvel'],
  ])('%s → %s', (route, expected) => {
    expect(windowTitle(route, samplePages)).toBe(expected);
  });
});
