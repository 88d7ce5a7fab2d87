/** Ten segments; those below the level are filled. */
export function LevelBar({ level }: { level: number | null | undefined }) {
  const filled = typeof level === 'number' && Number.isFinite(level) ? level : 0;
  return (
    <span className="qv-level-bar" aria-hidden="true">
      {Array.from({ length: 10 }, (_, index) => (
        <span key={index} className={index < filled ? 'qv-level-seg qv-level-seg-on' : 'qv-level-seg'} />
      ))}
    </span>
  );
}
