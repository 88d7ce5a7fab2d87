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
import { Button, SegmentedControl } from '../../core/ui';
import './scientific-calculator.css';

const WIDE_KEYS: readonly CalcKey[] = ['0', '='];
const KEY_LABELS: Partial<Record<CalcKey, string>> = { '⌫': 'Apagar', C: 'Limpar tudo', '=': 'Calcular' };
const ANGLE_UNITS = [
  { value: 'deg', label: 'Graus' },
  { value: 'rad', label: 'Rad' },
] as const;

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
      <SegmentedControl
        className="qv-calc-units"
        label="Unidade dos ângulos"
        segments={ANGLE_UNITS}
        value={state.unit}
        onChange={(unit) => setState((current) => setAngleUnit(current, unit))}
      />
      <div className="qv-calc-keypad">
        {KEYPAD.flat().map((key) => (
          <Button
            key={key}
            variant={key === '=' ? 'primary' : undefined}
            className={WIDE_KEYS.includes(key) ? 'qv-calc-key qv-calc-wide' : 'qv-calc-key'}
            aria-label={KEY_LABELS[key]}
            onClick={() => press(key)}
          >
            {key}
          </Button>
        ))}
      </div>
      <p className="qv-calc-footer">{footerText(state)}</p>
    </section>
  );
}
