// Every page of the app, joined from the features' own descriptions.
import { adminPages } from '../admin';
import { assistantPages } from '../assistant';
import { boardPages } from '../board';
import { createPageList } from '../core/shell';
import { gamePages } from '../game';
import { integrationsPages } from '../integrations';
import { papersPages } from '../papers';
import { recordsPages } from '../records';
import { studyPages } from '../study';

export const appPages = createPageList([
  ...gamePages,
  ...boardPages,
  ...assistantPages,
  ...studyPages,
  ...papersPages,
  ...recordsPages,
  ...integrationsPages,
  ...adminPages,
]);
