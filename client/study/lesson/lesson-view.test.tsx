import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { createAppStorage, createMemoryStorage } from '../../core/storage';
import { DialogBox, useDialogService } from '../../core/services';
import { LessonCard } from './lesson-card';
import { isOverdue, saoPauloToday } from './lesson-dates';
import { LessonOverlay } from './lesson-overlay';
import { DEFAULT_READING, readReadingPrefs, READING_KEY, zoomedIn, zoomedOut } from './reading-prefs';

const storageWith = (text: string | null) => {
  const held = createMemoryStorage();
  if (text !== null) held.setItem(READING_KEY, text);
  return createAppStorage(() => held);
};

describe('reading preferences', () => {
  it.each([
    ['nothing stored', null, DEFAULT_READING],
    ['not JSON', '{zoom', DEFAULT_READING],
    ['a list', '[1,2]', DEFAULT_READING],
    [
      'a zoom too large, flags as text',
      '{"zoom": 9, "serif": "false", "sepia": "true"}',
      { zoom: 1.5, serif: false, sepia: true },
    ],
    [
      'a zoom too small, junk flags',
      '{"zoom": 0.2, "serif": "talvez", "sepia": {}}',
      { zoom: 0.9, serif: true, sepia: false },
    ],
    [
      'a zoom that is no number',
      '{"zoom": "grande", "sepia": true, "other": 1}',
      { zoom: 1.15, serif: true, sepia: true },
    ],
  ])('reads %s defensively', (_name, stored, expected) => {
    expect(readReadingPrefs(storageWith(stored))).toEqual(expected);
  });

  it('stops the zoom at 0.9 and 1.5 in steps of 0.1', () => {
    let prefs = DEFAULT_READING;
    for (let i = 0; i < 10; i++) prefs = zoomedIn(prefs);
    expect(prefs.zoom).toBe(1.5);
    for (let i = 0; i < 10; i++) prefs = zoomedOut(prefs);
    expect(prefs.zoom).toBe(0.9);
    expect(zoomedIn({ ...prefs, zoom: 1.15 }).zoom).toBe(1.25);
  });
});

describe('the lesson day', () => {
  // 01:00 UTC on 10 March is 22:00 of 9 March in São Paulo.
  const at = new Date('2025-03-10T01:00:00Z');
  it('is São Paulo’s date whatever the computer’s zone', () => {
    expect(saoPauloToday(at)).toBe('2025-03-09');
    expect(isOverdue('2025-03-09', at)).toBe(false);
    expect(isOverdue('2025-03-08', at)).toBe(true);
  });

  it.each([
    ['2025-03-09', 'LIÇÃO DO DIA'],
    ['2025-03-08', 'LIÇÃO ATRASADA'],
  ])('labels a lesson of %s as %s, with its points and number', (date, kicker) => {
    render(
      <LessonCard
        track={{ id: 't', level: 4, lessons_generated: 4 }}
        lesson={{ id: 'l', title: 'Mudança de base', lesson_date: date, questions: [{}, {}, {}, {}, {}] }}
        history={[]}
        labels={{ 4: 'Rank D+' }}
        sources={2}
        now={at}
        onOpen={() => undefined}
        onTree={() => undefined}
      />,
    );
    expect(screen.getByText(`${kicker} · NÍVEL 4: RANK D+`)).toBeTruthy();
    expect(screen.getByText('até +100 pontos · +1 INT')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Começar lição · 4ª' })).toBeTruthy();
  });
});

function OverlayWithAlert({ onClose }: { onClose(): void }) {
  const dialogs = useDialogService();
  return (
    <>
      <LessonOverlay
        track={{ id: 't', title: 'Logaritmos', level: 4 }}
        lesson={{ id: 'l', title: 'Lição' }}
        lessonNumber={4}
        stage="ler"
        immersive={false}
        onStage={() => undefined}
        onImmersive={() => undefined}
        onClose={onClose}
        reading={<button onClick={() => void dialogs.showAlert('Um aviso.')}>avisar</button>}
      />
      <DialogBox service={dialogs} />
    </>
  );
}

describe('the lesson overlay', () => {
  it('closes only the alert on Escape under it, then itself', async () => {
    let closed = 0;
    render(<OverlayWithAlert onClose={() => (closed += 1)} />);
    expect(screen.getByText('NÍVEL 4/10 · LIÇÃO 4')).toBeTruthy();
    fireEvent.click(screen.getByText('avisar'));
    await act(async () => undefined);
    expect(screen.getByText('Um aviso.')).toBeTruthy();
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    await act(async () => undefined);
    expect(screen.queryByText('Um aviso.')).toBeNull();
    expect(closed).toBe(0);
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    expect(closed).toBe(1);
  });

  it('closes on the shell’s back and claims it, unless something else claimed it first', () => {
    let closed = 0;
    render(<OverlayWithAlert onClose={() => (closed += 1)} />);
    const claimed = new Event('native:back', { cancelable: true });
    claimed.preventDefault();
    window.dispatchEvent(claimed);
    expect(closed).toBe(0);
    const back = new Event('native:back', { cancelable: true });
    window.dispatchEvent(back);
    expect(closed).toBe(1);
    expect(back.defaultPrevented).toBe(true);
  });
});
