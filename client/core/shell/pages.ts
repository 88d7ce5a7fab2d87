// The app's pages: ids, titles, and the header each page gets from the shell.

export const PAGE_IDS = [
  'game',
  'board',
  'architect',
  'study',
  'papers',
  'wishes',
  'notes',
  'analytics',
  'memories',
  'integrations',
  'admin',
] as const;

export type PageId = (typeof PAGE_IDS)[number];

export function isPageId(value: string): value is PageId {
  return (PAGE_IDS as readonly string[]).includes(value);
}

/** Title in the navigation and the window title. */
export const PAGE_TITLES: Record<PageId, string> = {
  game: 'Hoje',
  board: 'Tarefas',
  architect: 'Assistente',
  study: 'Estudo',
  papers: 'Paper Review',
  wishes: 'Objetivos',
  notes: 'Notas',
  analytics: 'Progresso',
  memories: 'Sobre você',
  integrations: 'Integrações',
  admin: 'Console',
};

export interface PageHeading {
  kicker: string;
  title: string;
  subtitle: string;
}

/** The page header drawn above each page. `game` draws its own and is not drawn from here. */
export const PAGE_HEADINGS: Record<PageId, PageHeading> = {
  game: { kicker: 'Seu dia', title: 'Bom dia.', subtitle: '' },
  board: { kicker: 'Rotina', title: 'Tarefas', subtitle: 'Organize o que precisa fazer e acompanhe cada etapa.' },
  architect: {
    kicker: 'Rotina',
    title: 'Assistente',
    subtitle: 'Peça ajuda com suas tarefas, estudos e planejamento.',
  },
  study: {
    kicker: 'Evolução',
    title: 'Trilhas de estudo',
    subtitle: 'A lição do dia no seu nível. Seu nível sobe com 80% de acerto e diminui abaixo de 50%.',
  },
  papers: {
    kicker: 'Evolução',
    title: 'Paper Review',
    subtitle:
      'Suba PDFs científicos, acompanhe a apresentação no PDF com o Professor e faça Zoom Cognitivo nos fundamentos.',
  },
  wishes: {
    kicker: 'Evolução',
    title: 'Seus objetivos',
    subtitle: 'Diga o que quer conquistar. Quorvel pesquisa e transforma em metas recorrentes.',
  },
  notes: { kicker: 'Arquivo', title: 'Notas', subtitle: 'Registros rápidos. O Assistente pode buscar e resumir por você.' },
  memories: {
    kicker: 'Seu espaço',
    title: 'Sobre você',
    subtitle: 'Explore o que o assistente conhece, veja as evidências e participe dessa visão.',
  },
  analytics: {
    kicker: 'Arquivo',
    title: 'Progresso',
    subtitle: 'Seu ritmo, suas entregas e seu aprendizado nos últimos 14 dias.',
  },
  admin: {
    kicker: 'Administração',
    title: 'Console',
    subtitle: 'Clientes, acesso, desempenho e configuração dos agentes.',
  },
  integrations: {
    kicker: 'Conta',
    title: 'Integrações',
    subtitle: 'Configure o acesso dos seus agentes externos ao Quorvel.',
  },
};

/** Pages that draw their own header instead of the shell's. */
export function hasShellHeader(page: PageId): boolean {
  return page !== 'game';
}
