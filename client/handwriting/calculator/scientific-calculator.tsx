import { useState, type KeyboardEvent } from 'react';
import {
  footerText,
  INITIAL_CALCULATOR,
  KEYPAD,
  pressKey,
  RESULT_FAILED,
  setAngleUnit,
  typeExpression,
  type CalcKey,
} from './calc-keys';
import './scientific-calculator.css';

const WIDE_KEYS: readonly CalcKey[] = ['0', '='];
const KEY_LABELS: Partial<Record<CalcKey, string>> = { '⌫': 'Apagar', C: 'Limpar tudo', '=': 'Calcular' };

/** The calculator panel: typed or keyed expressions, computed here and never sent anywhere. */
export function ScientificCalculator() {
  const [state, setState] = useState(INITIAL_CALCULATOR);
  const press = (key: CalcKey) => setState((current) => pressKey(current, key));

  const onFieldKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') press('=');
    else if (event.key === 'Escape') press('C');
    else return;
    // Escape means "C" here: it must not also close what the panel sits in.
    event.preventDefault();
    event.stopPropagation();
  };

  return (
    <section className="n-card qv-calc" aria-label="Calculadora científica">
      <input
        className="n-input qv-calc-expression"
        aria-label="Expressão"
        placeholder="0"
        value={state.expression}
        spellCheck={false}
        autoComplete="off"
        onChange={(event) => setState((current) => typeExpression(current, event.target.value))}
        onKeyDown={onFieldKey}
      />
      <output
        className={state.error ? 'qv-calc-result qv-calc-error' : 'qv-calc-result'}
        aria-label="Resultado"
        role={state.result === RESULT_FAILED ? 'alert' : undefined}
      >
        {state.result}
      </output>
      <div className="qv-calc-units" role="group" aria-label="Unidade dos ângulos">
        {(['deg', 'rad'] as const).map((unit) => (
          <button
            key={unit}
            type="button"
            className={state.unit === unit ? 'n-btn n-btn-primary' : 'n-btn n-btn-ghost'}
            aria-pressed={state.unit === unit}
            onClick={() => setState((current) => setAngleUnit(current, unit))}
          >
            {unit === 'deg' ? 'Graus' : 'Rad'}
          </button>
        ))}
      </div>
      <div className="qv-calc-keypad">
        {KEYPAD.flat().map((key) => (
          <button
            key={key}
            type="button"
            className={`n-btn qv-calc-key${WIDE_KEYS.includes(key) ? ' qv-calc-wide' : ''}${key === '=' ? ' n-btn-primary' : ''}`}
            aria-label={KEY_LABELS[key]}
            onClick={() => press(key)}
          >
            {key}
          </button>
        ))}
      </div>
      <p className="qv-calc-footer">{footerText(state)}</p>
    </section>
  );
}
