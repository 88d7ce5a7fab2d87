import { readFileSync } from 'node:fs';
import type { BrowserContext, Page } from '@playwright/test';

export interface FakeSession {
  token: string;
  user: { user_id: string; email: string; name: string };
}

/** A fixed reply; `code` is one of the host's error codes ("failed" when absent). */
export type FixedAnswer = { value: unknown } | { error: string; code?: string };

export interface FakeHostConfig {
  /** Stored session; null or absent means signed out. */
  session?: FakeSession | null;
  notificationPermission?: 'granted' | 'denied' | 'default';
  permissionAnswer?: 'granted' | 'denied';
  answers?: Record<string, FixedAnswer>;
  /** What check_update offers; null or absent means the running version is current. */
  update?: { version: string; date?: string; body?: string } | null;
}

export interface HostCall {
  command: string;
  args: Record<string, unknown>;
}

/** A file the page saved through save_file; size, type and text once the fake read the blob. */
export interface SavedFile {
  name: string;
  private: boolean;
  openAfter: boolean;
  size?: number;
  type?: string;
  /** For files up to 64 KiB. */
  text?: string;
}

export const DEMO_SESSION: FakeSession = {
  token: 'e2e-token',
  user: { user_id: 'u-e2e-1', email: 'ana.souza@example.com', name: 'Ana Souza' },
};

/** The seeded demo player of the demo service (a mid-level game, quests, wishes), signed in through the fake vault. */
export const DEMO_PLAYER: FakeSession = {
  token: 'e2e-demo-token',
  user: { user_id: 'u-demo', email: 'demo@quorvel.app', name: 'Demo' },
};

const SOURCE = readFileSync(new URL('./fake-host.browser.js', import.meta.url), 'utf8');

/**
 * Installs the fake host in every top document the context opens. Like the
 * host's relay, it is never in a frame: a lesson widget's frame has no host.
 */
export async function installFakeHost(context: BrowserContext, config: FakeHostConfig): Promise<void> {
  await context.addInitScript({
    content: `(() => {\nif (window.top !== window) return;\n${SOURCE}\ninstallQuorvelFakeHost(${JSON.stringify(config)});\n})();`,
  });
}

/** Test-side handle on the fake host of one page. */
export class FakeHostHandle {
  constructor(private readonly page: Page) {}

  async calls(command?: string): Promise<HostCall[]> {
    const all = await this.page.evaluate('window.__fakeHost.calls.slice()');
    return (all as HostCall[]).filter((call) => command === undefined || call.command === command);
  }

  /** The session text the fake vault holds now, or null. */
  async vault(): Promise<string | null> {
    return (await this.page.evaluate('window.__fakeHost.vault()')) as string | null;
  }

  /** The files the page saved, in order. */
  async saved(): Promise<SavedFile[]> {
    return (await this.page.evaluate('window.__fakeHost.saved()')) as SavedFile[];
  }

  async setAnswer(command: string, answer: FixedAnswer | null): Promise<void> {
    await this.page.evaluate(([c, a]) => (window as unknown as FakeHostWindow).__fakeHost.setAnswer(c, a), [
      command,
      answer,
    ] as const);
  }

  /** Sends a host event to the page, as the host's relay does. */
  async emit(name: string, payload: unknown): Promise<void> {
    await this.page.evaluate(([n, p]) => (window as unknown as FakeHostWindow).__fakeHost.emit(n, p), [
      name,
      payload,
    ] as const);
  }
}

interface FakeHostWindow {
  __fakeHost: {
    setAnswer(command: string, answer: FixedAnswer | null): void;
    emit(name: string, payload: unknown): void;
  };
}
