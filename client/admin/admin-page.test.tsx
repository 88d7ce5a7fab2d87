import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '../core/host/testing/fake-host';
import { DELETE_WARNING } from './action-dialog';
import { AdminPage } from './admin-page';
import type { AdminApi, AdminJob } from './api';
import {
  DELETE_FAILED,
  EVALUATION_STOPPED,
  JOB_POLL_MS,
  NO_ACCESS,
  REGISTRY_PENDING,
  SUPPORT_IN_BROWSER,
} from './console-figures';
import { archiveSaved } from './customers-tab';
import { customerDetail, fakeAdminApi } from './testing';

const EVERY = [
  'customers:read',
  'customers:write',
  'support:read',
  'traces:read',
  'traces:content',
  'config:read',
  'config:write',
  'audit:read',
];

let host: FakeHost | null = null;
afterEach(() => {
  host?.uninstall();
  host = null;
  vi.useRealTimers();
});

const tabNames = () => screen.queryAllByRole('tab').map((tab) => tab.textContent);

async function openDetail(api: AdminApi, user: ReturnType<typeof userEvent.setup>) {
  const view = render(<AdminPage api={api} />);
  await user.click(await screen.findByRole('button', { name: /^Cliente 1,/ }));
  await screen.findByRole('heading', { name: 'Cliente 1' });
  return view;
}

describe('console access', () => {
  it('without capabilities shows only the no-access line and calls nothing else', async () => {
    const fake = fakeAdminApi([]);
    render(<AdminPage api={fake.api} />);
    expect(await screen.findByText(NO_ACCESS)).toBeTruthy();
    expect(tabNames()).toEqual([]);
    expect(fake.calls).toEqual(['access']);
  });

  it.each<[string, string[], string[], string, boolean]>([
    ['only the audit', ['audit:read'], ['Auditoria'], 'Auditoria', false],
    [
      'traces first when customers are not allowed',
      ['traces:read', 'audit:read'],
      ['Tracings', 'Auditoria'],
      'Tracings',
      true,
    ],
    ['everything', EVERY, ['Clientes', 'Tracings', 'Agentes', 'Auditoria'], 'Clientes', true],
  ])('%s: tabs by capability, the first allowed one open', async (_case, capabilities, tabs, open, search) => {
    const fake = fakeAdminApi(capabilities);
    render(<AdminPage api={fake.api} />);
    await screen.findByRole('tab', { name: open, selected: true });
    expect(tabNames()).toEqual(tabs);
    expect(screen.queryAllByRole('search').length > 0).toBe(search);
  });

  it.each<[string, string[], string[]]>([
    ['read only', ['customers:read'], []],
    [
      'write',
      ['customers:read', 'customers:write'],
      ['Suspender', 'Revogar sessões', 'Exportar dados', 'Remover conta'],
    ],
    ['support', ['customers:read', 'support:read'], ['Acessar como cliente']],
  ])('customer actions by capability: %s', async (_case, capabilities, buttons) => {
    const user = userEvent.setup();
    await openDetail(fakeAdminApi(capabilities).api, user);
    const actions = ['Suspender', 'Revogar sessões', 'Exportar dados', 'Remover conta', 'Acessar como cliente'];
    expect(actions.filter((name) => screen.queryByRole('button', { name }))).toEqual(buttons);
    const support = screen.queryByRole('button', { name: 'Acessar como cliente' });
    if (support) {
      expect(support).toHaveProperty('disabled', true);
      expect(support.closest('[title]')?.getAttribute('title')).toBe(SUPPORT_IN_BROWSER);
    }
  });
});

describe('customer list', () => {
  it('with 61 customers page 3 holds one card and "Próxima" is disabled', async () => {
    const user = userEvent.setup();
    const fake = fakeAdminApi(['customers:read'], {}, 61);
    render(<AdminPage api={fake.api} />);
    expect(await screen.findByText('61 clientes')).toBeTruthy();
    await user.click(screen.getByRole('button', { name: 'Próxima' }));
    await user.click(await screen.findByRole('button', { name: 'Próxima' }));
    await screen.findByText('Página 3');
    await screen.findByRole('button', { name: /Cliente 61/ });
    expect(screen.getAllByRole('button', { name: /^Cliente \d+,/ })).toHaveLength(1);
    expect(screen.getByRole('button', { name: 'Próxima' })).toHaveProperty('disabled', true);
    expect(fake.callsOf('customers')).toEqual(['customers  1', 'customers  2', 'customers  3']);
  });

  it('keeps only the answer of the last page asked for', async () => {
    const user = userEvent.setup();
    const answers: Array<() => void> = [];
    const fake = fakeAdminApi(['customers:read'], {}, 90);
    const slow: AdminApi = {
      ...fake.api,
      customers: (q, page) =>
        new Promise((resolve) => answers.push(() => void fake.api.customers(q, page).then(resolve))),
    };
    render(<AdminPage api={slow} />);
    await act(async () => answers.shift()?.());
    await user.click(await screen.findByRole('button', { name: 'Próxima' }));
    await user.click(screen.getByRole('button', { name: 'Anterior' }));
    // Page 2 answers after page 1 was asked again: it is dropped.
    const [second, first] = [answers.shift(), answers.shift()];
    await act(async () => first?.());
    await act(async () => second?.());
    expect(screen.getByText('Página 1')).toBeTruthy();
    expect(screen.getByRole('button', { name: /^Cliente 1,/ })).toBeTruthy();
    expect(screen.queryByRole('button', { name: /^Cliente 31,/ })).toBeNull();
  });
});

describe('the action dialog', () => {
  it('asks for a reason, keeps Tab inside, ignores Escape while busy and gives the focus back', async () => {
    const user = userEvent.setup();
    let finish: () => void = () => {};
    const fake = fakeAdminApi(['customers:read', 'customers:write'], {
      revokeSessions: () => new Promise((resolve) => (finish = () => resolve(undefined))),
    });
    await openDetail(fake.api, user);
    const opener = screen.getByRole('button', { name: 'Revogar sessões' });
    await user.click(opener);
    const dialog = screen.getByRole('dialog', { name: 'Confirmar ação administrativa' });
    const reason = within(dialog).getByLabelText('Motivo');
    expect(document.activeElement).toBe(reason);
    const confirm = within(dialog).getByRole('button', { name: 'Confirmar' });
    await user.type(reason, ' a ');
    expect(confirm).toHaveProperty('disabled', true);
    await user.type(reason, 'bc');

    for (const shift of [false, true]) {
      for (let step = 0; step < 4; step += 1) {
        await user.keyboard(shift ? '{Shift>}{Tab}{/Shift}' : '{Tab}');
        expect(dialog.contains(document.activeElement)).toBe(true);
      }
    }
    await user.click(confirm);
    expect(fake.callsOf('revokeSessions')).toEqual(['revokeSessions c-1 a bc']);
    await user.keyboard('{Escape}');
    expect(screen.getByRole('dialog')).toBeTruthy();
    await act(async () => finish());
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Revogar sessões' }));
  });

  it('removes an account only with the typed e-mail', async () => {
    const user = userEvent.setup();
    const fake = fakeAdminApi(['customers:read', 'customers:write'], {
      deleteCustomer: async () => ({ id: 'job-1', kind: 'ACCOUNT_DELETE', status: 'READY', error: null }),
    });
    await openDetail(fake.api, user);
    await user.click(screen.getByRole('button', { name: 'Remover conta' }));
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByText(DELETE_WARNING)).toBeTruthy();
    await user.type(within(dialog).getByLabelText('Motivo'), 'Pedido do titular');
    const confirm = within(dialog).getByRole('button', { name: 'Confirmar' });
    expect(confirm).toHaveProperty('disabled', true);
    await user.type(within(dialog).getByLabelText('Digite o e-mail do cliente'), 'cliente1@exemplo.co');
    expect(confirm).toHaveProperty('disabled', true);
    await user.type(within(dialog).getByLabelText('Digite o e-mail do cliente'), 'M ');
    expect(confirm).toHaveProperty('disabled', false);
    await user.click(confirm);
    expect(fake.callsOf('deleteCustomer')).toEqual(['deleteCustomer c-1 Pedido do titular cliente1@exemplo.coM']);
    // READY at once: detail and dialog close, the list comes back.
    expect(await screen.findByText('3 clientes')).toBeTruthy();
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('account deletion job', () => {
  const startDeletion = async (job: (id: string) => Promise<AdminJob>) => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    const fake = fakeAdminApi(['customers:read', 'customers:write'], { job });
    const view = await openDetail(fake.api, user);
    await user.click(screen.getByRole('button', { name: 'Remover conta' }));
    await user.type(screen.getByLabelText('Motivo'), 'Pedido do titular');
    await user.type(screen.getByLabelText('Digite o e-mail do cliente'), 'cliente1@exemplo.com');
    await user.click(screen.getByRole('button', { name: 'Confirmar' }));
    return { fake, view };
  };

  it('an ERROR without a message shows the fixed text and leaves the dialog open', async () => {
    const states = ['RUNNING', 'ERROR'];
    const { fake } = await startDeletion(async (id) => ({
      id,
      kind: 'ACCOUNT_DELETE',
      status: states.shift() ?? 'ERROR',
      error: null,
    }));
    await act(async () => vi.advanceTimersByTimeAsync(JOB_POLL_MS));
    expect(fake.callsOf('job')).toHaveLength(1);
    expect(screen.queryByRole('alert')).toBeNull();
    await act(async () => vi.advanceTimersByTimeAsync(JOB_POLL_MS));
    expect(fake.callsOf('job')).toHaveLength(2);
    expect(screen.getByRole('alert').textContent).toBe(DELETE_FAILED);
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Confirmar' })).toHaveProperty('disabled', false);
  });

  it('READY closes the dialog and the detail', async () => {
    await startDeletion(async (id) => ({ id, kind: 'ACCOUNT_DELETE', status: 'READY', error: null }));
    await act(async () => vi.advanceTimersByTimeAsync(JOB_POLL_MS));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.queryByRole('heading', { name: 'Cliente 1' })).toBeNull();
    expect(screen.getByText('3 clientes')).toBeTruthy();
  });

  it('leaving the page stops polling', async () => {
    const { fake, view } = await startDeletion(async (id) => ({
      id,
      kind: 'ACCOUNT_DELETE',
      status: 'RUNNING',
      error: null,
    }));
    await act(async () => vi.advanceTimersByTimeAsync(JOB_POLL_MS));
    expect(fake.callsOf('job')).toHaveLength(1);
    view.unmount();
    await act(async () => vi.advanceTimersByTimeAsync(JOB_POLL_MS * 4));
    expect(fake.callsOf('job')).toHaveLength(1);
  });
});

describe('the customer archive', () => {
  it('is saved privately through the host as quorvel-<id>.zip, and the operator is told where', async () => {
    host = installFakeHost();
    const user = userEvent.setup();
    const fake = fakeAdminApi(['customers:read', 'customers:write'], {
      customer: async () => customerDetail({ id: 'c/../1' }),
    });
    await openDetail(fake.api, user);
    await user.click(screen.getByRole('button', { name: 'Exportar dados' }));
    await user.type(screen.getByLabelText('Motivo'), 'Pedido LGPD');
    await user.click(screen.getByRole('button', { name: 'Confirmar' }));
    expect(await screen.findByText(archiveSaved('c/../1'))).toBeTruthy();
    expect(host.saved.map(({ name, private: isPrivate }) => [name, isPrivate])).toEqual([['quorvel-c_.._1.zip', true]]);
    expect(fake.callsOf('exportArchive')).toEqual(['exportArchive c/../1 Pedido LGPD']);
  });
});

describe('a trace', () => {
  it('shows content as plain text, JSON indented, and only with traces:content', async () => {
    const user = userEvent.setup();
    const step = {
      id: 's1',
      name: 'study-deep',
      type: 'GENERATION',
      model: null,
      level: 'ERROR',
      startTime: '2026-11-02T12:00:00Z',
      endTime: null,
      latency: null,
      timeToFirstToken: 0.5,
      inputCost: 0.000123,
      outputCost: null,
      inputUsage: null,
      outputUsage: 12,
      usage: { input: 40, output: 99 },
    };
    const fake = fakeAdminApi(['traces:read', 'traces:content'], {
      traces: async () => [{ id: 'tr-1', name: null, timestamp: null, latency: null, totalCost: null }],
      trace: async (id, content) => ({
        id,
        name: 'study-deep',
        totalCost: 0.5,
        userId: null,
        steps: [
          content
            ? { ...step, hasContent: true, input: { pergunta: 'x²' }, output: '<img src=x onerror="alert(1)">' }
            : { ...step, hasContent: false, input: undefined, output: undefined },
        ],
      }),
    });
    render(<AdminPage api={fake.api} />);
    const row = await screen.findByRole('button', { name: /Operação/ });
    expect(row.textContent).toContain('Tempo não informado');
    await user.click(row);
    expect(await screen.findByText('Usuário: Não associado')).toBeTruthy();
    expect(screen.getByText('GENERATION · Sem modelo · 02/11/2026, 09:00:00')).toBeTruthy();
    expect(screen.getByText('Tempo: Não informado · Primeiro texto: 0,50 s')).toBeTruthy();
    expect(screen.getByText('Tokens: 40 / 12')).toBeTruthy();
    expect(screen.getByRole('img', { name: 'Etapa study-deep, duração não informada' })).toBeTruthy();
    expect(screen.queryByText('Entrada e saída')).toBeNull();

    await user.click(screen.getByRole('button', { name: 'Ver conteúdo (auditado)' }));
    const input = await screen.findByLabelText('Entrada de study-deep');
    expect(input.textContent).toBe('{\n  "pergunta": "x²"\n}');
    expect(screen.getByLabelText('Saída de study-deep').textContent).toBe('<img src=x onerror="alert(1)">');
    expect(document.querySelector('.qv-admin-content img')).toBeNull();
    expect(fake.callsOf('trace')).toEqual(['trace tr-1 false', 'trace tr-1 true']);
  });
});

describe('agent configurations', () => {
  it('publishes only a passed version with a reason, reports a pending registry and a stopped test', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    const fake = fakeAdminApi(['config:read', 'config:write'], {
      configs: async () => [
        {
          name: 'study-deep',
          title: 'Tutor aprofundado',
          model: 'gpt-4.1-mini',
          version: null,
          layer: 'padrão do sistema',
          editable: true,
          instructions: 'Seja claro.',
          voice_id: null,
        },
      ],
      configVersions: async () => [
        { version: 2, model: 'o4-mini', passed: null },
        { version: 1, model: 'gpt-4.1', passed: true },
      ],
      publish: async () => ({ version: 1, registry_state: 'pending' }),
      evaluate: async () => ({ id: 'job-9', kind: 'CONFIG_EVAL', status: 'QUEUED' }),
      job: async (id) => ({ id, kind: 'CONFIG_EVAL', status: 'CANCELLED', error: null }),
    });
    render(<AdminPage api={fake.api} />);
    await user.click(await screen.findByRole('button', { name: /Tutor aprofundado/ }));
    expect(screen.getByText('gpt-4.1-mini · versão padrão')).toBeTruthy();
    expect(screen.getByLabelText('Orientações adicionais')).toHaveProperty('value', 'Seja claro.');
    const versions = await screen.findAllByRole('listitem');
    const [second, first] = versions.filter((item) => item.textContent?.startsWith('Versão')) as [
      HTMLElement,
      HTMLElement,
    ];
    expect(second.textContent).toContain('o4-mini · teste pendente');
    const publishFirst = within(first).getByRole('button', { name: 'Publicar / reverter' });
    expect(publishFirst).toHaveProperty('disabled', true);
    await user.type(screen.getByLabelText('Motivo'), 'Rever');
    expect(within(second).getByRole('button', { name: 'Publicar / reverter' })).toHaveProperty('disabled', true);
    await user.click(publishFirst);
    expect(await screen.findByRole('alert')).toHaveProperty('textContent', REGISTRY_PENDING);
    expect(fake.callsOf('publish')).toEqual(['publish study-deep 1 Rever']);

    const [again] = screen.getAllByRole('listitem').filter((item) => item.textContent?.startsWith('Versão 2')) as [
      HTMLElement,
    ];
    await user.click(within(again).getByRole('button', { name: 'Testar' }));
    await act(async () => vi.advanceTimersByTimeAsync(JOB_POLL_MS));
    expect(screen.getByRole('alert').textContent).toBe(EVALUATION_STOPPED);
  });
});
