// The recurring quests panel's state: the list, the plan form, the
// suggestions and the one error line, with the operations the panel offers.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { RecurringQuest, RecurringSuggestion } from '../game-types';
import { planDays, type RecurringStatus } from './quest-figures';
import type { PlanRequest, QuestsApi } from './quests-api';

/** The failure's own text, else the operation's fallback. */
const failureText = (error: unknown, fallback: string) =>
  error instanceof Error && error.message ? error.message : fallback;

export interface RecurringPanelState {
  list: RecurringQuest[];
  status: RecurringStatus;
  selectStatus(status: RecurringStatus): void;
  formOpen: boolean;
  toggleForm(): void;
  cancelForm(): void;
  goal: string;
  setGoal(text: string): void;
  context: string;
  setContext(text: string): void;
  daysText: string;
  setDaysText(text: string): void;
  suggestions: RecurringSuggestion[];
  refineTarget: RecurringSuggestion | null;
  feedback: string;
  setFeedback(text: string): void;
  generating: boolean;
  approving: RecurringSuggestion | null;
  refining: boolean;
  /** The quest whose status change or deletion is running. */
  changing: RecurringQuest | null;
  error: string | null;
  generate(): Promise<void>;
  approve(suggestion: RecurringSuggestion): Promise<void>;
  discard(suggestion: RecurringSuggestion): void;
  openRefine(suggestion: RecurringSuggestion): void;
  closeRefine(): void;
  refine(): Promise<void>;
  changeStatus(quest: RecurringQuest, status: RecurringStatus): Promise<void>;
  remove(quest: RecurringQuest, confirm: () => Promise<boolean>): Promise<void>;
}

export function useRecurringPanel(input: RecurringQuest[], api: QuestsApi): RecurringPanelState {
  const [list, setList] = useState(input);
  const [status, setStatus] = useState<RecurringStatus>('ACTIVE');
  const [formOpen, setFormOpen] = useState(false);
  const [goal, setGoal] = useState('');
  const [context, setContext] = useState('');
  const [daysText, setDaysText] = useState(String(90));
  const [suggestions, setSuggestions] = useState<RecurringSuggestion[]>([]);
  const [refineTarget, setRefineTarget] = useState<RecurringSuggestion | null>(null);
  const [feedback, setFeedback] = useState('');
  const [generating, setGenerating] = useState(false);
  const [approving, setApproving] = useState<RecurringSuggestion | null>(null);
  const [refining, setRefining] = useState(false);
  const [changing, setChanging] = useState<RecurringQuest | null>(null);
  const [error, setError] = useState<string | null>(null);

  // Guards against a second submit before the first one's state has drawn
  // (Enter and a click, a double click): the ref is set synchronously.
  const running = useRef({ generate: false, approve: false, refine: false });
  // The plan that produced the suggestions shown; refining starts from it.
  const basis = useRef<PlanRequest | null>(null);
  // The latest suggestion list, read by operations that run after an await.
  const shown = useRef(suggestions);
  shown.current = suggestions;

  useEffect(() => setList(input), [input]);

  // Every status stays loaded and the chips filter locally, so a quest that
  // just changed status shows under its new chip at once.
  const reload = useCallback(async () => {
    try {
      setList(await api.listRecurringQuests());
    } catch (failure) {
      setError(failureText(failure, 'Falha ao carregar'));
    }
  }, [api]);

  const generate = async () => {
    if (running.current.generate) return;
    const plan: PlanRequest = { goal: goal.trim(), context: context.trim(), days: planDays(daysText) };
    if (!plan.goal) {
      setError('Digite um objetivo');
      return;
    }
    running.current.generate = true;
    setError(null);
    setGenerating(true);
    try {
      const answer = await api.suggestRecurringQuests(plan);
      basis.current = plan;
      setSuggestions(answer);
      setFormOpen(false);
    } catch (failure) {
      setError(failureText(failure, 'Falha ao gerar sugestões'));
    } finally {
      running.current.generate = false;
      setGenerating(false);
    }
  };

  const approve = async (suggestion: RecurringSuggestion) => {
    if (running.current.approve) return;
    running.current.approve = true;
    setError(null);
    setApproving(suggestion);
    try {
      await api.createRecurringQuest(suggestion);
      setSuggestions((current) => current.filter((item) => item !== suggestion));
      void reload();
    } catch (failure) {
      setError(failureText(failure, 'Falha ao criar meta'));
    } finally {
      running.current.approve = false;
      setApproving(null);
    }
  };

  const discard = (suggestion: RecurringSuggestion) =>
    setSuggestions((current) => current.filter((item) => item !== suggestion));

  const openRefine = (suggestion: RecurringSuggestion) => {
    setFeedback('');
    setRefineTarget(suggestion);
  };

  const closeRefine = () => {
    if (running.current.refine) return;
    setRefineTarget(null);
    setFeedback('');
  };

  const refine = async () => {
    if (running.current.refine) return;
    const text = feedback.trim();
    if (!text) {
      setError('Digite um feedback');
      return;
    }
    running.current.refine = true;
    setError(null);
    setRefining(true);
    try {
      const plan = basis.current ?? { goal: goal.trim(), context: context.trim(), days: planDays(daysText) };
      const answer = await api.refineRecurringQuests(plan, shown.current, text);
      setSuggestions(answer);
      setRefineTarget(null);
      setFeedback('');
    } catch (failure) {
      setError(failureText(failure, 'Falha ao refinar sugestões'));
    } finally {
      running.current.refine = false;
      setRefining(false);
    }
  };

  const changeStatus = async (quest: RecurringQuest, next: RecurringStatus) => {
    if (quest.id === undefined) return;
    setChanging(quest);
    try {
      await api.updateRecurringQuest(quest.id, { status: next });
      await reload();
    } catch (failure) {
      setError(failureText(failure, 'Falha ao atualizar'));
    } finally {
      setChanging(null);
    }
  };

  const remove = async (quest: RecurringQuest, confirm: () => Promise<boolean>) => {
    if (quest.id === undefined || !(await confirm())) return;
    setChanging(quest);
    try {
      await api.deleteRecurringQuest(quest.id);
      await reload();
    } catch (failure) {
      setError(failureText(failure, 'Falha ao deletar'));
    } finally {
      setChanging(null);
    }
  };

  return {
    list,
    status,
    selectStatus: setStatus,
    formOpen,
    toggleForm: () => setFormOpen((open) => !open),
    cancelForm: () => {
      setFormOpen(false);
      setGoal('');
      setContext('');
    },
    goal,
    setGoal,
    context,
    setContext,
    daysText,
    setDaysText,
    suggestions,
    refineTarget,
    feedback,
    setFeedback,
    generating,
    approving,
    refining,
    changing,
    error,
    generate,
    approve,
    discard,
    openRefine,
    closeRefine,
    refine,
    changeStatus,
    remove,
  };
}
