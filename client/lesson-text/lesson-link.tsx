import type { MouseEvent, ReactNode } from 'react';
import { reportError } from '../core/base';
import { openExternal } from '../core/shell';
import { linkAction } from './link-action';

interface LessonLinkProps {
  href: string;
  children: ReactNode;
}

/**
 * A link in lesson text. It never navigates the app's window: https opens in
 * the system browser, "#/page" shows that page, anything else does nothing.
 */
export function LessonLink({ href, children }: LessonLinkProps) {
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    // The shell's link capture may have sent an https click to the system browser already.
    const handled = event.defaultPrevented;
    event.preventDefault();
    if (handled) return;
    const action = linkAction(href);
    if (action.kind === 'external') openExternal(action.url).catch(reportError);
    else if (action.kind === 'route') window.location.hash = action.fragment;
  };
  return (
    <a className="qv-lesson-link" href={href} rel="noopener noreferrer" onClick={onClick}>
      {children}
    </a>
  );
}
