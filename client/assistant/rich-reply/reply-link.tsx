import type { MouseEvent } from 'react';
import { reportError } from '../../core/base';
import { openExternal } from '../../core/shell';

interface ReplyLinkProps {
  href: string;
  display: string;
}

/** A web address in a reply. It opens in the system browser, never in the app's window. */
export function ReplyLink({ href, display }: ReplyLinkProps) {
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    // The shell's link capture may have sent the click to the system browser already.
    if (event.defaultPrevented) return;
    event.preventDefault();
    openExternal(href).catch(reportError);
  };
  return (
    <a className="qv-reply-link" href={href} title={href} rel="noopener noreferrer" onClick={onClick}>
      {display}
    </a>
  );
}
