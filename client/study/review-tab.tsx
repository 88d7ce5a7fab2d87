export const REVIEW_LATER = 'A sessão de revisão espaçada chega numa próxima versão do Quorvel.';

/** The review tab's place: today's count, and a plain note until the session is built. */
export function ReviewTab({ dueToday }: { dueToday: number | null }) {
  return (
    <section className="n-card qv-review-tab" aria-label="Revisão">
      {dueToday !== null && dueToday > 0 ? (
        <p>{`${dueToday} item(ns) para revisar hoje.`}</p>
      ) : (
        <p>Nada a revisar hoje.</p>
      )}
      <p className="qv-lesson-note">{REVIEW_LATER}</p>
    </section>
  );
}
