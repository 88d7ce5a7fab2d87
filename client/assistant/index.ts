import { Bot } from 'lucide-react';
import { lazyPage, type PageEntry } from '../core/shell';

export { RichReply } from './rich-reply/rich-reply';

export const assistantPages: PageEntry[] = [
  {
    id: 'architect',
    title: 'Assistente',
    heading: {
      kicker: 'Rotina',
      title: 'Assistente',
      subtitle: 'Peça ajuda com suas tarefas, estudos e planejamento.',
    },
    icon: Bot,
    nav: { group: 'routine', order: 3, bottomBar: true },
    component: lazyPage(() => import('./assistant-page')),
  },
];
