import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { AxeBuilder } from '@axe-core/playwright';
import { expect, type Page, test } from '@playwright/test';
import { type AppPage, PHONE, WIDE } from './app.ts';
import { PAGES_DIR } from './paths.ts';

export interface CheckSize {
  /** Names the screenshot: <page>-<size>.png. */
  name: string;
  width: number;
  height: number;
}

/** The main window at its default size, and a phone held upright. */
export const CHECK_SIZES: readonly CheckSize[] = [
  { name: 'wide', ...WIDE },
  { name: 'narrow', ...PHONE },
];

export interface PageCheckOptions {
  sizes?: readonly CheckSize[];
  /** The window is drawn see-through: screenshots keep the page's transparency. */
  transparent?: boolean;
}

/** One accessibility rule the page breaks, with where and why. */
export interface AxeFinding {
  id: string;
  impact: string | null;
  help: string;
  targets: string[];
  /** axe's explanation for each target, in the same order. */
  summaries: string[];
}

const BLOCKING_IMPACTS = new Set(['serious', 'critical']);

/**
 * The check every page passes, run at the end of its test. At each size it
 * saves a screenshot to e2e/.out/pages/<name>-<size>.png, runs axe (any
 * serious or critical finding fails; all findings go to <name>-axe.json) and
 * hit-tests every visible control in view (a control another element covers
 * fails). Over the whole test, the page must have logged no console
 * error, thrown nothing and broken no content policy.
 */
export async function checkPage(app: AppPage, name: string, options: PageCheckOptions = {}): Promise<void> {
  const { page, trouble } = app;
  // Two axe runs and the hit tests take a while on a busy machine: the check brings its own time.
  test.info().setTimeout(test.info().timeout + 120_000);
  mkdirSync(PAGES_DIR, { recursive: true });
  const failures: string[] = [];
  const findings: Record<string, AxeFinding[]> = {};

  for (const size of options.sizes ?? CHECK_SIZES) {
    await page.setViewportSize({ width: size.width, height: size.height });
    await settle(page);
    await page.screenshot({ path: join(PAGES_DIR, `${name}-${size.name}.png`), omitBackground: options.transparent });

    findings[size.name] = await axeFindings(page);
    for (const finding of findings[size.name]!) {
      if (!BLOCKING_IMPACTS.has(finding.impact ?? '')) continue;
      failures.push(
        `${size.name}: axe ${finding.impact} ${finding.id} (${finding.help}) at ${finding.targets.join(', ')}`,
      );
    }
    for (const covered of await coveredControls(page)) failures.push(`${size.name}: ${covered}`);
  }

  const report = `${JSON.stringify(findings, null, 2)}\n`;
  writeFileSync(join(PAGES_DIR, `${name}-axe.json`), report);
  await test.info().attach(`${name}-axe.json`, { body: report, contentType: 'application/json' });

  failures.push(
    ...trouble.pageErrors.map((text) => `uncaught error: ${text}`),
    ...trouble.consoleErrors.map((text) => `console error: ${text}`),
    ...trouble.cspViolations.map((text) => `content policy violation: ${text}`),
  );
  expect(failures, `page check of ${name}`).toEqual([]);
}

/** Waits for fonts, for running transitions and other finite animations to end, and for two frames. */
async function settle(page: Page): Promise<void> {
  await page.evaluate(async () => {
    await document.fonts.ready;
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    await frame();
    const finite = document.getAnimations().filter((a) => a.effect?.getTiming().iterations !== Infinity);
    await Promise.race([
      Promise.all(finite.map((a) => a.finished.catch(() => undefined))),
      new Promise((resolve) => setTimeout(resolve, 2_000)),
    ]);
    await frame();
    await frame();
  });
}

// Rules axe still marks experimental that the page check runs anyway: a
// control's name must start with the text it shows (WCAG 2.5.3).
const EXTRA_RULES = ['label-content-name-mismatch'];

async function axeFindings(page: Page): Promise<AxeFinding[]> {
  const rules = Object.fromEntries(EXTRA_RULES.map((id) => [id, { enabled: true }]));
  const results = await new AxeBuilder({ page }).options({ rules }).analyze();
  return results.violations.map((violation) => ({
    id: violation.id,
    impact: violation.impact ?? null,
    help: violation.help,
    targets: violation.nodes.map((node) => node.target.map(String).join(' >> ')),
    summaries: violation.nodes.map((node) => node.failureSummary ?? ''),
  }));
}

/**
 * Controls in view that a click at their centre would not reach, at the top of
 * the page and, when it scrolls, at its end. Each entry names the control and
 * the element on top of it.
 */
async function coveredControls(page: Page): Promise<string[]> {
  const found: string[] = [];
  for (const position of ['top', 'end'] as const) {
    const moved = await page.evaluate((where) => {
      const scroller = document.scrollingElement ?? document.documentElement;
      const before = scroller.scrollTop;
      scroller.scrollTop = where === 'top' ? 0 : scroller.scrollHeight;
      return scroller.scrollTop !== before;
    }, position);
    if (position === 'end' && !moved) break;
    await settle(page);
    const covered = await page.evaluate(findCoveredControls);
    found.push(...covered.map((text) => (position === 'end' ? `${text} (scrolled to the end)` : text)));
  }
  await page.evaluate(() => (document.scrollingElement ?? document.documentElement).scrollTo(0, 0));
  return found;
}

/**
 * Runs in the page: hit-tests each visible control at its centre and halfway to
 * each side. A control scrolled under the window's top or bottom bar is only
 * out of view, not covered.
 */
export function findCoveredControls(): string[] {
  const CONTROLS = [
    'a[href]',
    'button',
    'input:not([type=hidden])',
    'select',
    'textarea',
    'summary',
    '[role=button]',
    '[role=link]',
    '[role=checkbox]',
    '[role=radio]',
    '[role=switch]',
    '[role=tab]',
    '[role=menuitem]',
    '[role=option]',
    "[tabindex]:not([tabindex='-1'])",
  ].join(', ');

  const describe = (el: Element): string => {
    const id = el.id ? `#${el.id}` : '';
    const classes = [...el.classList].map((c) => `.${c}`).join('');
    const text = (el.getAttribute('aria-label') ?? el.textContent ?? '').replace(/\s+/g, ' ').trim().slice(0, 50);
    return `<${el.tagName.toLowerCase()}${id}${classes}>${text ? ` "${text}"` : ''}`;
  };

  // The centre and a point halfway to each side: something covering half a control counts too.
  const SPOTS: Array<[number, number]> = [
    [0.5, 0.5],
    [0.25, 0.5],
    [0.75, 0.5],
    [0.5, 0.25],
    [0.5, 0.75],
  ];
  const reaches = (control: Element, hit: Element | null): boolean => {
    if (!hit || hit === control || control.contains(hit)) return true;
    // A click on an input's own label reaches the input.
    const labels = 'labels' in control ? (control as HTMLInputElement).labels : null;
    return Boolean(labels && [...labels].some((label) => label.contains(hit)));
  };

  // A bar fixed across the window's top or bottom edge (the app header, the
  // bottom navigation) or floating over the bottom hides only what scrolling can bring out from under it:
  // under the top bar once the page has scrolled, under the bottom bar while
  // the page can still scroll further.
  const scroller = document.scrollingElement ?? document.documentElement;
  const canScrollUp = scroller.scrollTop > 0;
  const canScrollDown = scroller.scrollTop + scroller.clientHeight < scroller.scrollHeight - 1;
  const scrolledUnderBar = (hit: Element): boolean => {
    for (let el: Element | null = hit; el; el = el.parentElement) {
      const { position } = getComputedStyle(el);
      if (position !== 'fixed' && position !== 'sticky') continue;
      // A floating bar (the board's bulk bar) leaves its height free at the
      // page's end, so it too hides only what scrolling further brings out.
      if (el.hasAttribute('data-floating-bar')) return canScrollDown;
      const rect = el.getBoundingClientRect();
      if (rect.width < window.innerWidth * 0.9) return false;
      return (rect.top <= 0 && canScrollUp) || (rect.bottom >= window.innerHeight && canScrollDown);
    }
    return false;
  };

  // A spot scrolled out of an inner scroll area (a conversation, a long list)
  // is out of view there, not covered: that area's own box clips it.
  const clippedAway = (control: Element, x: number, y: number): boolean => {
    for (let el = control.parentElement; el && el !== scroller; el = el.parentElement) {
      const { overflowX, overflowY } = getComputedStyle(el);
      if (overflowX === 'visible' && overflowY === 'visible') continue;
      const rect = el.getBoundingClientRect();
      if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) return true;
    }
    return false;
  };

  const problems: string[] = [];
  for (const control of document.querySelectorAll(CONTROLS)) {
    if (!control.checkVisibility({ visibilityProperty: true })) continue;
    // Not meant to take clicks at all.
    if (getComputedStyle(control).pointerEvents === 'none') continue;
    // A link that wraps has a box per line; each is tested.
    check: for (const box of control.getClientRects()) {
      // Visually hidden controls (kept for screen readers) are a pixel or less.
      if (box.width < 2 || box.height < 2) continue;
      for (const [fx, fy] of SPOTS) {
        const x = box.left + box.width * fx;
        const y = box.top + box.height * fy;
        if (x < 0 || y < 0 || x >= window.innerWidth || y >= window.innerHeight) continue;
        if (clippedAway(control, x, y)) continue;
        const hit = document.elementFromPoint(x, y);
        if (reaches(control, hit) || scrolledUnderBar(hit!)) continue;
        problems.push(`${describe(control)} is covered by ${describe(hit!)} at (${Math.round(x)}, ${Math.round(y)})`);
        break check;
      }
    }
  }
  return problems;
}
