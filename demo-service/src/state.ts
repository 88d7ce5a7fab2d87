/** Public settings the service reports before anyone signs in. */
export interface PublicConfig {
  signup_enabled: boolean;
}

/** Everything the service holds. It lives in memory and starts from the seed. */
export interface ServiceState {
  config: PublicConfig;
}

export function seedState(): ServiceState {
  return {
    config: { signup_enabled: true },
  };
}

/** The one mutable state of a running service; route modules share it. */
export class Store {
  #state: ServiceState = seedState();

  get state(): ServiceState {
    return this.#state;
  }

  reset(): void {
    this.#state = seedState();
  }
}
