import { Plus, Repeat } from 'lucide-react';
import { useState } from 'react';
import { DialogBox, useDialogService } from '../../core/services';
import { Button, Chip } from '../../core/ui';
import type { RecurringQuest } from '../game-types';
import { PlanForm } from './plan-form';
import { RECURRING_STATUSES, shownStatus, statusChip } from './quest-figures';
import type { QuestsApi } from './quests-api';
import { RecurringCard } from './recurring-card';
import { RefineDialog } from './refine-dialog';
import { SuggestionCard } from './suggestion-card';
import { useRecurringPanel } from './use-recurring-panel';

/** A new set with `item` added, or removed when it was there. */
function flip<T>(set: ReadonlySet<T>, item: T): ReadonlySet<T> {
  const next = new Set(set);
  if (!next.delete(item)) next.add(item);
  return next;
}

interface Props {
  quests: RecurringQuest[];
  api: QuestsApi;
}

/** The recurring quests: plans proposed for a goal, and the ones running. */
export function RecurringPanel({ quests, api }: Props) {
  const panel = useRecurringPanel(quests, api);
  const dialogs = useDialogService();
  // Which cards show their details: quests by id, suggestions by object (they carry no id).
  const [openQuests, setOpenQuests] = useState<ReadonlySet<string>>(new Set());
  const [openSuggestions, setOpenSuggestions] = useState<ReadonlySet<object>>(new Set());

  const shown = panel.list.filter((quest) => shownStatus(quest.status) === panel.status);
  const confirmDelete = () =>
    dialogs.showConfirm('Deletar esta meta recorrente?', { destructive: true, confirmLabel: 'Deletar' });

  return (
    <section className="qv-recurring" aria-labelledby="qv-recurring-heading">
      <header className="qv-recurring-head">
        <h3 id="qv-recurring-heading" className="n-kicker">
          Metas recorrentes
        </h3>
        <Button variant="outline" aria-expanded={panel.formOpen} onClick={panel.toggleForm}>
          <Plus aria-hidden="true" size={14} />
          Nova
        </Button>
      </header>
      {panel.error ? (
        <p className="qv-recurring-error" role="alert">
          {panel.error}
        </p>
      ) : null}
      {panel.formOpen ? <PlanForm {...panel} /> : null}

      {panel.suggestions.length > 0 ? (
        <div className="qv-suggestions">
          <h4 className="qv-suggestions-head">{`SUGESTÕES (${panel.suggestions.length})`}</h4>
          {panel.suggestions.map((suggestion, index) => (
            <SuggestionCard
              key={index}
              suggestion={suggestion}
              expanded={openSuggestions.has(suggestion)}
              onToggle={() => setOpenSuggestions((set) => flip(set, suggestion))}
              locked={panel.approving !== null}
              approving={panel.approving === suggestion}
              onFeedback={() => panel.openRefine(suggestion)}
              onApprove={() => void panel.approve(suggestion)}
              onDiscard={() => panel.discard(suggestion)}
            />
          ))}
        </div>
      ) : null}

      <div className="qv-status-chips" role="group" aria-label="Filtrar por estado">
        {RECURRING_STATUSES.map((status) => {
          const chip = statusChip(status);
          return (
            <Chip
              key={status}
              tone={status === panel.status ? chip.tone : 'plain'}
              pressed={status === panel.status}
              onClick={() => panel.selectStatus(status)}
            >
              {chip.label}
            </Chip>
          );
        })}
      </div>

      {shown.length === 0 ? (
        <div className="qv-recurring-empty">
          <Repeat aria-hidden="true" size={28} />
          <p>{`Nenhuma meta ${panel.status.toLowerCase()}`}</p>
        </div>
      ) : (
        <div className="qv-recurring-list">
          {shown.map((quest, index) => (
            <RecurringCard
              key={String(quest.id ?? index)}
              quest={quest}
              expanded={openQuests.has(String(quest.id))}
              onToggle={() => setOpenQuests((set) => flip(set, String(quest.id)))}
              busy={panel.changing !== null && panel.changing.id === quest.id}
              onStatus={(status) => void panel.changeStatus(quest, status)}
              onDelete={() => void panel.remove(quest, confirmDelete)}
            />
          ))}
        </div>
      )}

      {panel.refineTarget ? (
        <RefineDialog
          suggestion={panel.refineTarget}
          feedback={panel.feedback}
          onFeedback={panel.setFeedback}
          refining={panel.refining}
          onRefine={() => void panel.refine()}
          onClose={panel.closeRefine}
        />
      ) : null}
      <DialogBox service={dialogs} />
    </section>
  );
}
