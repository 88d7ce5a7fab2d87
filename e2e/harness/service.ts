import { type ChildProcess, spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { SERVICE_DIR } from './paths.ts';
import { TIME_ZONE } from './time-zone.ts';

const START_TIMEOUT_MS = 30_000;

export interface FailureRule {
  method?: string;
  path: string;
  status: number;
  body?: unknown;
  times?: number;
}

/** Requests the service runs and then answers with a cut connection. */
export interface LostAnswerRule {
  method?: string;
  path: string;
  times?: number;
}

/** Work of the study engine a test can make fail next. */
export type StudyWorkKind = 'upload' | 'url' | 'retry' | 'generation';

export interface LatencyRule {
  method?: string;
  path: string;
  ms: number;
  times?: number;
}

/**
 * The demo service in test mode, run as its own process exactly as scripts run
 * it. It can be stopped and started again on the same port, which is how a
 * test takes the service away from an interface built for that origin.
 */
export class DemoService {
  #child: ChildProcess | undefined;
  #port = 0;
  #log = '';

  /** Origin the interface must be built for, e.g. http://127.0.0.1:40123. */
  get origin(): string {
    if (this.#port === 0) throw new Error('demo service not started');
    return `http://127.0.0.1:${this.#port}`;
  }

  get apiBase(): string {
    return `${this.origin}/api/v1`;
  }

  get running(): boolean {
    return this.#child !== undefined;
  }

  /** Starts on `port`, or on a free port when 0, and waits for the listening line. */
  async start(port = this.#port): Promise<void> {
    if (this.#child) throw new Error('demo service already running');
    if (!existsSync(join(SERVICE_DIR, 'node_modules'))) {
      throw new Error(`demo-service has no node_modules: run "npm ci" in ${SERVICE_DIR}`);
    }
    const child = spawn(process.execPath, ['--import', 'tsx', 'src/main.ts', '--test', '--port', String(port)], {
      cwd: SERVICE_DIR,
      // The same time zone as the pages under test.
      env: { ...process.env, TZ: TIME_ZONE },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    this.#child = child;
    // A worker that ends without tearing down leaves no service behind.
    const killOnExit = () => child.kill('SIGKILL');
    process.once('exit', killOnExit);
    child.once('exit', () => process.off('exit', killOnExit));
    this.#log = '';
    child.stdout!.setEncoding('utf8');
    child.stderr!.setEncoding('utf8');
    child.stderr!.on('data', (chunk: string) => (this.#log += chunk));

    this.#port = await new Promise<number>((resolve, reject) => {
      let stdout = '';
      let listening = false;
      const timer = setTimeout(() => {
        child.kill('SIGKILL');
        reject(new Error(`demo service did not start in time\n${stdout}${this.#log}`));
      }, START_TIMEOUT_MS);
      child.once('exit', (code) => {
        if (this.#child === child) this.#child = undefined;
        if (listening) return;
        clearTimeout(timer);
        reject(new Error(`demo service exited with ${code} before listening\n${stdout}${this.#log}`));
      });
      child.stdout!.on('data', (chunk: string) => {
        stdout += chunk;
        const match = /^listening on http:\/\/127\.0\.0\.1:(\d+)$/m.exec(stdout);
        if (match && !listening) {
          listening = true;
          clearTimeout(timer);
          resolve(Number(match[1]));
        }
      });
    });
  }

  async stop(): Promise<void> {
    const child = this.#child;
    if (!child) return;
    const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()));
    child.kill('SIGTERM');
    const timer = setTimeout(() => child.kill('SIGKILL'), 5_000);
    await exited;
    clearTimeout(timer);
    this.#child = undefined;
  }

  /** Back to the seed state with no injected faults; starts the service again if a test stopped it. */
  async reset(): Promise<void> {
    if (!this.running) await this.start();
    await this.#control('reset');
  }

  async setConfig(config: { signup_enabled?: boolean }): Promise<void> {
    await this.#control('config', config);
  }

  async fail(rule: FailureRule): Promise<void> {
    await this.#control('fail', rule);
  }

  /** Matching requests run (their effect stays), but the client gets a connection reset instead of the answer. */
  async loseAnswer(rule: LostAnswerRule): Promise<void> {
    await this.#control('fail', { ...rule, after: true });
  }

  /** How many service-clock seconds indexing a source and generating a lesson take; whether an engine is configured. */
  async setStudyEngine(settings: {
    indexing_seconds?: number;
    generation_seconds?: number;
    configured?: boolean;
  }): Promise<void> {
    await this.#control('study/settings', settings);
  }

  /** The next study work of that kind ends in an error (with this message and action when given). */
  async failNextStudyWork(kind: StudyWorkKind, error: { message?: string; action?: string } = {}): Promise<void> {
    await this.#control('study/fail-next', { kind, ...error });
  }

  async delay(rule: LatencyRule): Promise<void> {
    await this.#control('latency', rule);
  }

  /** The next transcription's answer: a text, or a failure with its status and detail. */
  async setVoiceAnswer(answer: { text: string } | { status: number; detail: string }): Promise<void> {
    await this.#control('voice', answer);
  }

  /** Makes a session the interface already holds (the fake vault's) valid on the service. */
  async registerSession(session: {
    token: string;
    user: { user_id: string; email: string; name: string };
    /** Console capabilities to give the account (kept when a later call names none). */
    capabilities?: string[];
  }): Promise<void> {
    const { capabilities } = session;
    await this.#control('sessions', {
      token: session.token,
      ...session.user,
      ...(capabilities ? { capabilities } : {}),
    });
  }

  /** Sets fields of an account's game profile and replaces whole game records (quests, penalties, …). */
  async stageGame(userId: string, change: { profile?: object } & Record<string, unknown>): Promise<void> {
    await this.#control(`accounts/${encodeURIComponent(userId)}/game`, change);
  }

  /** Moves the service's clock `ms` on from where it is. */
  async advanceClock(ms: number): Promise<void> {
    await this.#control('clock', { advance_ms: ms });
  }

  /** Adds plain COMMON items to an account's backpack (250 unless told otherwise). */
  async giveItems(userId: string, count?: number): Promise<void> {
    await this.#control(`accounts/${encodeURIComponent(userId)}/items`, count === undefined ? {} : { count });
  }

  /** Replaces an account's board cards by `count` generated ones, dealt over its columns. */
  async fillBoard(userId: string, count: number): Promise<void> {
    await this.#control(`accounts/${encodeURIComponent(userId)}/board/fill`, { count });
  }

  /** Replaces an account's notes by `count` generated ones (every category, one in ten pinned). */
  async fillNotes(userId: string, count: number): Promise<void> {
    await this.#control(`accounts/${encodeURIComponent(userId)}/notes/fill`, { count });
  }

  /** Replaces an account's board by the one described, column by column and card by card. */
  async stageBoard(
    userId: string,
    board: { columns: Array<{ name: string; cards?: Array<{ title: string } & Record<string, unknown>> }> },
  ): Promise<void> {
    await this.#control(`accounts/${encodeURIComponent(userId)}/board`, board);
  }

  /** Bulk requests on the account's current board report these card ids as failed (until it is replaced). */
  async failBulkCards(userId: string, cardIds: string[]): Promise<void> {
    await this.#control(`accounts/${encodeURIComponent(userId)}/board/bulk-failures`, { card_ids: cardIds });
  }

  /** Tutor jobs of `kind` take `seconds` of service clock from now on (until reset). */
  async setTeachingJobSeconds(kind: string, seconds: number): Promise<void> {
    await this.#control('teaching/settings', { kind, seconds });
  }

  /** Replaces an account's memories and other profile evidence by generated ones. */
  async fillMemories(userId: string, counts: { memories?: number; evidence?: number }): Promise<void> {
    await this.#control(`accounts/${encodeURIComponent(userId)}/memories`, counts);
  }

  /** Sends a change notice to the open events streams (of one user, or all). */
  async pushEvent(event: { event_type: string; event: string; metadata?: object; user_id?: string }): Promise<void> {
    await this.#control('events/push', event);
  }

  /** Sends `raw` as a stream message exactly as given, valid JSON or not. */
  async pushRaw(raw: string): Promise<void> {
    await this.#control('events/push', { raw });
  }

  async streamStatus(state: string): Promise<void> {
    await this.#control('events/status', { state });
  }

  /** Open streams stay open but carry nothing for `ms`. */
  async silenceStreams(ms: number): Promise<void> {
    await this.#control('events/silence', { ms });
  }

  /** New stream connections are refused for `ms`. */
  async refuseStreams(ms: number): Promise<void> {
    await this.#control('events/refuse', { ms });
  }

  async dropStreams(): Promise<void> {
    await this.#control('events/drop');
  }

  /** The open events streams (user ids, one per stream) and how many were served since the last reset. */
  async streams(): Promise<{ open: number; opened: number; users: string[] }> {
    const res = await fetch(`${this.origin}/__test/events/streams`);
    if (!res.ok) throw new Error(`/__test/events/streams answered ${res.status}`);
    return (await res.json()) as { open: number; opened: number; users: string[] };
  }

  /** Opens an agent's consent request for one account; gives its id. */
  async openConsentRequest(fields: {
    user_id: string;
    client_name?: string;
    redirect_uri?: string;
    scopes?: string[];
  }): Promise<string> {
    const res = await fetch(`${this.origin}/__test/integrations/oauth-requests`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(fields),
    });
    if (!res.ok) throw new Error(`/__test/integrations/oauth-requests answered ${res.status}`);
    return ((await res.json()) as { id: string }).id;
  }

  /** The next account deletion of the console ends ERROR, with this message or none. */
  async failNextAccountDeletion(message: string | null = null): Promise<void> {
    await this.#control('admin/fail-next-delete', { message });
  }

  /** How the next assistant Runs misbehave (`{}` clears); see the demo service's README. */
  async setChatFaults(faults: Record<string, unknown>): Promise<void> {
    await this.#control('chat', faults);
  }

  async #control(name: string, body: object = {}): Promise<void> {
    const res = await fetch(`${this.origin}/__test/${name}`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(body),
    });
    if (!res.ok) throw new Error(`/__test/${name} answered ${res.status}: ${await res.text()}`);
  }
}
