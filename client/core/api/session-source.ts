// Who is signed in, as the request helper and the events stream see it. The
// composition root connects the session here at start; until then (and in
// windows without a session) nobody is signed in.

export interface SessionSource {
  token(): string | null;
  userId(): string | null;
}

const nobody: SessionSource = { token: () => null, userId: () => null };
let source: SessionSource = nobody;

export function setSessionSource(next: SessionSource): void {
  source = next;
}

export const sessionToken = (): string | null => source.token();
export const sessionUserId = (): string | null => source.userId();
