// The track the study page should show when it next opens (the first-run
// dialog's new track). Held in memory only: it matters for the page opened
// right after, not after a restart.
type Id = string | number;

let requested: Id | null = null;

export const requestStudyTrack = (trackId: Id): void => {
  requested = trackId;
};

/** The requested track, if any; it is forgotten once taken. */
export function takeRequestedTrack(isListed: (trackId: Id) => boolean): Id | null {
  if (requested === null || !isListed(requested)) return null;
  const taken = requested;
  requested = null;
  return taken;
}
