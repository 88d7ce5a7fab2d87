import { useCallback } from 'react';
import { DialogBox, EmptyPanel, ErrorPanel, LoadingPanel, StaleBanner, useDialogService } from '../../core/services';
import { errorMessage } from '../../core/base';
import { PlanForm } from './plan-form';
import { useWishes, type WishesOptions } from './use-wishes';
import { WishCard } from './wish-card';
import { orderWishes } from './wish-figures';
import { wishesApi, type Wish, type WishStatus } from './wishes-api';
import './wishes-page.css';

export const DELETE_QUESTION = 'Apagar este desejo? Metas vinculadas serão canceladas.';

/** "Objetivos": the user's wishes, each planned by the service into linked recurring quests. */
export function WishesPage({ api = wishesApi, cache, live }: WishesOptions) {
  const { wishes, loading, error, staleAt, reload } = useWishes({ api, cache, live });
  const dialogs = useDialogService();
  const { showAlert, showConfirm } = dialogs;
  const retry = useCallback(() => void reload(), [reload]);

  const plan = useCallback((text: string) => api.planWish(text), [api]);

  const changeStatus = useCallback(
    async (wish: Wish, status: WishStatus) => {
      if (wish.id === undefined) return;
      try {
        await api.updateWish(wish.id, status);
        await reload();
      } catch (thrown) {
        // The card is free again while the alert shows.
        void showAlert(`Falha: ${errorMessage(thrown)}`);
      }
    },
    [api, reload, showAlert],
  );

  const remove = useCallback(
    async (wish: Wish) => {
      if (wish.id === undefined) return;
      const confirmed = await showConfirm(DELETE_QUESTION, { destructive: true, confirmLabel: 'Apagar' });
      if (!confirmed) return;
      try {
        await api.deleteWish(wish.id);
        await reload();
      } catch (thrown) {
        void showAlert(`Falha: ${errorMessage(thrown)}`);
      }
    },
    [api, reload, showAlert, showConfirm],
  );

  const listed = wishes.length > 0;
  return (
    <div className="qv-wishes">
      <PlanForm plan={plan} onPlanned={retry} />
      {staleAt !== null || (error && listed) ? <StaleBanner at={staleAt} onRetry={retry} /> : null}
      {loading ? (
        <LoadingPanel message="Quorvel consulta os desejos da sua conta…" />
      ) : error && !listed ? (
        <ErrorPanel detail={error} onRetry={retry} />
      ) : !listed ? (
        <EmptyPanel
          icon="✨"
          heading="Nenhum desejo registrado."
          hint="Descreva seu objetivo para criar um plano com pequenos passos."
        />
      ) : (
        <div className="qv-wish-grid">
          {orderWishes(wishes).map((wish, index) => (
            <WishCard
              key={String(wish.id ?? `#${index}`)}
              wish={wish}
              api={api}
              onStatus={changeStatus}
              onDelete={remove}
            />
          ))}
        </div>
      )}
      <DialogBox service={dialogs} />
    </div>
  );
}

export default WishesPage;
