import { Minus, Plus } from 'lucide-react';
import { useRef, useState } from 'react';
import { Button } from '../../core/ui';
import { gameApi, type GameApi } from '../game-api';
import type { AttributeCode, GameProfile } from '../game-types';
import {
  NO_PENDING,
  clampPending,
  confirmText,
  distributionFailureText,
  distributionHeading,
  pendingSum,
  pointsToSend,
  remainingText,
  type PendingPoints,
} from './attribute-points';
import { ATTRIBUTES, attributeValue, unspentPoints } from './profile-figures';
import './attribute-distribution.css';

export interface AttributeDistributionProps {
  profile: GameProfile;
  /** The page's full reload, awaited (when it returns a promise) after a distribution succeeded. */
  onDistributed: () => unknown;
  api?: Pick<GameApi, 'distributePoints'>;
}

/** Spends the unspent attribute points: pick per attribute, then confirm once. */
export function AttributeDistribution({ profile, onDistributed, api = gameApi }: AttributeDistributionProps) {
  const unspent = unspentPoints(profile);
  const [pending, setPending] = useState<PendingPoints>(NO_PENDING);
  const [pendingFor, setPendingFor] = useState(unspent);
  const [sending, setSending] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const sendingRef = useRef(false);

  // A reload may bring fewer unspent points than are pending: fit the choices into them.
  if (pendingFor !== unspent) {
    setPendingFor(unspent);
    setPending(clampPending(pending, unspent));
  }

  if (unspent <= 0) return null;

  const sum = pendingSum(pending);
  const remaining = unspent - sum;
  const change = (code: AttributeCode, by: 1 | -1) =>
    setPending((current) => clampPending({ ...current, [code]: Math.max(0, current[code] + by) }, unspent));

  const confirm = async () => {
    const points = pointsToSend(pending);
    if (!points || sendingRef.current) return;
    sendingRef.current = true;
    setSending(true);
    setError(null);
    try {
      await api.distributePoints(points);
      setPending(NO_PENDING);
      await onDistributed();
    } catch (failure) {
      setError(distributionFailureText(failure));
    } finally {
      sendingRef.current = false;
      setSending(false);
    }
  };

  return (
    <section className="qv-distribution n-card-flat" aria-label="Distribuir pontos de atributo">
      <header className="qv-distribution-head">
        <span className="qv-distribution-title">{distributionHeading(unspent)}</span>
        <span className="qv-distribution-remaining">{remainingText(remaining)}</span>
      </header>
      {error && (
        <p className="qv-distribution-error" role="alert">
          {error}
        </p>
      )}
      <ul className="qv-distribution-rows">
        {ATTRIBUTES.map(({ code, name, effect }) => (
          <li key={code} className="qv-distribution-row">
            <span className="qv-distribution-code">{code}</span>
            <span className="qv-distribution-value">
              {attributeValue(profile, code)}
              {pending[code] > 0 && <span className="qv-distribution-pending">+{pending[code]}</span>}
            </span>
            <span className="qv-distribution-effect">{`${name} · ${effect}`}</span>
            <span className="qv-distribution-steps">
              <Button
                small
                className="qv-distribution-step"
                aria-label={`Tirar ponto de ${code}`}
                disabled={pending[code] === 0 || sending}
                onClick={() => change(code, -1)}
              >
                <Minus size={14} aria-hidden="true" />
              </Button>
              <Button
                small
                className="qv-distribution-step"
                aria-label={`Adicionar ponto em ${code}`}
                disabled={remaining <= 0 || sending}
                onClick={() => change(code, 1)}
              >
                <Plus size={14} aria-hidden="true" />
              </Button>
            </span>
          </li>
        ))}
      </ul>
      <Button
        variant="primary"
        className="qv-distribution-confirm"
        disabled={sum === 0}
        busy={sending}
        onClick={() => void confirm()}
      >
        {sending ? 'Distribuindo…' : confirmText(sum)}
      </Button>
    </section>
  );
}
