import { Bell } from 'lucide-react';
import type { ReactNode } from 'react';
import { StreamIndicator } from '../live/stream-indicator';
import { Brand } from './brand-mark';
import { useNotificationPermission } from './use-notification-permission';
import { UserChip, type ShellUser } from './user-chip';
import './shell-header.css';

interface Props {
  user: ShellUser;
  narrow: boolean;
  /** Put in by the composition root (the focus session chip); the shell names no feature. */
  chip?: ReactNode;
}

export function ShellHeader({ user, narrow, chip }: Props) {
  const { permission, request } = useNotificationPermission();
  return (
    <header className="qv-header">
      <Brand />
      {narrow ? null : <StreamIndicator />}
      <span className="qv-header-spacer" />
      {chip}
      {permission === 'default' ? (
        <button
          type="button"
          className="n-btn n-btn-ghost qv-icon-btn"
          title="Ativar notificações"
          aria-label="Ativar notificações"
          onClick={() => void request()}
        >
          <Bell aria-hidden="true" size={18} />
        </button>
      ) : null}
      <UserChip user={user} showName={!narrow} />
    </header>
  );
}
