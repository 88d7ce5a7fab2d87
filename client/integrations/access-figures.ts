// Texts of the access list, pure so that tests read them without a page.
import type { McpAccess } from './integrations-api';

export const VALIDITY_CHOICES = [
  { value: '30', label: '30 dias', days: 30 },
  { value: '90', label: '90 dias', days: 90 },
  { value: '365', label: '1 ano', days: 365 },
  { value: 'none', label: 'Sem limite', days: null },
] as const;

export type ValidityChoice = (typeof VALIDITY_CHOICES)[number]['value'];

export const daysOf = (choice: string): number | null =>
  VALIDITY_CHOICES.find((item) => item.value === choice)?.days ?? null;

export const PLACEHOLDER_KEY = '<SUA_CHAVE>';

/** The client configuration, indented by two spaces, with the new key or the placeholder. */
export function configurationText(url: string, key: string | null): string {
  const config = {
    mcpServers: { quorvel: { url, headers: { Authorization: `Bearer ${key ?? PLACEHOLDER_KEY}` } } },
  };
  return JSON.stringify(config, null, 2);
}

export function accessState(access: McpAccess): 'Revogado' | 'Ativo' | 'Expirado' {
  if (access.revoked_at) return 'Revogado';
  return access.active ? 'Ativo' : 'Expirado';
}

function localDate(value: string | null, withTime: boolean): string | null {
  if (!value) return null;
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return null;
  return withTime ? date.toLocaleString('pt-BR') : date.toLocaleDateString('pt-BR');
}

/** "abcd1234… · expira em 12/03/2027 · ainda não utilizado". */
export function accessLine(access: McpAccess): string {
  const expires = localDate(access.expires_at, false);
  const used = localDate(access.last_used_at, true);
  return [
    `${access.token_prefix}…`,
    expires ? `expira em ${expires}` : 'Sem limite',
    used ? `último acesso em ${used}` : 'ainda não utilizado',
  ].join(' · ');
}
