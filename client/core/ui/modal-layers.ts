// The stack of open modal layers. Only the top layer traps focus and answers
// Escape; everything else in the document body (the app root, lower layers) is
// `inert` while any layer is open, so neither the pointer nor the keyboard
// reaches the page behind.

const layers: HTMLElement[] = [];
/** The body children this module made inert, so it never clears an `inert` someone else set. */
const madeInert = new Set<Element>();

function applyInert() {
  const top = layers[layers.length - 1];
  for (const element of [...madeInert]) {
    if (!top || element === top || !element.isConnected) {
      element.removeAttribute('inert');
      madeInert.delete(element);
    }
  }
  if (!top) return;
  for (const child of Array.from(document.body.children)) {
    if (child === top || child.tagName === 'SCRIPT' || child.hasAttribute('inert')) continue;
    child.setAttribute('inert', '');
    madeInert.add(child);
  }
}

/** Puts a layer (a body child holding one modal) on top. */
export function openLayer(layer: HTMLElement) {
  layers.push(layer);
  applyInert();
}

/** Takes a layer off the stack, wherever it stands, and frees what it covered. */
export function closeLayer(layer: HTMLElement) {
  const at = layers.lastIndexOf(layer);
  if (at >= 0) layers.splice(at, 1);
  applyInert();
}

export const isTopLayer = (layer: HTMLElement | null): boolean => layer !== null && layers[layers.length - 1] === layer;

const TABBABLE = [
  'a[href]',
  'button:not([disabled])',
  'input:not([disabled]):not([type="hidden"])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[tabindex]',
  '[contenteditable="true"]',
].join(',');

/** The elements Tab stops at inside `root`, in document order. */
export function tabbables(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(TABBABLE)).filter(
    (element) => element.tabIndex >= 0 && !element.closest('[hidden], [inert]'),
  );
}
