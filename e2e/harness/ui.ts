import { expect, type Locator, type Page } from '@playwright/test';
import type { BuildInfo } from './stack.ts';

export const sideNav = (page: Page): Locator => page.getByRole('navigation', { name: 'Navegação principal' });
export const bottomNav = (page: Page): Locator => page.getByRole('navigation', { name: 'Navegação inferior' });
export const errorBanner = (page: Page): Locator => page.getByRole('alert');
export const heading1 = (page: Page): Locator => page.locator('h1');
/** What the page itself draws in the main column: its header and content, not the shell's footer. */
export const pageContent = (page: Page): Locator => page.getByRole('main').locator('.qv-column');
export const versionFooter = (scope: Page | Locator): Locator => scope.getByLabel('Versão do aplicativo');

/** A navigation entry by its exact label (and any badge, e.g. "Tarefas (3 abertas)"), as a link or a button. */
export function navEntry(scope: Locator, label: string): Locator {
  const name = new RegExp(`^${label.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}( \\(.+\\))?$`);
  return scope.getByRole('link', { name }).or(scope.getByRole('button', { name }));
}

/** The entries marked as the current page; check them with toHaveText([labels]). */
export const currentEntries = (scope: Locator): Locator => scope.locator('[aria-current="page"]');

/** Waits until the page's fragment is exactly `hash`, e.g. "#/board". */
export async function expectHash(page: Page, hash: string): Promise<void> {
  await expect(page).toHaveURL((url) => url.hash === hash);
}

/** The footer text the build should show: short revision, "Desktop" on Linux. */
export function expectedVersionText(info: BuildInfo): string {
  const match = /^[0-9a-f]{40}/i.test(info.revision);
  const revision = match
    ? info.revision.slice(0, 7) + (info.revision.endsWith('-local') ? ' local' : '')
    : info.revision;
  return `v${info.version} · ${revision} · Desktop`;
}

/** Colour and background as drawn: tells a highlighted entry from a plain one without knowing class names. */
export async function lookOf(entry: Locator): Promise<string> {
  return entry.evaluate((el) => {
    const style = getComputedStyle(el);
    return `${style.color} on ${style.backgroundColor}`;
  });
}

export const SIGN_IN_HEADING = 'Aprenda um pouco. Avance todos os dias.';
export const RESTORE_FAILED = 'Não foi possível restaurar sua sessão. Entre novamente.';

export const signInHeading = (page: Page): Locator => page.getByRole('heading', { name: SIGN_IN_HEADING, exact: true });
/** The sign-in form's fields, by their visible labels. */
export const nameField = (page: Page): Locator => page.getByLabel('Nome', { exact: true });
export const emailField = (page: Page): Locator => page.getByLabel('Email', { exact: true });
export const passwordField = (page: Page): Locator => page.getByLabel('Senha', { exact: true });
export const modeSwitch = (page: Page, label: 'Entrar' | 'Criar conta'): Locator =>
  page.getByRole('radio', { name: label, exact: true });
export const submitButton = (page: Page, label: 'Entrar' | 'Criar conta'): Locator =>
  page.getByRole('button', { name: label, exact: true });

/** Fills the sign-in form and submits it. */
export async function signIn(page: Page, email: string, password: string): Promise<void> {
  await emailField(page).fill(email);
  await passwordField(page).fill(password);
  await submitButton(page, 'Entrar').click();
}

/** Switches the form to sign-up, fills it and submits it. */
export async function signUp(page: Page, name: string, email: string, password: string): Promise<void> {
  await modeSwitch(page, 'Criar conta').check();
  await nameField(page).fill(name);
  await emailField(page).fill(email);
  await passwordField(page).fill(password);
  await submitButton(page, 'Criar conta').click();
}

/** Waits until the page has had the service's public configuration answered. */
export async function configAnswered(page: Page): Promise<void> {
  await page.waitForFunction(() =>
    performance.getEntriesByType('resource').some((entry) => entry.name.endsWith('/api/v1/auth/config')),
  );
  // The answer is read and drawn right after; one frame and a task are enough.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50))));
}

/** The quest log in the "Metas" tab of Hoje. */
export const questLogTab = (page: Page, name: string): Locator =>
  page.getByRole('tablist', { name: 'Registro de metas' }).getByRole('tab', { name: new RegExp(`^${name}`) });
export const recurringCard = (page: Page, title: string): Locator =>
  page.locator('article').filter({ has: page.getByRole('heading', { name: title, exact: true }) });
export const recurringStatusChip = (page: Page, label: string): Locator =>
  page.getByRole('group', { name: 'Filtrar por estado' }).getByRole('button', { name: label, exact: true });

export async function openQuestLog(page: Page): Promise<void> {
  await page.getByRole('tab', { name: /^Metas/ }).click();
  await expect(questLogTab(page, 'Ativas')).toHaveAttribute('aria-selected', 'true');
}

/** Presses Tab `presses` times (Shift+Tab with `backwards`) and says where the focus was after each press that left `scope`. */
export async function tabEscapes(page: Page, scope: Locator, presses: number, backwards = false): Promise<string[]> {
  const outside: string[] = [];
  for (let press = 1; press <= presses; press += 1) {
    await page.keyboard.press(backwards ? 'Shift+Tab' : 'Tab');
    const inside = await scope.evaluate((root) => root.contains(document.activeElement));
    if (!inside) {
      const where = await page.evaluate(() => {
        const active = document.activeElement;
        return active ? `${active.tagName.toLowerCase()} "${(active.textContent ?? '').trim().slice(0, 40)}"` : 'none';
      });
      outside.push(`press ${press}: ${where}`);
    }
  }
  return outside;
}

/** The visible buttons inside `scope` smaller than 44 × 44 px, as "name w×h". */
export async function buttonsBelowTouchSize(scope: Locator): Promise<string[]> {
  return scope.evaluate((root) =>
    Array.from(root.querySelectorAll('button'))
      .filter((button) => button.getClientRects().length > 0)
      .map((button) => ({ button, box: button.getBoundingClientRect() }))
      .filter(({ box }) => box.width < 44 || box.height < 44)
      .map(
        ({ button, box }) =>
          `${button.getAttribute('aria-label') ?? (button.textContent ?? '').trim()} ${Math.round(box.width)}×${Math.round(box.height)}`,
      ),
  );
}
