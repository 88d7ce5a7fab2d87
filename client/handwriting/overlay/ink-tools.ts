// The overlay's tools: colours, widths, eraser, paper opacity and input modes, with the
// texts shown for them. Pure state; the toolbar draws it.
import type { InputMode } from '../ink/pointer-rules';

export interface InkColour {
  readonly name: string;
  readonly value: string;
}

export const INK_COLOURS: readonly InkColour[] = [
  { name: 'branco', value: '#e4e7f5' },
  { name: 'índigo', value: '#b5abfc' },
  { name: 'esmeralda', value: '#56d9a4' },
  { name: 'âmbar', value: '#eec75e' },
  { name: 'rosa', value: '#f06a6a' },
];

export const INK_WIDTHS: readonly number[] = [2, 4, 8];

/** The slider's range for the paper, in per cent. */
export const PAPER_OPACITY_MAX_PERCENT = 95;

export interface InputModeTexts {
  readonly label: string;
  readonly tooltip: string;
  /** Shown while the page is empty. */
  readonly hint: string;
}

/** In the order the mode button cycles through them. */
export const INPUT_MODES: readonly (readonly [InputMode, InputModeTexts])[] = [
  [
    'auto',
    {
      label: 'Automático',
      tooltip: 'Dedo funciona até a caneta ser detectada; depois, só caneta',
      hint: 'Escreva com caneta, dedo ou mouse.',
    },
  ],
  [
    'pen',
    {
      label: 'Só caneta',
      tooltip: 'Ignora qualquer toque: apoie a mão à vontade',
      hint: 'Só a caneta escreve: pode apoiar a mão na tela.',
    },
  ],
  ['touch', { label: 'Dedo', tooltip: 'Desenha com o dedo mesmo havendo caneta', hint: 'Escreva com o dedo.' }],
];

export const PAPER_HINT = ' A lição continua visível por baixo: ajuste o papel.';

export function inputModeTexts(mode: InputMode): InputModeTexts {
  const entry = INPUT_MODES.find(([candidate]) => candidate === mode) ?? INPUT_MODES[0];
  if (!entry) throw new Error('no input modes');
  return entry[1];
}

export interface InkToolState {
  readonly cor: string;
  readonly espessura: number;
  readonly borracha: boolean;
  readonly mode: InputMode;
  /** 0 to 0.95: how much of the page background covers the content below. */
  readonly paperOpacity: number;
}

export const INITIAL_INK_TOOLS: InkToolState = {
  cor: '#e4e7f5',
  espessura: 4,
  borracha: false,
  mode: 'auto',
  paperOpacity: 0.72,
};

export type InkToolAction =
  | { readonly type: 'colour'; readonly cor: string }
  | { readonly type: 'width'; readonly espessura: number }
  | { readonly type: 'eraser' }
  | { readonly type: 'mode' }
  | { readonly type: 'paper'; readonly percent: number };

function nextMode(mode: InputMode): InputMode {
  const index = INPUT_MODES.findIndex(([candidate]) => candidate === mode);
  return INPUT_MODES[(index + 1) % INPUT_MODES.length]?.[0] ?? 'auto';
}

/** Choosing a colour or a width goes back to drawing; the eraser button toggles. */
export function nextInkTools(tools: InkToolState, action: InkToolAction): InkToolState {
  switch (action.type) {
    case 'colour':
      return { ...tools, cor: action.cor, borracha: false };
    case 'width':
      return { ...tools, espessura: action.espessura, borracha: false };
    case 'eraser':
      return { ...tools, borracha: !tools.borracha };
    case 'mode':
      return { ...tools, mode: nextMode(tools.mode) };
    case 'paper': {
      const percent = Math.min(PAPER_OPACITY_MAX_PERCENT, Math.max(0, Math.round(action.percent)));
      return { ...tools, paperOpacity: Number.isFinite(percent) ? percent / 100 : tools.paperOpacity };
    }
  }
}
