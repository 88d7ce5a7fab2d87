import type { ComponentType } from 'react';
import { AdminPage } from '../admin';
import { AssistantPage } from '../assistant';
import { BoardPage } from '../board';
import type { PageId } from '../core/shell';
import { GamePage, WishesPage } from '../game';
import { IntegrationsPage } from '../integrations';
import { PapersPage } from '../papers';
import { AnalyticsPage, MemoriesPage, NotesPage } from '../records';
import { StudyPage } from '../study';

/** Page id → page. "Hoje" and "Notas" come with the shell; the others load on demand. */
export const PAGES: Record<PageId, ComponentType> = {
  game: GamePage,
  board: BoardPage,
  architect: AssistantPage,
  study: StudyPage,
  papers: PapersPage,
  wishes: WishesPage,
  notes: NotesPage,
  analytics: AnalyticsPage,
  memories: MemoriesPage,
  integrations: IntegrationsPage,
  admin: AdminPage,
};
