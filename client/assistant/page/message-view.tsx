import { memo } from 'react';
import { go } from '../../core/shell';
import { Button } from '../../core/ui';
import type { ChatMessage, ToolCall } from '../chat/chat-types';
import { RichReply } from '../rich-reply/rich-reply';
import { isSuccess, toolLabel } from './tool-labels';

function ToolCallView({ tool }: { tool: ToolCall }) {
  const { label, group } = toolLabel(tool.name);
  if (tool.result === undefined) {
    return (
      <span className="qa-tool-pending n-chip" role="status">
        <span className="qa-spinner" aria-hidden="true" /> {label}
      </span>
    );
  }
  if (group === 'read') {
    return (
      <section className="qa-tool n-card-flat" aria-label={label}>
        <h4 className="qa-tool-head">{label}</h4>
        <RichReply content={tool.result} />
      </section>
    );
  }
  if (group === 'write') {
    return (
      <section className={`qa-tool n-card-flat${isSuccess(tool.result) ? ' qa-tool-ok' : ''}`} aria-label={label}>
        <h4 className="qa-tool-head">{label}</h4>
        <pre className="qa-pre">{tool.result}</pre>
        <Button small variant="ghost" onClick={() => go('board')}>
          {' Abrir Tarefas'}
        </Button>
      </section>
    );
  }
  return (
    <details className="qa-tool n-card-flat">
      <summary>{`${label}: resultado`}</summary>
      <pre className="qa-pre">{tool.result}</pre>
    </details>
  );
}

export interface MessageViewProps {
  message: ChatMessage;
  last: boolean;
  onRetry(): void;
  /** The read-aloud control, when speech is available. */
  speech?: React.ReactNode;
}

/** One message; memoised, so a streaming reply draws only itself. */
export const MessageView = memo(function MessageView({ message, last, onRetry, speech }: MessageViewProps) {
  if (message.role === 'user') {
    return (
      <div className="qa-msg qa-msg-user">
        <div className="qa-bubble">
          <RichReply content={message.content} />
        </div>
      </div>
    );
  }
  const { content, tools, thinking, streaming, reasoning, error } = message;
  return (
    <div className="qa-msg qa-msg-assistant" aria-busy={streaming ? true : undefined}>
      {streaming && content === '' && !thinking && tools.length === 0 && (
        <p className="qa-pulse">Preparando sua resposta…</p>
      )}
      {thinking && content === '' && <p className="qa-pulse">Analisando seu pedido…</p>}
      {!streaming && reasoning && (
        <details className="qa-reasoning">
          <summary>🧠 Detalhes da resposta</summary>
          <pre className="qa-pre">{reasoning}</pre>
        </details>
      )}
      {tools.map((tool) => (
        <ToolCallView key={tool.id} tool={tool} />
      ))}
      {content !== '' && (
        <div className="qa-reply">
          <RichReply content={content} />
          {streaming && <span className="qa-caret" aria-hidden="true" />}
        </div>
      )}
      {!streaming && content !== '' && speech}
      {error && (
        <p className="qa-error" role="alert">
          {error}
          {last && (
            <Button small variant="outline" onClick={onRetry}>
              Tentar de novo
            </Button>
          )}
        </p>
      )}
    </div>
  );
});
