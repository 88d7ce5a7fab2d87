/** One notice in the toast stack. */
export interface ToastNotice {
  id: number;
  text: string;
}

/** How many toasts show at once; a newer one pushes the oldest out. */
export const TOAST_LIMIT = 3;

/**
 * The stack after `notice` arrives: newest last, at most `limit`. A text
 * already shown moves to the end as the new notice, so a repeated event does
 * not fill the stack with copies.
 */
export function pushNotice(
  list: readonly ToastNotice[],
  notice: ToastNotice,
  limit: number = TOAST_LIMIT,
): ToastNotice[] {
  return [...list.filter((shown) => shown.text !== notice.text), notice].slice(-limit);
}

export function dropNotice(list: readonly ToastNotice[], id: number): ToastNotice[] {
  return list.filter((shown) => shown.id !== id);
}
