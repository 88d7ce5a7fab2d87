import { randomBytes, randomUUID } from 'node:crypto';
import { type AccountData, demoAccountData, emptyAccountData } from './account-data.ts';
import { CAPABILITIES, type ConsoleState, generatedCustomers, seedConsole } from './console.ts';
import { DEMO_OAUTH_REQUEST_ID, emptyIntegrations, type IntegrationsState, openOAuthRequest } from './integrations.ts';
import { hashPasswordSync, type PasswordHash } from './passwords.ts';

/** Public settings the service reports before anyone signs in. */
export interface PublicConfig {
  signup_enabled: boolean;
}

export interface Account {
  user_id: string;
  /** Trimmed and lower-cased; unique. */
  email: string;
  name: string;
  password: PasswordHash;
  /** What the account may do in the operators' console; empty for everyone else. */
  capabilities: string[];
}

/** Everything the service holds. It lives in memory and starts from the seed. */
export interface ServiceState {
  config: PublicConfig;
  /** By e-mail. */
  accounts: Map<string, Account>;
  /** Bearer token → user id. */
  tokens: Map<string, string>;
  /** User id → that account's own data; every account has one. */
  data: Map<string, AccountData>;
  /** Agent keys and consent requests of every account. */
  integrations: IntegrationsState;
  /** The operators' console: customers' extras, traces, configurations, jobs, audit. */
  console: ConsoleState;
}

/** The seeded account that `make run` prints. */
export const DEMO_ACCOUNT = {
  user_id: 'u-demo',
  email: 'demo@quorvel.app',
  name: 'Demo',
  password: 'quorvel-demo',
} as const;

/** The seeded operator, with every console capability. */
export const DEMO_OPERATOR = {
  user_id: 'u-operador',
  email: 'operador@quorvel.app',
  name: 'Operadora',
  password: 'quorvel-operador',
} as const;

/** The seeded support account, which may only read the audit log. */
export const DEMO_SUPPORT = {
  user_id: 'u-suporte',
  email: 'suporte@quorvel.app',
  name: 'Suporte',
  password: 'quorvel-suporte',
} as const;

// Hashed once per process: a reset must stay quick, and the salt is still random.
let demoPassword: PasswordHash | undefined;
let operatorPassword: PasswordHash | undefined;
let supportPassword: PasswordHash | undefined;

/** A password hash nobody signs in with: random bytes no password hashes to. */
const unusablePassword = (): PasswordHash => ({ salt: randomBytes(16), hash: randomBytes(64) });

/** The seed: the demo account with its rich data, stamped with the service's time `now`. */
export function seedState(now: Date): ServiceState {
  demoPassword ??= hashPasswordSync(DEMO_ACCOUNT.password);
  const demo: Account = {
    user_id: DEMO_ACCOUNT.user_id,
    email: DEMO_ACCOUNT.email,
    name: DEMO_ACCOUNT.name,
    password: demoPassword,
    capabilities: [],
  };
  operatorPassword ??= hashPasswordSync(DEMO_OPERATOR.password);
  supportPassword ??= hashPasswordSync(DEMO_SUPPORT.password);
  const operator: Account = {
    user_id: DEMO_OPERATOR.user_id,
    email: DEMO_OPERATOR.email,
    name: DEMO_OPERATOR.name,
    password: operatorPassword,
    capabilities: [...CAPABILITIES],
  };
  const support: Account = {
    user_id: DEMO_SUPPORT.user_id,
    email: DEMO_SUPPORT.email,
    name: DEMO_SUPPORT.name,
    password: supportPassword,
    capabilities: ['audit:read'],
  };
  const customers = generatedCustomers(now);
  const accounts: Account[] = [
    demo,
    operator,
    support,
    ...customers.map(({ user_id, email, name }) => ({
      user_id,
      email,
      name,
      password: unusablePassword(),
      capabilities: [],
    })),
  ];
  const integrations = emptyIntegrations();
  // A consent request waiting for the demo account, for the consent view of `make run`.
  openOAuthRequest(integrations, { id: DEMO_OAUTH_REQUEST_ID, user_id: demo.user_id, ttl_ms: 30 * 86_400_000 }, now);
  return {
    config: { signup_enabled: true },
    accounts: new Map(accounts.map((account) => [account.email, account])),
    tokens: new Map(),
    data: new Map(
      accounts.map((account) => [account.user_id, account === demo ? demoAccountData(now) : emptyAccountData()]),
    ),
    integrations,
    console: seedConsole(now, customers),
  };
}

export function normalizeEmail(email: string): string {
  return email.trim().toLowerCase();
}

/** The one mutable state of a running service; route modules share it. */
export class Store {
  readonly #now: () => Date;
  #state: ServiceState;

  /** `now` is the service's clock, read when the seed is made. */
  constructor(now: () => Date) {
    this.#now = now;
    this.#state = seedState(now());
  }

  get state(): ServiceState {
    return this.#state;
  }

  reset(): void {
    this.#state = seedState(this.#now());
  }

  /** Adds an account with an empty data record of its own. */
  #open(account: Account): Account {
    this.#state.accounts.set(account.email, account);
    this.#state.data.set(account.user_id, emptyAccountData());
    return account;
  }

  /** The account's own data; writes to it reach no other account. */
  dataOf(userId: string): AccountData {
    const data = this.#state.data.get(userId);
    if (!data) throw new Error(`no data for account ${userId}`);
    return data;
  }

  findAccount(email: string): Account | undefined {
    return this.#state.accounts.get(normalizeEmail(email));
  }

  addAccount(fields: { email: string; name: string; password: PasswordHash }): Account {
    return this.#open({ user_id: randomUUID(), ...fields, email: normalizeEmail(fields.email), capabilities: [] });
  }

  /** A new random, opaque bearer token for the account. */
  issueToken(account: Account): string {
    const token = randomBytes(32).toString('base64url');
    this.#state.tokens.set(token, account.user_id);
    return token;
  }

  /**
   * Test mode: makes `token` a valid session of the account with `user_id`,
   * creating the account (without a usable password) when it does not exist.
   */
  bindToken(token: string, fields: { user_id: string; email: string; name: string; capabilities?: string[] }): Account {
    let account = [...this.#state.accounts.values()].find((a) => a.user_id === fields.user_id);
    if (!account) {
      if (this.findAccount(fields.email)) throw new Error(`e-mail ${fields.email} belongs to another account`);
      account = this.#open({
        user_id: fields.user_id,
        email: normalizeEmail(fields.email),
        name: fields.name,
        // Nobody signs in to it with a password.
        password: unusablePassword(),
        capabilities: [],
      });
    }
    if (fields.capabilities) account.capabilities = [...fields.capabilities];
    this.#state.tokens.set(token, account.user_id);
    return account;
  }

  accountById(userId: string): Account | undefined {
    for (const account of this.#state.accounts.values()) if (account.user_id === userId) return account;
    return undefined;
  }

  /** Ends every session of the account: its tokens stop working at once. */
  revokeTokens(userId: string): number {
    let revoked = 0;
    for (const [token, owner] of this.#state.tokens) {
      if (owner === userId) {
        this.#state.tokens.delete(token);
        revoked += 1;
      }
    }
    return revoked;
  }

  /** Removes the account, its sessions and its data. */
  removeAccount(userId: string): void {
    const account = this.accountById(userId);
    if (account) this.#state.accounts.delete(account.email);
    this.revokeTokens(userId);
    this.#state.data.delete(userId);
    this.#state.console.customers.delete(userId);
    this.#state.integrations.accesses = this.#state.integrations.accesses.filter((a) => a.user_id !== userId);
  }

  accountForToken(token: string): Account | undefined {
    const userId = this.#state.tokens.get(token);
    if (userId === undefined) return undefined;
    for (const account of this.#state.accounts.values()) if (account.user_id === userId) return account;
    return undefined;
  }
}
