import { X } from 'lucide-react';
import { EmptyPanel, ErrorPanel, LoadingPanel } from '../../core/services';
import { Button, Chip, IconButton } from '../../core/ui';
import { inventoryApi, type InventoryApi } from './inventory-api';
import { ALL, kindChips, rarityChips, statsLine, type FilterChip } from './inventory-figures';
import { ItemCard } from './item-card';
import { useInventory, type InventoryState, type ItemView } from './use-inventory';
import './inventory.css';

export interface InventoryTabProps {
  api?: InventoryApi;
}

function ChipRow({
  label,
  chips,
  value,
  onChoose,
}: {
  label: string;
  chips: FilterChip[];
  value: string;
  onChoose: (key: string) => void;
}) {
  return (
    <div className="qv-inv-chips" role="group" aria-label={`Filtrar por ${label.toLowerCase()}`}>
      <Chip pressed={value === ALL} onClick={() => onChoose(ALL)}>
        {label}
      </Chip>
      {chips.map((chip) => (
        <Chip key={chip.key} count={chip.count} pressed={value === chip.key} onClick={() => onChoose(chip.key)}>
          {chip.colour ? <span className="qv-inv-dot" style={{ background: chip.colour }} aria-hidden="true" /> : null}
          {chip.label}
        </Chip>
      ))}
    </div>
  );
}

function SelectBar({ inv }: { inv: InventoryState }) {
  const n = inv.selected.length;
  const { progress, selling } = inv;
  const sellLabel = selling ? (progress ? `Vendendo… ${progress.done}/${progress.total}` : 'Vendendo…') : `Vender ${n}`;
  return (
    <div className="qv-inv-select-bar" role="group" aria-label="Seleção">
      <Button variant="ghost" disabled={selling} onClick={inv.selectAll}>
        Selecionar tudo
      </Button>
      <Button variant="ghost" disabled={selling} onClick={inv.clearSelection}>
        Limpar
      </Button>
      <span className="qv-inv-select-count">{`${n} selecionado(s)`}</span>
      <Button className="qv-inv-sell" disabled={selling || n === 0} onClick={inv.sellSelected}>
        {sellLabel}
      </Button>
    </div>
  );
}

/** How the sale goes, and what it brought once done (also after select mode ended). */
const saleResultShown = ({ progress, selling, error }: InventoryState) =>
  progress !== null && (selling || (progress.done > 0 && error === null));

function SaleResult({ inv }: { inv: InventoryState }) {
  const { progress, selling } = inv;
  if (!progress || !saleResultShown(inv)) return null;
  return (
    <div className="qv-inv-progress" role="status">
      <span>
        {selling
          ? `Lote ${progress.done}/${progress.total}`
          : `✓ ${progress.done} vendido${progress.done === 1 ? '' : 's'}`}
      </span>
      <span className="qv-inv-gold">{`+${progress.gold} ouro`}</span>
      {selling && progress.done < progress.total ? (
        <span
          className="qv-inv-bar"
          role="progressbar"
          aria-label="Venda"
          aria-valuemin={0}
          aria-valuemax={progress.total}
          aria-valuenow={progress.done}
        >
          <span style={{ width: `${(progress.done / Math.max(1, progress.total)) * 100}%` }} />
        </span>
      ) : null}
    </div>
  );
}

/** The "Inventário" tab: what is worn, the backpack, and selling in bulk. */
export function InventoryTab({ api = inventoryApi }: InventoryTabProps) {
  const inv = useInventory(api);

  if (inv.loadError !== null) return <ErrorPanel detail={inv.loadError} onRetry={inv.retry} />;
  if (inv.loading) return <LoadingPanel message="Carregando seus itens…" />;
  if (inv.empty) {
    return (
      <EmptyPanel
        icon="🎒"
        heading="Você ainda não tem itens."
        hint="Concluir tarefas pode render itens. Chance por dificuldade: 1 = 15%, 5 = 60%, 21 = 100%."
      />
    );
  }

  const bonus = statsLine(inv.bonus);
  const card = (view: ItemView) => (
    <ItemCard
      key={view.key}
      view={view}
      selectMode={inv.selectMode}
      selected={inv.selected.includes(view.key)}
      running={inv.busy?.key === view.key ? inv.busy.action : null}
      locked={inv.busy !== null || inv.selling}
      onToggle={inv.toggle}
      onAction={inv.act}
    />
  );
  const { backpack, visible } = inv;

  return (
    <section className="qv-inv" aria-label="Inventário">
      {bonus ? (
        <p className="qv-inv-bonus">
          <span className="qv-inv-muted">Bônus de equipamento:</span> {bonus}
        </p>
      ) : null}
      {inv.error ? (
        <div className="qv-inv-error" role="alert">
          <span>{inv.error}</span>
          <IconButton className="qv-inv-error-close" label="Fechar" onClick={inv.dismissError}>
            <X aria-hidden="true" size={14} />
          </IconButton>
        </div>
      ) : null}

      {inv.equipped.length > 0 ? (
        <section className="qv-inv-section" aria-labelledby="qv-inv-equipped">
          <h3 id="qv-inv-equipped" className="n-kicker">
            Equipado
          </h3>
          <div className="qv-inv-grid">{inv.equipped.map(card)}</div>
        </section>
      ) : null}

      <section className="qv-inv-section" aria-labelledby="qv-inv-backpack">
        <header className="qv-inv-head">
          <h3 id="qv-inv-backpack" className="n-kicker">
            Mochila
          </h3>
          <span className="qv-inv-muted">
            {inv.filtered ? `${visible.length} de ${backpack.length} itens` : `${backpack.length} itens`}
          </span>
          <span className="qv-inv-head-actions">
            {inv.filtered ? (
              <Button variant="link" onClick={inv.clearFilters}>
                Limpar filtros
              </Button>
            ) : null}
            {backpack.length > 0 ? (
              inv.selectMode ? (
                <Button variant="ghost" disabled={inv.selling} onClick={inv.cancelSelect}>
                  Cancelar
                </Button>
              ) : (
                <Button variant="outline" onClick={inv.enterSelect}>
                  Selecionar
                </Button>
              )
            ) : null}
          </span>
        </header>
        {backpack.length > 0 ? (
          <div className="qv-inv-filters">
            <ChipRow
              label="Raridade"
              chips={rarityChips(backpack.map((view) => view.item))}
              value={inv.filters.rarity}
              onChoose={(key) => inv.chooseFilter('rarity', key)}
            />
            <ChipRow
              label="Tipo"
              chips={kindChips(backpack.map((view) => view.item))}
              value={inv.filters.kind}
              onChoose={(key) => inv.chooseFilter('kind', key)}
            />
          </div>
        ) : null}
        {inv.selectMode || saleResultShown(inv) ? (
          <div className="qv-inv-select">
            {inv.selectMode ? <SelectBar inv={inv} /> : null}
            <SaleResult inv={inv} />
          </div>
        ) : null}
        {visible.length > 0 ? (
          <div className="qv-inv-grid">{visible.map(card)}</div>
        ) : inv.filtered ? (
          <p className="qv-inv-none">
            Nenhum item responde a esse filtro.{' '}
            <Button variant="link" onClick={inv.clearFilters}>
              Limpar filtros
            </Button>
          </p>
        ) : (
          <p className="qv-inv-none">Tudo o que você possui já está equipado.</p>
        )}
      </section>
    </section>
  );
}
