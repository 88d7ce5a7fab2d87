import { useCallback, useRef, useState } from 'react';
import { Ellipsis } from 'lucide-react';
import { preloadOnIntent } from './lazy-page';
import { MoreSheet } from './more-sheet';
import { go } from './navigation';
import { badgeOf, NavBadgeMark, type NavBadgeCounts } from './nav-badges';
import { bottomEntries, moreEntries } from './nav-entries';
import type { PageId, PageList } from './page-list';
import './bottom-nav.css';

interface Props {
  pages: PageList;
  current: PageId;
  consoleAccess: boolean;
  onSignOut: () => void;
  badges?: NavBadgeCounts;
}

export function BottomNav({ pages, current, consoleAccess, onSignOut, badges }: Props) {
  const [sheetOpen, setSheetOpen] = useState(false);
  const moreButton = useRef<HTMLButtonElement>(null);
  const closeSheet = useCallback(() => setSheetOpen(false), []);
  const more = moreEntries(pages, consoleAccess);
  // "Mais" stands for the current page when that page lives in its sheet.
  const moreCurrent = more.some((entry) => entry.id === current);

  return (
    <>
      <nav className="qv-bottomnav" aria-label="Navegação inferior">
        {bottomEntries(pages).map(({ id: page, title: label, icon: Icon, component }) => {
          const badge = badgeOf(badges, page);
          return (
            <button
              key={page}
              type="button"
              className="qv-bottomnav-btn"
              aria-current={page === current ? 'page' : undefined}
              {...preloadOnIntent(component)}
              onClick={() => go(page)}
            >
              <Icon aria-hidden="true" size={20} />
              <span>{label}</span>
              <NavBadgeMark badge={badge} />
            </button>
          );
        })}
        <button
          ref={moreButton}
          type="button"
          className={sheetOpen ? 'qv-bottomnav-btn qv-active' : 'qv-bottomnav-btn'}
          aria-current={moreCurrent ? 'page' : undefined}
          aria-haspopup="dialog"
          aria-expanded={sheetOpen}
          onClick={() => setSheetOpen((open) => !open)}
        >
          <Ellipsis aria-hidden="true" size={20} />
          <span>Mais</span>
        </button>
      </nav>
      {sheetOpen ? (
        <MoreSheet
          entries={more}
          current={current}
          toggle={moreButton}
          onChoose={(page) => {
            setSheetOpen(false);
            go(page);
          }}
          onSignOut={() => {
            setSheetOpen(false);
            onSignOut();
          }}
          onClose={closeSheet}
        />
      ) : null}
    </>
  );
}
