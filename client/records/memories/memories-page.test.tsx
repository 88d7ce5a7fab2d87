import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api';
import { createLiveClient, globalTimers } from '../../core/live/live-client';
import { createFakeStreams } from '../../core/live/testing';
import { createIdempotencyKeys, createPollRegistry, type PollRegistry } from '../../core/services';
import { createAppStorage, createMemoryStorage, type AppStorage } from '../../core/storage';
import type { ProfileMap } from './memories-api';
import { MemoriesPage } from './memories-page';
import { createProfileJobStore } from './profile-job';
import { fakeMemoriesApi, scriptedJobs } from './testing';
import type { TeachingJobsApi } from './teaching-jobs';

const USER = 'u-1';
const JOB_KEY = `qv:profile-job:${USER}`;

const MAP: ProfileMap = {
  name: 'Ana Clara',
  summary: {
    introduction: 'Uma introdução.',
    claims: [{ title: 'Você aprende vendo', detail: 'Exemplos visuais primeiro.', evidence_ids: ['ev-1', 'ev-gone'] }],
    generated_at: '2030-05-01T12:00:00Z',
  },
  evidence: [
    { id: 'ev-1', group: 'learning', kind: 'study_doubt', text: 'Dúvida sobre logaritmos.', memory_id: 'mem-1' },
    { id: 'ev-2', group: 'learning', kind: 'observed_learning', text: 'Exercícios.', correct: 3, opportunities: 4 },
  ],
  history: [],
};

let streams: ReturnType<typeof createFakeStreams>;
let storage: AppStorage;
let registry: PollRegistry;

beforeEach(() => {
  vi.useFakeTimers();
  streams = createFakeStreams();
  const memory = createMemoryStorage();
  storage = createAppStorage(() => memory);
  registry = createPollRegistry();
});
afterEach(() => vi.useRealTimers());

function renderPage(map: ProfileMap = MAP, jobs: TeachingJobsApi = scriptedJobs({ status: 'RUNNING' }).jobs) {
  const fake = fakeMemoriesApi(map);
  const live = createLiveClient({
    baseUrl: 'http://svc/api/v1',
    currentToken: () => 'tok',
    open: (url) => streams.open(url),
    timers: globalTimers,
    target: new EventTarget(),
  });
  const keys = createIdempotencyKeys({ storage });
  const view = render(
    <MemoriesPage
      api={fake.api}
      jobs={jobs}
      live={live}
      registry={registry}
      keys={keys}
      jobStore={createProfileJobStore(storage, () => USER)}
      userId={() => USER}
    />,
  );
  return { ...fake, view };
}

const settle = () => act(() => vi.advanceTimersByTimeAsync(0));
const push = async (event_type: string, event: string) => {
  act(() => streams.last().fire('message', JSON.stringify({ event_type, event, metadata: {} })));
  await act(() => vi.advanceTimersByTimeAsync(350));
};
const area = (label: string) => screen.getByRole('button', { name: new RegExp(`^${label}:`) });

describe('the map view', () => {
  it('opens on the first area with evidence, keeps the user’s choice across reloads and clears a vanished entry', async () => {
    const { api, setMap } = renderPage();
    await settle();
    expect(screen.getByText('Ana, este é o seu mapa.')).toBeTruthy();
    expect(area('O que está construindo').getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByText('2 registros disponíveis · 0 trilhas · Visão consolidada em 1 de maio')).toBeTruthy();
    // The live stream's first message makes it live (one SYNC run); later runs come from events.
    await push('STUDY', 'SOURCE_READY');
    const afterSync = api.getProfileMap.mock.calls.length;

    fireEvent.click(screen.getByRole('button', { name: /Dúvida sobre logaritmos/ }));
    expect(screen.getByRole('button', { name: 'Corrigir' })).toBeTruthy();
    fireEvent.click(area('Seus interesses'));
    expect(screen.getByText('Você participa desta visão.')).toBeTruthy();
    setMap({ ...MAP, evidence: [...(MAP.evidence as object[]), { id: 'ev-3', group: 'interests', text: 'Xadrez.' }] });
    await push('MEMORY', 'WRITTEN');
    expect(api.getProfileMap.mock.calls.length).toBe(afterSync + 1);
    expect(area('Seus interesses').getAttribute('aria-pressed')).toBe('true');

    fireEvent.click(screen.getByRole('button', { name: /Xadrez/ }));
    expect(screen.getByText('De onde veio')).toBeTruthy();
    setMap(MAP);
    await push('TEACHING', 'READY');
    expect(api.getProfileMap.mock.calls.length).toBe(afterSync + 2);
    expect(screen.getByText('Você participa desta visão.')).toBeTruthy();

    // Another event of the group is not one the page names.
    await push('MEMORY', 'SEARCHED');
    await push('TEACHING', 'STARTED');
    expect(api.getProfileMap.mock.calls.length).toBe(afterSync + 2);
  });

  it('reads a missing evidence id as an altered record and the observed learning as counts', async () => {
    renderPage();
    await settle();
    const claim = screen.getByText('Você aprende vendo').closest('article') as HTMLElement;
    expect(within(claim).getByText('Registro alterado')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /Exercícios\./ }));
    expect(screen.getByText(/^3 acertos em 4 observações\./)).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Esquecer' })).toBeNull();
  });
});

describe('following a consolidation', () => {
  it('resumes the stored job on reopening, retries a failed poll after 5 s and reloads the map when READY', async () => {
    storage.set(JOB_KEY, 'job-7');
    const { jobs, polls } = scriptedJobs(
      { status: 'RUNNING' },
      new ApiError('O serviço respondeu com erro (500).', 500),
      { status: 'READY' },
    );
    const { api } = renderPage(MAP, jobs);
    await settle();
    expect(polls).toEqual(['job-7']);
    expect(screen.getByRole('button', { name: 'Consolidando…' })).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(1500));
    expect(polls).toHaveLength(2);
    expect(screen.getByRole('alert').textContent).toBe('O serviço respondeu com erro (500).');
    await act(() => vi.advanceTimersByTimeAsync(4999));
    expect(polls).toHaveLength(2);
    const loads = api.getProfileMap.mock.calls.length;
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(polls).toHaveLength(3);
    expect(api.getProfileMap.mock.calls.length).toBe(loads + 1);
    expect(storage.get(JOB_KEY)).toBeNull();
    expect(screen.getByRole('button', { name: 'Consolidar visão' })).toBeTruthy();
  });

  it.each([
    ['a 404', new ApiError('Tarefa do professor não encontrada.', 404), 'Tarefa do professor não encontrada.'],
    ['an ERROR', { status: 'ERROR', error: { message: 'Sem motor.' } }, 'Sem motor.'],
    ['a CANCELLED without message', { status: 'CANCELLED', error: null }, 'A consolidação foi interrompida.'],
  ])('stops on %s, removes the stored key and shows why', async (_case, answer, text) => {
    storage.set(JOB_KEY, 'job-7');
    const { jobs, polls } = scriptedJobs(answer);
    renderPage(MAP, jobs);
    await settle();
    await act(() => vi.advanceTimersByTimeAsync(20_000));
    expect(polls).toEqual(['job-7']);
    expect(storage.get(JOB_KEY)).toBeNull();
    expect(screen.getByRole('alert').textContent).toBe(text);
  });

  it('follows the pending job the map names, and leaves no poller behind when the page goes (the key stays)', async () => {
    const { jobs, polls } = scriptedJobs({ status: 'RUNNING' });
    const { view } = renderPage({ ...MAP, pending_job: { id: 'job-p' } }, jobs);
    await settle();
    expect(polls).toEqual(['job-p']);
    expect(storage.get(JOB_KEY)).toBe('job-p');
    view.unmount();
    expect(registry.get('profile-consolidation:job-p')).toBeUndefined();
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(polls).toEqual(['job-p']);
    expect(storage.get(JOB_KEY)).toBe('job-p');
  });

  it('sends one key per consolidation until a job id comes back', async () => {
    const { jobs } = scriptedJobs({ status: 'READY' });
    const { api } = renderPage(MAP, jobs);
    await settle();
    api.consolidateProfile.mockRejectedValueOnce(new ApiError('Sem conexão com o serviço.', 0));
    fireEvent.click(screen.getByRole('button', { name: 'Consolidar visão' }));
    await settle();
    expect(screen.getByRole('alert').textContent).toBe('Sem conexão com o serviço.');
    fireEvent.click(screen.getByRole('button', { name: 'Consolidar visão' }));
    await settle();
    await act(() => vi.advanceTimersByTimeAsync(0));
    fireEvent.click(screen.getByRole('button', { name: 'Consolidar visão' }));
    await settle();
    const sent = api.consolidateProfile.mock.calls.map(([key]) => key);
    expect(sent).toHaveLength(3);
    expect(sent[1]).toBe(sent[0]);
    expect(sent[2]).not.toBe(sent[1]);
  });
});

describe('reviewing and forgetting', () => {
  it('refuses fewer than 3 characters and sends a correction as an update of that memory', async () => {
    const { api } = renderPage();
    await settle();
    fireEvent.click(screen.getByRole('button', { name: /Dúvida sobre logaritmos/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Corrigir' }));
    const field = screen.getByLabelText('Sua preferência ou correção');
    expect((field as HTMLTextAreaElement).value).toBe('Dúvida sobre logaritmos.');
    const confirm = screen.getByRole('button', { name: 'Confirmar registro' }) as HTMLButtonElement;
    fireEvent.change(field, { target: { value: ' ab ' } });
    expect(confirm.disabled).toBe(true);
    fireEvent.change(field, { target: { value: 'Dúvida sobre mudança de base.' } });
    expect(confirm.disabled).toBe(false);
    fireEvent.click(confirm);
    await settle();
    expect(api.updateMemory).toHaveBeenCalledWith('mem-1', 'Dúvida sobre mudança de base.');
    expect(api.confirmProfile).not.toHaveBeenCalled();
    expect(screen.queryByText('Como você descreveria isso?')).toBeNull();
  });

  it('keeps the dialog and its text when confirming fails', async () => {
    const { api } = renderPage();
    await settle();
    api.confirmProfile.mockRejectedValueOnce(
      new ApiError('Este texto não foi registrado: parece conter uma senha.', 422),
    );
    fireEvent.click(screen.getByRole('button', { name: 'Revisar e confirmar' }));
    fireEvent.click(screen.getByRole('button', { name: 'Confirmar registro' }));
    await settle();
    expect(api.confirmProfile).toHaveBeenCalledWith('Exemplos visuais primeiro.');
    expect(screen.getByText('Como você descreveria isso?')).toBeTruthy();
    expect((screen.getByLabelText('Sua preferência ou correção') as HTMLTextAreaElement).value).toBe(
      'Exemplos visuais primeiro.',
    );
    expect(screen.getAllByText('Este texto não foi registrado: parece conter uma senha.').length).toBeGreaterThan(0);
  });

  it('forgets an entry after the destructive confirmation and reloads the map', async () => {
    const { api } = renderPage();
    await settle();
    fireEvent.click(screen.getByRole('button', { name: /Dúvida sobre logaritmos/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Esquecer' }));
    expect(screen.getByText('Esquecer este registro?')).toBeTruthy();
    const loads = api.getProfileMap.mock.calls.length;
    const dialog = screen
      .getByText('Esta memória deixará de ser usada no seu mapa e nas próximas respostas.')
      .closest('[role="alertdialog"], [role="dialog"]') as HTMLElement;
    fireEvent.click(within(dialog).getByRole('button', { name: 'Esquecer' }));
    await settle();
    expect(api.deleteMemory).toHaveBeenCalledWith('mem-1');
    expect(api.getProfileMap.mock.calls.length).toBe(loads + 1);
  });
});
