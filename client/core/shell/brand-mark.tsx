import './brand-mark.css';

/** The square Quorvel mark followed by the name. */
export function Brand() {
  return (
    <span className="qv-brand">
      <BrandMark />
      <span className="qv-brand-name">Quorvel</span>
    </span>
  );
}

export function BrandMark({ size = 28 }: { size?: number }) {
  return (
    <svg className="qv-brand-mark" width={size} height={size} viewBox="0 0 32 32" aria-hidden="true">
      <rect className="qv-brand-mark-tile" x="1" y="1" width="30" height="30" rx="7" />
      <circle className="qv-brand-mark-ring" cx="15.5" cy="15.5" r="7.5" />
      <path className="qv-brand-mark-tail" d="M17.5 17.5 L23.5 23.5" />
    </svg>
  );
}
