import {
  Bot,
  ChartLine,
  FileText,
  GraduationCap,
  NotebookPen,
  Plug,
  ShieldCheck,
  SquareKanban,
  Sun,
  Target,
  UserRound,
  type LucideIcon,
} from 'lucide-react';
import { PAGE_TITLES, type PageId } from './pages';

export interface NavEntry {
  page: PageId;
  label: string;
  icon: LucideIcon;
}

export interface NavGroup {
  caption: string;
  entries: NavEntry[];
}

const ICONS: Record<PageId, LucideIcon> = {
  game: Sun,
  board: SquareKanban,
  architect: Bot,
  study: GraduationCap,
  papers: FileText,
  wishes: Target,
  notes: NotebookPen,
  memories: UserRound,
  analytics: ChartLine,
  integrations: Plug,
  admin: ShieldCheck,
};

const entry = (page: PageId): NavEntry => ({ page, label: PAGE_TITLES[page], icon: ICONS[page] });

/** Side navigation groups; the Console group only for users with Console access. */
export function navGroups(consoleAccess: boolean): NavGroup[] {
  const groups: NavGroup[] = [
    { caption: 'ROTINA', entries: [entry('game'), entry('board'), entry('architect')] },
    { caption: 'APRENDIZADO', entries: [entry('study'), entry('papers'), entry('wishes')] },
    {
      caption: 'ARQUIVO',
      entries: [entry('notes'), entry('memories'), entry('analytics'), entry('integrations')],
    },
  ];
  if (consoleAccess) groups.push({ caption: 'ADMINISTRAÇÃO', entries: [entry('admin')] });
  return groups;
}

/** The four pages with their own button in the bottom navigation. */
export const BOTTOM_ENTRIES: NavEntry[] = [entry('game'), entry('board'), entry('architect'), entry('study')];

/** The pages behind "Mais" in the bottom navigation ("Sair" follows them). */
export function moreEntries(consoleAccess: boolean): NavEntry[] {
  const entries = ['papers', 'wishes', 'notes', 'memories', 'analytics', 'integrations'].map((page) =>
    entry(page as PageId),
  );
  return consoleAccess ? [...entries, entry('admin')] : entries;
}
