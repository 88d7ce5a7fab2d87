// The Update control's behaviour, without React: checks, the offered update's
// handle, confirmation and install. The component only draws `UpdateView`.
import type { UpdateOffer } from '../host';

export type UpdatePhase = 'idle' | 'checking' | 'available' | 'confirm' | 'installing' | 'current' | 'error';

export interface UpdateView {
  phase: UpdatePhase;
  /** Version of the offered update ("" when none). */
  version: string;
}

/** The host's update operations. Their errors are English texts that are never shown. */
export interface UpdateHost {
  check(): Promise<UpdateOffer | null>;
  install(handle: number): Promise<void>;
  release(handle: number): Promise<void>;
  restart(): Promise<void>;
}

export const INITIAL_UPDATE_VIEW: UpdateView = { phase: 'idle', version: '' };

export class UpdateController {
  private view: UpdateView = INITIAL_UPDATE_VIEW;
  /** The offered update; the host keeps it until released. */
  private handle: number | null = null;
  private busy = false;
  private shown = true;

  constructor(
    private readonly host: UpdateHost,
    private readonly onChange: (view: UpdateView) => void,
  ) {}

  get current(): UpdateView {
    return this.view;
  }

  /** The first check when the control appears: no "checking" state, errors swallowed. */
  start(): Promise<void> {
    return this.runCheck(true);
  }

  /** "Buscar atualização". */
  check(): Promise<void> {
    return this.runCheck(false);
  }

  /** "Atualizar para v…" asks for confirmation first. */
  confirm(): void {
    if (this.view.phase === 'available') this.set({ phase: 'confirm' });
  }

  /** "Agora não": the update stays offered, without a new check. */
  dismiss(): void {
    if (this.view.phase === 'confirm') this.set({ phase: 'available' });
  }

  /** Downloads and installs the kept update, then restarts into it. */
  async install(): Promise<void> {
    const handle = this.handle;
    if (handle === null || this.busy || !this.shown) return;
    this.busy = true;
    this.set({ phase: 'installing' });
    try {
      await this.host.install(handle);
      await this.host.restart();
    } catch {
      this.set({ phase: 'error' });
    } finally {
      this.busy = false;
    }
  }

  /** The control went away: nothing is drawn any more and the kept update is released. */
  dispose(): void {
    this.shown = false;
    if (this.handle !== null) this.release(this.handle);
    this.handle = null;
  }

  private async runCheck(silent: boolean): Promise<void> {
    if (this.busy || !this.shown) return;
    this.busy = true;
    if (!silent) this.set({ phase: 'checking' });
    let offer: UpdateOffer | null;
    try {
      offer = await this.host.check();
    } catch {
      this.busy = false;
      if (!silent) this.set({ phase: 'error' });
      return;
    }
    this.busy = false;
    if (!this.shown) {
      // Nobody will install it: hand it straight back.
      if (offer) this.release(offer.handle);
      return;
    }
    const previous = this.handle;
    this.handle = offer?.handle ?? null;
    if (previous !== null && previous !== this.handle) this.release(previous);
    this.set({
      phase: offer ? 'available' : silent ? 'idle' : 'current',
      version: offer?.version ?? '',
    });
  }

  private release(handle: number): void {
    // Only frees memory in the host; a failure changes nothing for the user.
    this.host.release(handle).catch(() => {});
  }

  private set(change: Partial<UpdateView>): void {
    if (!this.shown) return;
    this.view = { ...this.view, ...change };
    this.onChange(this.view);
  }
}
