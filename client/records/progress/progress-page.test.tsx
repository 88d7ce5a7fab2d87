import { act, render, screen, within } from '@testing-library/react';
import type { ComponentProps } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api';
import { NATIVE_RESUME } from '../../core/base';
import { createAccountCache } from '../../core/services';
import { createAppStorage, createMemoryStorage } from '../../core/storage';
import type * as Recharts from 'recharts';
import type { AnalyticsApi } from './analytics-api';
import { DOWNLOAD_POLL_MS } from './use-download-metrics';
import type { ProgressServices } from './use-progress-data';

// Every chart sits in one ResponsiveContainer: counting its draws counts chart draws.
const draws = vi.hoisted(() => ({ charts: 0 }));
vi.mock('recharts', async (real) => {
  const module = await real<typeof Recharts>();
  return {
    ...module,
    ResponsiveContainer: (props: ComponentProps<typeof module.ResponsiveContainer>) => {
      draws.charts += 1;
      return <module.ResponsiveContainer {...props} />;
    },
  };
});

const { ProgressPage } = await import('./progress-page');

const SUMMARY = {
  notes: {
    total: 3,
    pinned_count: 1,
    by_category: { ideia: 2, geral: 1 },
    by_tag: [{ tag: 'casa', count: 2 }],
    activity: [
      { date: '2024-05-11', created: 1, updated: 0 },
      { date: '2024-05-12', created: 2, updated: 1 },
    ],
  },
  trello: {
    board_health: { todo: { cards: 2, points: 4 }, doing: { cards: 3, points: 21 }, done: { cards: 1, points: 2 } },
    total_cards: 6,
    total_points: 27,
    sprint_velocity: [
      { sprint: 'Sprint 12/05/2024', points: 10, cards: 3 },
      { sprint: 'Sprint 19/05/2024', points: 5, cards: 2 },
    ],
    overdue: [{ name: 'Pagar a conta', due: '2024-05-10', list: 'To Do', points: 2 }],
  },
  quests: {
    total_quests: 0,
    completion_rate: 0,
    active_recurring: 0,
    avg_reward: 0,
    by_type: { DAILY: 0 },
    timeline: [],
    recurring_progress: [],
    exp_sources: [],
  },
};

const DOWNLOADS = {
  rows: [
    {
      platform: 'linux-x86_64',
      version: '1.0.11',
      channel: 'site',
      day: '2024-05-12',
      started: 4,
      completed: 3,
      requests: 5,
    },
    {
      platform: 'linux-x86_64',
      version: '1.0.11',
      channel: 'site',
      day: '2024-05-13',
      started: 6,
      completed: 6,
      requests: 6,
    },
  ],
  page_views: [{ views: 1234 }],
  tracking_started_at: '2024-01-01T03:00:00Z',
};

function setup(overrides: Partial<Record<'summary' | 'downloads' | 'profile' | 'log', () => Promise<unknown>>> = {}) {
  const calls: string[] = [];
  const answer = (name: 'summary' | 'downloads' | 'profile' | 'log', fallback: () => unknown) => () => {
    calls.push(name);
    return overrides[name]?.() ?? Promise.resolve(fallback());
  };
  const analytics: AnalyticsApi = {
    getAnalytics: answer('summary', () => structuredClone(SUMMARY)) as AnalyticsApi['getAnalytics'],
    getDownloadMetrics: answer('downloads', () => structuredClone(DOWNLOADS)) as AnalyticsApi['getDownloadMetrics'],
  };
  const services: ProgressServices = {
    analytics,
    game: {
      getGameProfile: answer('profile', () => ({ attributes: { FOR: 3, AGI: 2, VIT: 4, INT: 9, PER: 1 } })) as never,
      getGameExpLog: answer('log', () => [
        {
          id: 1,
          amount: 30,
          source: 'CARD_COMPLETED',
          source_detail: 'Tarefa concluída',
          created_at: '2024-05-12T10:00:00Z',
        },
        { id: 2, amount: 10, source: 'DAILY', created_at: '2024-05-11T10:00:00Z' },
      ]) as never,
    },
    cache: createAccountCache({ storage: createAppStorage(() => createMemoryStorage()), userId: () => 'u1' }),
  };
  render(<ProgressPage services={services} />);
  return { calls, count: (name: string) => calls.filter((call) => call === name).length };
}

const failing =
  (status: number, detail = 'O serviço respondeu com erro.') =>
  () =>
    Promise.reject(new ApiError(detail, status));

function setVisibility(state: 'visible' | 'hidden') {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
  act(() => void document.dispatchEvent(new Event('visibilitychange')));
}

afterEach(() => {
  vi.useRealTimers();
  setVisibility('visible');
  draws.charts = 0;
});

describe('the progress page', () => {
  it('shows the board figures, the overloaded WIP and sprint names without years', async () => {
    setup();
    expect(await screen.findByText('Sobrecarregado: 84% da capacidade')).toBeTruthy();
    expect(
      screen.getByText('WIP alto: 21 pts em Doing. Considere finalizar tarefas antes de pegar novas.'),
    ).toBeTruthy();
    expect(screen.getByText('Média: 8 pts/sprint')).toBeTruthy();
    expect(screen.getAllByText('Sprint 12/05').length).toBeGreaterThan(0);
    expect(screen.queryByText(/Sprint 12\/05\/2024/)).toBeNull();
    expect(screen.getByText('6 tarefas / 27 pts')).toBeTruthy();
    // Quest counts that add up to nothing: an empty text, never NaN.
    expect(screen.getByText('Nenhuma meta registrada')).toBeTruthy();
    expect(document.body.textContent).not.toContain('NaN');
  });

  it('hides only the chart whose game read failed', async () => {
    setup({ profile: failing(500) });
    expect(await screen.findByText('HISTÓRICO DE pontos')).toBeTruthy();
    expect(screen.queryByText('ATRIBUTOS')).toBeNull();
    expect(screen.getByText('Total Notas')).toBeTruthy();
  });

  it('shows the summary error with a retry when nothing was ever read', async () => {
    setup({ summary: failing(500, 'Erro interno do servidor.') });
    expect(await screen.findByText('Erro interno do servidor.')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Tentar novamente' })).toBeTruthy();
  });

  it('redraws no chart when a live refresh brings the same figures', async () => {
    const { count } = setup();
    await screen.findByText('ATRIBUTOS');
    await screen.findByText('HISTÓRICO DE pontos');
    const before = draws.charts;
    expect(before).toBeGreaterThan(0);
    act(() => void window.dispatchEvent(new Event(NATIVE_RESUME)));
    await vi.waitFor(() => expect(count('summary')).toBe(2));
    await act(async () => {});
    expect(draws.charts).toBe(before);
  });
});

describe('the downloads section', () => {
  it('adds rows of one platform, version and channel, and keeps them with a note when a read fails', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    let fail = false;
    const { count } = setup({
      downloads: () => (fail ? failing(500, 'Erro interno do servidor.')() : Promise.resolve(DOWNLOADS)),
    });
    const row = await screen.findByRole('row', { name: /Linux · x64 1.0.11 Site 10 9/ });
    expect(row).toBeTruthy();
    expect(screen.getByText('1.234')).toBeTruthy();
    fail = true;
    await act(() => vi.advanceTimersByTimeAsync(DOWNLOAD_POLL_MS));
    expect(count('downloads')).toBe(2);
    expect(screen.getByRole('alert').textContent).toBe('Exibindo a última leitura. Erro interno do servidor.');
    expect(screen.getByRole('row', { name: /Linux · x64 1.0.11 Site 10 9/ })).toBeTruthy();
  });

  it('does not poll while the window is hidden and reads again when it shows', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const { count } = setup();
    await screen.findByText('Apps para computador');
    await vi.waitFor(() => expect(screen.getByText('Downloads iniciados')).toBeTruthy());
    setVisibility('hidden');
    await act(() => vi.advanceTimersByTimeAsync(5 * DOWNLOAD_POLL_MS));
    expect(count('downloads')).toBe(1);
    setVisibility('visible');
    await vi.waitFor(() => expect(count('downloads')).toBe(2));
    await act(() => vi.advanceTimersByTimeAsync(DOWNLOAD_POLL_MS));
    expect(count('downloads')).toBe(3);
  });

  it('leaves no trace for an account that may not see it', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const { count } = setup({ downloads: failing(403, 'Proibido.') });
    await screen.findByText('Total Notas');
    await act(() => vi.advanceTimersByTimeAsync(2 * DOWNLOAD_POLL_MS));
    expect(screen.queryByText('Downloads dos apps')).toBeNull();
    expect(screen.queryByText('Proibido.')).toBeNull();
    expect(count('downloads')).toBe(1);
    const page = document.querySelector('.qv-progress');
    expect(within(page as HTMLElement).queryByText(/download/i)).toBeNull();
  });
});
