// How one Run event changes the assistant message the Run fills. Pure: the
// page applies the events of a frame in order to its Run's own placeholder.
import type { ChatMessage } from './chat-types';

export type RunEvent = { type: string } & Record<string, unknown>;

export const RUN_ERROR_FALLBACK = 'Quorvel interrompeu a transmissão.';

/** What an event means beyond the message. */
export interface EventEffect {
  message: ChatMessage;
  /** Text added to the reply accumulator. */
  text: string;
  online: boolean;
  unauthorized: boolean;
  /** RUN_FINISHED or RUN_ERROR arrived: the Run ended as the service meant it to. */
  ended: boolean;
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const deltaOf = (event: RunEvent): string => {
  const value = event.delta ?? event.content;
  return typeof value === 'string' ? value : '';
};

/**
 * The events one `data` field carries: its JSON, or when the joined lines do
 * not parse, each line that does. Anything without a text `type` is dropped.
 */
export function runEventsOf(data: string): RunEvent[] {
  const parse = (text: string): RunEvent | null => {
    try {
      const value: unknown = JSON.parse(text);
      return isRecord(value) && typeof value.type === 'string' ? (value as RunEvent) : null;
    } catch {
      return null;
    }
  };
  const whole = parse(data.trim());
  if (whole) return [whole];
  if (!data.includes('\n')) return [];
  return data
    .split('\n')
    .map((line) => parse(line.trim()))
    .filter((event): event is RunEvent => event !== null);
}

export function applyRunEvent(message: ChatMessage, event: RunEvent): EventEffect {
  const effect: EventEffect = { message, text: '', online: false, unauthorized: false, ended: false };
  const toolId = typeof event.toolCallId === 'string' ? event.toolCallId : '';
  const onTool = (change: (tool: ChatMessage['tools'][number]) => ChatMessage['tools'][number]) => {
    if (!message.tools.some((tool) => tool.id === toolId)) return message;
    return { ...message, tools: message.tools.map((tool) => (tool.id === toolId ? change(tool) : tool)) };
  };
  switch (event.type.toUpperCase()) {
    case 'TEXT_MESSAGE_CONTENT': {
      const text = deltaOf(event);
      if (text !== '') effect.message = { ...message, content: message.content + text };
      effect.text = text;
      break;
    }
    case 'REASONING_START':
    case 'REASONING_MESSAGE_START':
      effect.message = message.thinking ? message : { ...message, thinking: true };
      break;
    case 'REASONING_MESSAGE_CONTENT': {
      const text = deltaOf(event);
      if (text !== '') effect.message = { ...message, reasoning: (message.reasoning ?? '') + text };
      break;
    }
    case 'REASONING_END':
    case 'REASONING_MESSAGE_END':
      effect.message = message.thinking ? { ...message, thinking: false } : message;
      break;
    case 'TOOL_CALL_START': {
      const name = typeof event.toolCallName === 'string' && event.toolCallName !== '' ? event.toolCallName : 'tool';
      effect.message = { ...message, tools: [...message.tools, { id: toolId, name, args: '' }] };
      break;
    }
    case 'TOOL_CALL_ARGS': {
      const delta = typeof event.delta === 'string' ? event.delta : '';
      effect.message = onTool((tool) => ({ ...tool, args: tool.args + delta }));
      break;
    }
    case 'TOOL_CALL_RESULT': {
      const content = event.content;
      const result = typeof content === 'string' ? content : (JSON.stringify(content ?? null, null, 2) ?? '');
      effect.message = onTool((tool) => ({ ...tool, result }));
      break;
    }
    case 'RUN_STARTED':
      effect.online = true;
      break;
    case 'RUN_ERROR': {
      effect.unauthorized = event.status === 401;
      const text =
        typeof event.message === 'string' && event.message.trim() !== '' ? event.message : RUN_ERROR_FALLBACK;
      effect.message = { ...message, streaming: false, thinking: false, error: text };
      effect.ended = true;
      break;
    }
    case 'RUN_FINISHED':
      effect.message = { ...message, streaming: false };
      effect.ended = true;
      break;
    default:
      break;
  }
  return effect;
}
