import { useEffect, useState } from 'react';
import { adminApi, type AdminApi } from '../admin';

/**
 * Whether the signed-in user may open the console: asked when signed in and
 * again when the user changes; any failure (or an answer for an earlier user) hides it.
 */
export function useConsoleAccess(userId: string | null, api: Pick<AdminApi, 'access'> = adminApi): boolean {
  const [access, setAccess] = useState<{ userId: string; allowed: boolean } | null>(null);
  useEffect(() => {
    if (userId === null) return;
    let current = true;
    api.access().then(
      ({ capabilities }) => {
        if (current) setAccess({ userId, allowed: capabilities.length > 0 });
      },
      () => {
        if (current) setAccess({ userId, allowed: false });
      },
    );
    return () => {
      current = false;
    };
  }, [userId, api]);
  return access !== null && access.userId === userId && access.allowed;
}
