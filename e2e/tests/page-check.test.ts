// Each page, in the state a person meets it, passes the page check at the window's default size and on a phone.
import type { AppPage, OpenOptions } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage, type PageCheckOptions } from '../harness/page-check.ts';
import {
  configAnswered,
  expectedVersionText,
  modeSwitch,
  nameField,
  sideNav,
  signInHeading,
  versionFooter,
} from '../harness/ui.ts';

const SIGNED_OUT = { session: null };
const FOCUS_RECORD = `
  window.__QUORVEL_WINDOW__ = 'focus';
  localStorage.setItem("cacada_ativa_v1", JSON.stringify({
    cardId: "c-1",
    cardName: "(3) Revisar o relatório [25min]",
    plannedMinutes: 20,
    startedAt: Date.now() - 61000,
    url: "",
  }));
`;

interface PageCase {
  name: string;
  open: OpenOptions;
  /** Brings the page to the state checked. */
  arrive(app: AppPage, expectedVersion: string): Promise<void>;
  check?: PageCheckOptions;
}

const PAGES: PageCase[] = [
  {
    name: 'sign-in',
    open: { host: SIGNED_OUT },
    async arrive({ page }, version) {
      await expect(signInHeading(page)).toBeVisible();
      await configAnswered(page);
      await expect(modeSwitch(page, 'Criar conta')).toBeVisible();
      await expect(versionFooter(page)).toHaveText(version);
    },
  },
  {
    name: 'sign-up',
    open: { host: SIGNED_OUT },
    async arrive({ page }, version) {
      await modeSwitch(page, 'Criar conta').check();
      await expect(nameField(page)).toBeFocused();
      await expect(versionFooter(page)).toHaveText(version);
    },
  },
  {
    name: 'shell',
    open: {},
    async arrive({ page }, version) {
      await expect(sideNav(page)).toBeVisible();
      await expect(page.getByTitle(/^Canal de eventos do Sistema: /)).toHaveText('AO VIVO');
      await expect(versionFooter(page)).toHaveText(version);
    },
  },
  {
    name: 'connection-check',
    open: { path: '/#/native-check', host: SIGNED_OUT },
    async arrive({ page }) {
      await page.getByRole('button', { name: 'Verificar conexão', exact: true }).click();
      await expect(page.getByText('Conexão disponível. Cadastro público aberto.', { exact: true })).toBeVisible();
    },
  },
  {
    // A 460×64 see-through window on the desktop; no other size is ever drawn.
    name: 'focus-window',
    open: { viewport: { width: 460, height: 64 }, host: SIGNED_OUT, initScript: FOCUS_RECORD },
    async arrive({ page }) {
      await expect(page.getByRole('status', { name: /^Sessão de foco: Revisar o relatório, / })).toBeVisible();
    },
    check: { sizes: [{ name: 'window', width: 460, height: 64 }], transparent: true },
  },
];

test.describe('page check', () => {
  for (const { name, open, arrive, check } of PAGES) {
    test(`${name} page`, async ({ openApp, stack }) => {
      const app = await openApp(open);
      await arrive(app, expectedVersionText(stack.buildInfo));
      await checkPage(app, name, check);
    });
  }
});
