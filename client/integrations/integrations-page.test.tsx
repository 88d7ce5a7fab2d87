import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { SessionContext, type SessionValue } from '../core/session';
import { COPIED, COPY_FAILED } from './clipboard';
import { INVALID_REQUEST, OTHER_RETURN, UNSAFE_RETURN } from './consent-route';
import { RETURN_OPENED } from './consent-view';
import { IntegrationsPage } from './integrations-page';
import { fakeIntegrationsApi, sampleAccess } from './testing';

const SECRET = 'qvm_secret-key-0123456789';

const session = {
  token: 't',
  user: { user_id: 'u1', email: 'ana@exemplo.com', name: 'Ana' },
  isAuthenticated: true,
} as SessionValue;
const withSession = (node: ReactNode) => <SessionContext.Provider value={session}>{node}</SessionContext.Provider>;

beforeEach(() => {
  window.location.hash = '#/integrations';
  localStorage.clear();
  sessionStorage.clear();
});
afterEach(() => {
  window.location.hash = '';
});

const allStorage = () =>
  [localStorage, sessionStorage].flatMap((store) =>
    Array.from({ length: store.length }, (_, index) => {
      const key = store.key(index) ?? '';
      return `${key}=${store.getItem(key) ?? ''}`;
    }),
  );

describe('the access list', () => {
  it('creates a key without limit, shows it once, copies it only on press, and forgets it on close and on leaving', async () => {
    const user = userEvent.setup();
    const copied: string[] = [];
    const clipboard = { writeText: async (text: string) => void copied.push(text) };
    const fake = fakeIntegrationsApi();
    const view = render(withSession(<IntegrationsPage api={fake.api} clipboard={clipboard} />));
    await screen.findByText('Nenhum agente conectado.');
    expect(screen.getByLabelText('Configuração do cliente MCP').textContent).toContain(
      '"Authorization": "Bearer <SUA_CHAVE>"',
    );

    const create = screen.getByRole('button', { name: 'Criar chave' });
    expect(create).toHaveProperty('disabled', true);
    await user.type(screen.getByLabelText('Nome do agente'), '  Professor  ');
    await user.click(screen.getByRole('button', { name: 'Sem limite' }));
    await user.click(create);

    expect(fake.callsOf('createAccess')).toEqual([
      ['createAccess', { name: 'Professor', scopes: ['cards:read', 'study:read'], expires_in_days: null }],
    ]);
    const panel = await screen.findByRole('region', { name: 'Chave de Professor' });
    expect(within(panel).getByText('Guarde esta chave: ela é exibida uma única vez.')).toBeTruthy();
    expect(within(panel).getByLabelText('Chave MCP')).toHaveProperty('value', SECRET);
    expect(screen.getByLabelText('Nome do agente')).toHaveProperty('value', '');
    const config = screen.getByLabelText('Configuração do cliente MCP').textContent ?? '';
    expect(JSON.parse(config)).toEqual({
      mcpServers: { quorvel: { url: 'https://svc.example/mcp', headers: { Authorization: `Bearer ${SECRET}` } } },
    });
    expect(copied).toEqual([]);

    await user.click(within(panel).getByRole('button', { name: 'Copiar chave' }));
    expect(copied).toEqual([SECRET]);
    expect(screen.getByRole('status').textContent).toBe(COPIED);
    expect(allStorage().join('\n')).not.toContain(SECRET);

    await user.click(screen.getByRole('button', { name: 'Fechar chave' }));
    expect(screen.queryByLabelText('Chave MCP')).toBeNull();
    expect(document.body.textContent).not.toContain(SECRET);
    expect(screen.getByLabelText('Configuração do cliente MCP').textContent).toContain('Bearer <SUA_CHAVE>');

    // Again, then leave the page with the panel open: nothing of the key stays.
    await user.type(screen.getByLabelText('Nome do agente'), 'Outro');
    await user.click(screen.getByRole('button', { name: 'Criar chave' }));
    await screen.findByLabelText('Chave MCP');
    view.unmount();
    expect(document.body.textContent).not.toContain(SECRET);
    expect(allStorage().join('\n')).not.toContain(SECRET);
  });

  it('says when copying failed', async () => {
    const user = userEvent.setup();
    const clipboard = { writeText: async () => Promise.reject(new Error('denied')) };
    render(withSession(<IntegrationsPage api={fakeIntegrationsApi().api} clipboard={clipboard} />));
    await screen.findByText('Nenhum agente conectado.');
    await user.click(screen.getByRole('button', { name: 'Copiar configuração' }));
    expect(screen.getByRole('status').textContent).toBe(COPY_FAILED);
  });

  it('saves a card only when it changed, revokes at once, and shows a failure without losing the list', async () => {
    const user = userEvent.setup();
    const fake = fakeIntegrationsApi({
      revokeAccess: async () => Promise.reject(new Error('O serviço recusou.')),
    });
    fake.accesses.push(sampleAccess(), sampleAccess({ id: 'a2', name: 'Velho', revoked_at: '2026-01-01T00:00:00Z' }));
    render(withSession(<IntegrationsPage api={fake.api} />));
    const card = await screen.findByRole('article', { name: 'Professor' });
    expect(within(card).getByText('qvm_abcd… · expira em 12/03/2027 · ainda não utilizado')).toBeTruthy();
    const save = within(card).getByRole('button', { name: 'Salvar permissões' });
    expect(save).toHaveProperty('disabled', true);
    await user.click(within(card).getByLabelText('Professor · Cards de tarefas · Remover'));
    expect(within(card).getByLabelText('Professor · Cards de tarefas · Consultar')).toHaveProperty('checked', true);
    await user.click(save);
    expect(fake.callsOf('updateAccess')).toEqual([
      ['updateAccess', 'a1', { name: 'Professor', scopes: ['cards:delete', 'cards:read', 'study:read'] }],
    ]);

    const revoked = screen.getByRole('article', { name: 'Velho' });
    expect(within(revoked).getByText('Revogado')).toBeTruthy();
    expect(within(revoked).queryByRole('button')).toBeNull();

    await user.click(within(card).getByRole('button', { name: 'Revogar acesso' }));
    expect(await screen.findByRole('alert')).toHaveProperty('textContent', 'O serviço recusou.');
    expect(screen.getAllByRole('article')).toHaveLength(2);
  });
});

describe('the consent view', () => {
  const openConsent = async (requestId: string, overrides = {}) => {
    window.location.hash = `#/integrations/authorize?request=${encodeURIComponent(requestId)}`;
    const opened: string[] = [];
    const fake = fakeIntegrationsApi(overrides);
    render(
      withSession(
        <IntegrationsPage
          api={fake.api}
          openReturn={async (url) => {
            opened.push(url);
          }}
        />,
      ),
    );
    return { fake, opened };
  };

  it.each(['', '.', '..'])('refuses the request id %j without calling the service', async (id) => {
    const { fake } = await openConsent(id);
    expect(screen.getByRole('alert').textContent).toBe(INVALID_REQUEST);
    expect(fake.calls).toEqual([]);
  });

  it('offers only the requested scopes with the reads checked, and shows where it returns', async () => {
    const { fake } = await openConsent('a/../x');
    expect(fake.callsOf('getOAuthRequest')).toEqual([['getOAuthRequest', 'a/../x']]);
    await screen.findByText('Agente Professor quer acessar seus dados no Quorvel.');
    expect(screen.getByText('Conta: ana@exemplo.com')).toBeTruthy();
    expect(screen.getByText('http://localhost:33418')).toBeTruthy();
    const boxes = screen.getAllByRole('checkbox') as HTMLInputElement[];
    expect(boxes.map((box) => [box.getAttribute('aria-label'), box.checked])).toEqual([
      ['Agente Professor · Estudo · Consultar', true],
      ['Agente Professor · Estudo · Criar e editar', false],
      ['Agente Professor · Cards de tarefas · Consultar', true],
    ]);
    expect(screen.queryByText('Remover')).toBeNull();
  });

  it.each([
    ['Autorizar acesso', true],
    ['Recusar', false],
  ])('%s sends the decision and opens the return through the opener', async (button, approve) => {
    const user = userEvent.setup();
    const { fake, opened } = await openConsent('r1');
    await user.click(await screen.findByRole('button', { name: button }));
    expect(fake.callsOf('decideOAuthRequest')).toEqual([
      ['decideOAuthRequest', 'r1', { approve, scopes: ['cards:read', 'study:read'], expires_in_days: 90 }],
    ]);
    expect(opened).toEqual(['http://localhost:33418/callback?code=c1&state=s1']);
    expect(screen.getByRole('status').textContent).toBe(RETURN_OPENED);
    expect(screen.getByRole('button', { name: 'Autorizar acesso' })).toHaveProperty('disabled', true);
  });

  it.each([
    ['another origin', 'http://localhost:9999/cb?code=1', OTHER_RETURN],
    ['a script address', 'javascript:alert(1)', UNSAFE_RETURN],
  ])('refuses to return to %s', async (_case, address, message) => {
    const user = userEvent.setup();
    const { opened } = await openConsent('r1', { decideOAuthRequest: async () => address });
    await user.click(await screen.findByRole('button', { name: 'Autorizar acesso' }));
    expect(screen.getByRole('alert').textContent).toBe(message);
    expect(opened).toEqual([]);
  });

  it('follows the fragment back to the list', async () => {
    await openConsent('r1');
    await screen.findByText('Agente Professor quer acessar seus dados no Quorvel.');
    await act(async () => {
      window.location.hash = '#/integrations';
      window.dispatchEvent(new HashChangeEvent('hashchange'));
    });
    expect(await screen.findByText('Agentes externos via MCP')).toBeTruthy();
  });
});
