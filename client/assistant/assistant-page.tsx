// The "Assistente" page: the conversation list (a drawer below 800 px), the
// messages of the active conversation with the reply streaming in, and the
// composer. Hand-overs from other pages (the shell's request, a focus
// session's guided study) open a conversation and send their message.
import { Menu, Volume2, VolumeX } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { apiClient, requestStream } from '../core/api';
import { readFocusSession } from '../core/host';
import { DialogBox, useDialogService } from '../core/services';
import { currentUserId, useSession } from '../core/session';
import { go, useAssistantHandoff } from '../core/shell';
import { appStorage } from '../core/storage';
import { Button, IconButton, Modal } from '../core/ui';
import { VoiceField } from '../core/voice';
import { useHunts } from '../game';
import { createAssistantApi, type BoardFigures, type GameFigures } from './assistant-api';
import { isGeneral, newId, type Conversation } from './chat/chat-types';
import { useChat } from './chat/use-chat';
import { ConversationList } from './page/conversation-list';
import { FocusBanner } from './page/focus-banner';
import { MessageView } from './page/message-view';
import { PlatformPanel } from './page/platform-panel';
import { useReadAloud } from './page/use-read-aloud';
import './assistant-page.css';

export const SUGGESTIONS = [
  'Status',
  'Resumo do board',
  'Cards atrasados',
  'O que concluí esta semana?',
  'Extrai tarefas das reuniões',
];
export const HUNT_KICKOFF_KEY = 'arquiteto_hunt_kickoff_v1';
export const STATUS_INTERVAL_MS = 60_000;
export const GENERAL_NOTICE =
  'A seção Geral é permanente: ela guarda as diretrizes que o Sistema inteiro segue. Para remover uma diretriz específica, use a página Memórias.';

/** Drafts of the composer by conversation, for as long as the app runs. */
const drafts = new Map<string, string>();

function useNarrow(): boolean {
  const query = '(max-width: 799.98px)';
  const [narrow, setNarrow] = useState(() => window.matchMedia?.(query).matches ?? false);
  useEffect(() => {
    const list = window.matchMedia?.(query);
    if (!list) return;
    const change = () => setNarrow(list.matches);
    list.addEventListener('change', change);
    return () => list.removeEventListener('change', change);
  }, []);
  return narrow;
}

interface Kickoff {
  cardId: string;
  cardName: string;
  minutes: number;
  url: string;
}

/** The focus session's kick-off record, taken once: removed, and kept only when its card still runs. */
function takeKickoff(): Kickoff | null {
  const text = appStorage.get(HUNT_KICKOFF_KEY);
  if (text === null) return null;
  let record: Partial<Kickoff> | null;
  try {
    record = JSON.parse(text) as Partial<Kickoff>;
  } catch {
    return null;
  }
  if (!record || typeof record.cardName !== 'string' || record.cardName === '') return null;
  appStorage.remove(HUNT_KICKOFF_KEY);
  const running = readFocusSession(appStorage);
  if (!running || running.cardId !== record.cardId) return null;
  return {
    cardId: String(record.cardId),
    cardName: record.cardName,
    minutes: Number(record.minutes) || 0,
    url: typeof record.url === 'string' ? record.url : '',
  };
}

export default function AssistantPage() {
  const { user } = useSession();
  return <ChatPage key={user?.user_id ?? ''} userId={user?.user_id ?? null} />;
}

function ChatPage({ userId }: { userId: string | null }) {
  const api = useMemo(() => createAssistantApi(apiClient), []);
  const dialogs = useDialogService();
  const handoff = useAssistantHandoff();
  const narrow = useNarrow();
  const { openPanel } = useHunts();
  const [drawer, setDrawer] = useState(false);
  const [speechAvailable, setSpeechAvailable] = useState(false);
  const voice = useReadAloud(api, appStorage);
  const voiceRef = useRef({ on: voice.voiceOn, available: speechAvailable, play: voice.play });
  voiceRef.current = { on: voice.voiceOn, available: speechAvailable, play: voice.play };

  const chat = useChat({
    storage: appStorage,
    api,
    requestStream,
    userId,
    currentUserId,
    now: () => Date.now(),
    newId,
    onReply: (id, text) => {
      const { on, available, play } = voiceRef.current;
      if (on && available) void play(id, text);
    },
  });
  const [draft, setDraftState] = useState(() => drafts.get(chat.activeId) ?? '');
  const setDraft = (text: string) => {
    drafts.set(chat.activeId, text);
    setDraftState(text);
  };
  useEffect(() => setDraftState(drafts.get(chat.activeId) ?? ''), [chat.activeId]);

  // Availability, speech and the account figures, once per visit (the status every minute).
  const [game, setGame] = useState<GameFigures | null>(null);
  const [board, setBoard] = useState<BoardFigures | null>(null);
  const { setOnline } = chat;
  useEffect(() => {
    let alive = true;
    const check = () =>
      api.chatStatus().then(
        (on) => alive && setOnline(on),
        () => alive && setOnline(false),
      );
    void check();
    const timer = setInterval(check, STATUS_INTERVAL_MS);
    api.ttsStatus().then(
      (on) => alive && setSpeechAvailable(on),
      () => undefined,
    );
    api.gameFigures().then(
      (figures) => alive && setGame(figures),
      () => undefined,
    );
    api.boardFigures().then(
      (figures) => alive && setBoard(figures),
      () => undefined,
    );
    return () => {
      alive = false;
      clearInterval(timer);
    };
  }, [api, setOnline]);

  // The shell's request: taken once per id, waiting for an open Run to end.
  const taken = useRef(new Set<string>());
  const { pending, consumed } = handoff;
  const { handOver, running } = chat;
  useEffect(() => {
    if (!pending || running || taken.current.has(pending.id)) return;
    taken.current.add(pending.id);
    handOver({ title: pending.title.slice(0, 60), titleEdited: true, titled: true }, pending.message);
    consumed(pending.id);
  }, [pending, running, handOver, consumed]);

  // A focus session's guided study, checked once per visit.
  const kickoffChecked = useRef(false);
  useEffect(() => {
    if (kickoffChecked.current) return;
    kickoffChecked.current = true;
    const kickoff = takeKickoff();
    if (!kickoff) return;
    const lines = [`SESSÃO GUIADA INICIADA: ${kickoff.minutes} min`, `Card: ${kickoff.cardName}`];
    if (kickoff.url !== '') lines.push(`Fonte: ${kickoff.url}`);
    lines.push('Me ajude a estudar nesta sessão.');
    handOver(
      { title: `⚔ ${kickoff.cardName}`.slice(0, 60), titleEdited: true, titled: true, mestre: true },
      lines.join('\n'),
      80,
    );
  }, [handOver]);

  const send = (text: string) => {
    if (chat.send(text)) setDraft('');
  };
  const { remove } = chat;
  const onDelete = useCallback(
    async (conversation: Conversation) => {
      if (isGeneral(conversation.id)) {
        await dialogs.showAlert(GENERAL_NOTICE, { title: 'Seção permanente' });
        return;
      }
      const confirmed = await dialogs.showConfirm(`Apagar a conversa “${conversation.title || '?'}”?`, {
        title: 'Apagar conversa',
        confirmLabel: 'Apagar',
        destructive: true,
      });
      if (confirmed) remove(conversation.id);
    },
    [dialogs, remove],
  );
  const { select } = chat;
  const onSelect = useCallback(
    (id: string) => {
      select(id);
      setDrawer(false);
    },
    [select],
  );
  const platform = useMemo(() => <PlatformPanel api={api} />, [api]);
  const list = (
    <ConversationList
      conversations={chat.conversations}
      activeId={chat.activeId}
      running={chat.running}
      onNew={chat.newConversation}
      onSelect={onSelect}
      onRename={chat.rename}
      onDelete={onDelete}
      footer={platform}
    />
  );

  // The page follows the end of the conversation.
  const pane = useRef<HTMLDivElement>(null);
  useEffect(() => {
    pane.current?.lastElementChild?.scrollIntoView?.({ behavior: 'smooth', block: 'end' });
  }, [chat.messages]);

  const { retry } = chat;
  const lastIndex = chat.messages.length - 1;
  const voiceLabel = voice.voiceOn ? 'Voz do Assistente: ligada' : 'Voz do Assistente: desligada';
  return (
    <div className="qa-page">
      {narrow ? (
        drawer && (
          <Modal title="Conversas" onClose={() => setDrawer(false)} className="qa-drawer">
            {list}
          </Modal>
        )
      ) : (
        <aside className="qa-side">{list}</aside>
      )}
      <section className="qa-main">
        <header className="qa-head">
          {narrow && (
            <Button small variant="outline" onClick={() => setDrawer(true)}>
              <Menu size={14} aria-hidden="true" /> Conversas
            </Button>
          )}
          <span className={`qa-status ${chat.online === false ? 'qa-status-off' : ''}`}>
            {chat.online === false ? 'indisponível' : chat.online ? 'online' : ''}
          </span>
          <span className="qa-chips">
            {game?.level != null && (
              <button
                type="button"
                className="n-chip"
                title="Nível da sua conta: abrir Hoje"
                onClick={() => go('game')}
              >
                {`Lv ${game.level}`}
              </button>
            )}
            {game?.stamina != null && (
              <button
                type="button"
                className="n-chip"
                title="Energia: criar tarefas consome"
                onClick={() => go('game')}
              >
                {`⚡ ${game.stamina}${game.staminaMax != null ? `/${game.staminaMax}` : ''}`}
              </button>
            )}
            {board && board.streakDays > 0 && (
              <span className="n-chip" title="Sequência de dias">{`🔥 ${board.streakDays}d`}</span>
            )}
            {board && (
              <button
                type="button"
                className="n-chip"
                title="Cards concluídos esta semana: abrir Tarefas"
                onClick={() => go('board')}
              >
                {`✅ ${board.completedWeek} na semana`}
              </button>
            )}
            {speechAvailable && (
              <IconButton
                label={
                  voice.voiceOn ? 'Voz do Assistente: ligada (clique para silenciar)' : 'Voz do Assistente: desligada'
                }
                onClick={voice.toggleVoice}
                aria-pressed={voice.voiceOn}
              >
                {voice.voiceOn ? <Volume2 size={16} aria-hidden="true" /> : <VolumeX size={16} aria-hidden="true" />}
              </IconButton>
            )}
          </span>
        </header>
        <FocusBanner storage={appStorage} now={Date.now} onOpen={openPanel} />
        {chat.online === false && (
          <p className="qa-notice" role="status">
            O assistente está indisponível no momento. Você pode tentar enviar novamente.
          </p>
        )}
        {voice.notice && (
          <p className="qa-notice" role="alert">
            {voice.notice}{' '}
            <Button small variant="ghost" onClick={voice.dismissNotice}>
              Dispensar
            </Button>
          </p>
        )}
        <div className="qa-messages" ref={pane} aria-live="polite">
          {chat.messages.length === 0 ? (
            <div className="qa-empty n-card-flat">
              <h3>Pronto para conversar</h3>
              <p>Fale com Quorvel.</p>
              <p>Peça ajuda com tarefas, estudos, reuniões, artigos e e-mails.</p>
              <div className="qa-suggestions">
                {SUGGESTIONS.map((text) => (
                  <Button key={text} variant="outline" small onClick={() => send(text)} disabled={chat.running}>
                    {text}
                  </Button>
                ))}
              </div>
            </div>
          ) : (
            chat.messages.map((message, index) => (
              <MessageView
                key={message.id}
                message={message}
                last={index === lastIndex}
                onRetry={retry}
                speech={
                  speechAvailable && message.role === 'assistant' ? (
                    <button
                      type="button"
                      className="qa-link"
                      title={voice.playing === message.id ? 'Parar' : 'Ouvir esta resposta'}
                      onClick={() => void voice.play(message.id, message.content)}
                    >
                      {voice.playing === message.id ? 'parar' : 'ouvir'}
                    </button>
                  ) : undefined
                }
              />
            ))
          )}
        </div>
        {chat.messages.length > 0 && !chat.running && (
          <div className="qa-suggestion-row">
            {SUGGESTIONS.map((text) => (
              <button key={text} type="button" className="n-chip" onClick={() => send(text)}>
                {text}
              </button>
            ))}
          </div>
        )}
        <form
          className="qa-composer"
          onSubmit={(event) => {
            event.preventDefault();
            send(draft);
          }}
        >
          <VoiceField
            value={draft}
            onChange={(event) => setDraft(event.target.value)}
            placeholder="Escreva sua mensagem…"
            aria-label="Mensagem"
            rows={Math.min(4, Math.max(1, draft.split('\n').length))}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
                event.preventDefault();
                send(draft);
              }
            }}
          />
          {chat.running ? (
            <Button type="button" variant="danger" onClick={chat.stop}>
              Parar
            </Button>
          ) : (
            <Button type="submit" variant="primary" disabled={draft.trim() === ''}>
              Enviar
            </Button>
          )}
        </form>
        {speechAvailable && (
          <p className="qa-voice-line">
            <span>{voiceLabel}</span>
            <Button small variant="ghost" onClick={() => voice.changeRate(-0.05)}>
              Mais devagar
            </Button>
            <span title="Velocidade da fala (aplica ao vivo)">{`${voice.rate.toFixed(2)}×`}</span>
            <Button small variant="ghost" onClick={() => voice.changeRate(0.05)}>
              Mais rápido
            </Button>
          </p>
        )}
      </section>
      <DialogBox service={dialogs} />
    </div>
  );
}
