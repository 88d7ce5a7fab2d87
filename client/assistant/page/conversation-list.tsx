import { Compass, MessageSquare, Pencil, Pin, Plus, Trash2 } from 'lucide-react';
import { memo, useState, type ReactNode } from 'react';
import { Button, IconButton } from '../../core/ui';
import { isGeneral, type Conversation } from '../chat/chat-types';

export const GENERAL_TOOLTIP = 'Contexto permanente: o que você escreve aqui vira diretriz para todo o Sistema';

const two = (n: number) => String(n).padStart(2, '0');

/** "14:05" today, else "03/07"; guided conversations say so first. */
export function subtitleOf(conversation: Conversation, now: Date): string {
  const at = new Date(conversation.updatedAt);
  const today = at.toDateString() === now.toDateString();
  const time = today
    ? `${two(at.getHours())}:${two(at.getMinutes())}`
    : `${two(at.getDate())}/${two(at.getMonth() + 1)}`;
  return conversation.mestre ? `Modo Orientador · ${time}` : time;
}

/** The General conversation first, then the newest first. */
export function displayOrder(list: Conversation[]): Conversation[] {
  const general = list.filter((c) => isGeneral(c.id));
  const rest = list.filter((c) => !isGeneral(c.id)).sort((a, b) => b.updatedAt - a.updatedAt);
  return [...general, ...rest];
}

export interface ConversationListProps {
  conversations: Conversation[];
  activeId: string;
  running: boolean;
  onNew(): void;
  onSelect(id: string): void;
  onRename(id: string, title: string): void;
  onDelete(conversation: Conversation): void;
  footer?: ReactNode;
}

function Entry({
  conversation,
  active,
  running,
  onSelect,
  onRename,
  onDelete,
}: { conversation: Conversation; active: boolean } & Pick<
  ConversationListProps,
  'running' | 'onSelect' | 'onRename' | 'onDelete'
>) {
  const [editing, setEditing] = useState<string | null>(null);
  const general = isGeneral(conversation.id);
  const Icon = general ? Pin : conversation.mestre ? Compass : MessageSquare;
  if (editing !== null) {
    const commit = () => {
      onRename(conversation.id, editing);
      setEditing(null);
    };
    return (
      <li className="qa-entry qa-entry-active">
        <input
          className="n-input qa-rename"
          aria-label="Título da conversa"
          value={editing}
          maxLength={60}
          autoFocus
          onChange={(event) => setEditing(event.target.value)}
          onBlur={commit}
          onKeyDown={(event) => {
            if (event.key === 'Enter') commit();
            if (event.key === 'Escape') setEditing(null);
          }}
        />
      </li>
    );
  }
  return (
    <li className={`qa-entry${active ? ' qa-entry-active' : ''}${running ? ' qa-entry-disabled' : ''}`}>
      <button
        type="button"
        className="qa-entry-main"
        aria-current={active ? 'true' : undefined}
        aria-disabled={running && !active ? true : undefined}
        title={general ? GENERAL_TOOLTIP : undefined}
        onClick={() => onSelect(conversation.id)}
      >
        <Icon size={15} aria-hidden="true" />
        <span className="qa-entry-text">
          <span className="qa-entry-title">{conversation.title}</span>
          <span className="qa-entry-sub">{subtitleOf(conversation, new Date())}</span>
        </span>
      </button>
      {!general && (
        <IconButton label="Renomear" className="qa-entry-tool" onClick={() => setEditing(conversation.title)}>
          <Pencil size={14} aria-hidden="true" />
        </IconButton>
      )}
      <IconButton
        label="Apagar conversa"
        className="qa-entry-tool"
        disabled={running}
        onClick={() => onDelete(conversation)}
      >
        <Trash2 size={14} aria-hidden="true" />
      </IconButton>
    </li>
  );
}

/** The conversation list; memoised, so a streaming reply never draws it again. */
export const ConversationList = memo(function ConversationList(props: ConversationListProps) {
  const { conversations, activeId, running, onNew, footer } = props;
  return (
    <nav className="qa-list" aria-label="Conversas">
      <Button variant="primary" small onClick={onNew} disabled={running}>
        <Plus size={14} aria-hidden="true" /> Nova conversa
      </Button>
      <ul className="qa-entries">
        {displayOrder(conversations).map((conversation) => (
          <Entry key={conversation.id} conversation={conversation} active={conversation.id === activeId} {...props} />
        ))}
      </ul>
      {footer}
    </nav>
  );
});
