import type { Locator, Page } from "playwright-core";
import type { BuildInfo } from "./harness.ts";

/** Waits until `read()` returns `expected` (compared as JSON), or fails with the last value seen. */
export async function eventually<T>(read: () => Promise<T>, expected: T, timeoutMs = 10_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  let last: T = await read();
  while (JSON.stringify(last) !== JSON.stringify(expected)) {
    if (Date.now() > deadline) {
      throw new Error(`expected ${JSON.stringify(expected)}, last saw ${JSON.stringify(last)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
    last = await read();
  }
}

export const sideNav = (page: Page): Locator => page.getByRole("navigation", { name: "Navegação principal" });
export const bottomNav = (page: Page): Locator => page.getByRole("navigation", { name: "Navegação inferior" });
export const errorBanner = (page: Page): Locator => page.getByRole("alert");
export const heading1 = (page: Page): Locator => page.locator("h1");

/** A navigation entry by its exact label, whether drawn as a link or a button. */
export function navEntry(scope: Locator, label: string): Locator {
  return scope
    .getByRole("link", { name: label, exact: true })
    .or(scope.getByRole("button", { name: label, exact: true }));
}

/** Labels of the entries marked as the current page. */
export async function currentEntries(scope: Locator): Promise<string[]> {
  const items = scope.locator('[aria-current="page"]');
  return (await items.allInnerTexts()).map((text) => text.trim());
}

export async function hashOf(page: Page): Promise<string> {
  return new URL(page.url()).hash;
}

/** The footer text the build should show: short revision, "Desktop" on Linux. */
export function expectedVersionText(info: BuildInfo): string {
  const match = /^[0-9a-f]{40}/i.test(info.revision);
  const revision = match ? info.revision.slice(0, 7) + (info.revision.endsWith("-local") ? " local" : "") : info.revision;
  return `v${info.version} · ${revision} · Desktop`;
}

/** Colour and background as drawn: tells a highlighted entry from a plain one without knowing class names. */
export async function lookOf(entry: Locator): Promise<string> {
  return entry.evaluate((el) => {
    const style = getComputedStyle(el);
    return `${style.color} on ${style.backgroundColor}`;
  });
}
