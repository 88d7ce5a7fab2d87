// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { parseRoute, windowTitle, type Route } from './route';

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
    // Nothing or an unknown name falls back to the day page.
    ['/', '', 'game'],
    ['/', '#/', 'game'],
    ['/', '#/nowhere', 'game'],
    ['/', '#/Board', 'game'],
    ['/', '#//board', 'game'],
    // "/admin" without a fragment is the console; a fragment wins over the path.
    ['/admin', '', 'admin'],
    ['/admin', '#/notes', 'notes'],
    ['/admin', '#/unknown', 'game'],
    ['/administrator', '', 'game'],
  ])('%s %s → %s', (pathname, hash, expected) => {
    expect(parseRoute({ pathname, hash })).toBe(expected);
  });
});

describe('windowTitle', () => {
  it.each<[Route, string]>([
    ['game', 'Hoje: Quorvel'],
    ['memories', 'Sobre você: Quorvel'],
    ['papers', 'Paper Review: Quorvel'],
    ['native-check', 'Hoje: Quorvel'],
  ])('%s → %s', (route, expected) => {
    expect(windowTitle(route)).toBe(expected);
  });
});
