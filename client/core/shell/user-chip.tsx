import './user-chip.css';

export interface ShellUser {
  name: string;
  email: string;
}

const firstWord = (text: string): string => text.trim().split(/\s+/)[0] ?? '';

/** The first word of the name, else of the e-mail, else "Você". */
export function chipName({ name, email }: ShellUser): string {
  return firstWord(name) || firstWord(email) || 'Você';
}

/** The first character of the name, else of the e-mail, else "C", upper-cased. */
export function avatarInitial({ name, email }: ShellUser): string {
  return (name.trim().charAt(0) || email.trim().charAt(0) || 'C').toUpperCase();
}

export function UserChip({ user, showName }: { user: ShellUser; showName: boolean }) {
  return (
    <span className={showName ? 'qv-user-chip' : 'qv-user-chip qv-user-chip-compact'} title={user.email || undefined}>
      {showName ? <span className="qv-user-name">{chipName(user)}</span> : null}
      <span className="qv-avatar" aria-hidden={showName ? 'true' : undefined}>
        {avatarInitial(user)}
      </span>
    </span>
  );
}
