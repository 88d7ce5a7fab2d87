// Permissions of an agent: an area and an action joined by ":" ("study:read").
// Reading is what every other action of an area stands on, so the toggles keep
// the read scope whenever a write or delete scope of its area is present.

export const SCOPE_AREAS = [
  { key: 'study', caption: 'Estudo', description: 'Trilhas, lições, dúvidas, conceitos e flashcards' },
  { key: 'cards', caption: 'Cards de tarefas', description: 'Seu board, prazos e etiquetas' },
] as const;

export const SCOPE_ACTIONS = [
  { key: 'read', caption: 'Consultar' },
  { key: 'write', caption: 'Criar e editar' },
  { key: 'delete', caption: 'Remover' },
] as const;

export const scopeOf = (area: string, action: string): string => `${area}:${action}`;

/** Sorted, without repeats. */
export function sortScopes(scopes: Iterable<string>): string[] {
  return [...new Set(scopes)].sort();
}

/**
 * The scopes after checking (`checked` true) or unchecking the box of `scope`.
 * Unchecking a read also drops its area's write and delete; checking a write or
 * delete also adds its area's read.
 */
export function toggleScope(scopes: readonly string[], scope: string, checked: boolean): string[] {
  const [area, action] = scope.split(':') as [string, string | undefined];
  const next = new Set(scopes);
  if (checked) {
    next.add(scope);
    if (action === 'write' || action === 'delete') next.add(scopeOf(area, 'read'));
  } else {
    next.delete(scope);
    if (action === 'read') {
      next.delete(scopeOf(area, 'write'));
      next.delete(scopeOf(area, 'delete'));
    }
  }
  return sortScopes(next);
}

/** The same set of scopes, whatever their order. */
export function sameScopes(a: readonly string[], b: readonly string[]): boolean {
  const left = sortScopes(a);
  const right = sortScopes(b);
  return left.length === right.length && left.every((scope, index) => scope === right[index]);
}
