// The profile map as a plain SVG drawing (600 × 420): the hub with the user's
// name, a curve to each area and the areas as buttons. On narrow windows a
// two-column grid of area buttons takes its place.
import { Compass, Heart, Hammer, Lightbulb, type LucideIcon } from 'lucide-react';
import { memo } from 'react';
import { MAP_AREAS, type AreaId } from './memory-figures';

const HUB = { x: 300, y: 205, r: 62 };
const AREA_R = 40;

const ICONS: Record<AreaId, LucideIcon> = {
  preferences: Lightbulb,
  goals: Compass,
  learning: Hammer,
  interests: Heart,
};

export interface ProfileDrawingProps {
  hub: string;
  counts: Record<AreaId, number>;
  selected: AreaId;
  onChoose(area: AreaId): void;
}

export const ProfileDrawing = memo(function ProfileDrawing({ hub, counts, selected, onChoose }: ProfileDrawingProps) {
  return (
    <svg className="qv-mem-drawing" viewBox="0 0 600 420" role="group" aria-label="Seu mapa">
      {MAP_AREAS.map((area) => (
        <path
          key={`curve-${area.id}`}
          className={area.id === selected ? 'qv-mem-curve qv-mem-curve--on' : 'qv-mem-curve'}
          d={`M ${HUB.x} ${HUB.y} Q ${area.x} ${HUB.y} ${area.x} ${area.y}`}
        />
      ))}
      <circle className="qv-mem-hub" cx={HUB.x} cy={HUB.y} r={HUB.r} />
      <text className="qv-mem-hub-name" x={HUB.x} y={HUB.y + 6} textAnchor="middle">
        {hub}
      </text>
      {MAP_AREAS.map((area) => {
        const Icon = ICONS[area.id];
        const on = area.id === selected;
        const below = area.y > HUB.y;
        return (
          <g
            key={area.id}
            className={on ? 'qv-mem-area qv-mem-area--on' : 'qv-mem-area'}
            role="button"
            tabIndex={0}
            aria-pressed={on}
            aria-label={`${area.label}: ${counts[area.id]} registros`}
            onClick={() => onChoose(area.id)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' || event.key === ' ') {
                event.preventDefault();
                onChoose(area.id);
              }
            }}
          >
            <circle cx={area.x} cy={area.y} r={AREA_R} />
            <Icon x={area.x - 12} y={area.y - 12} width={24} height={24} aria-hidden="true" />
            <text className="qv-mem-area-label" x={area.x} y={below ? area.y + 62 : area.y - 66} textAnchor="middle">
              {area.label}
            </text>
            <text className="qv-mem-area-count" x={area.x} y={below ? area.y + 80 : area.y - 50} textAnchor="middle">
              {`${counts[area.id]} registros`}
            </text>
          </g>
        );
      })}
    </svg>
  );
});

export const AreaGrid = memo(function AreaGrid({ counts, selected, onChoose }: Omit<ProfileDrawingProps, 'hub'>) {
  return (
    <div className="qv-mem-area-grid" role="group" aria-label="Seu mapa">
      {MAP_AREAS.map((area) => {
        const Icon = ICONS[area.id];
        return (
          <button
            key={area.id}
            type="button"
            className={area.id === selected ? 'qv-mem-area-button qv-mem-area-button--on' : 'qv-mem-area-button'}
            aria-pressed={area.id === selected}
            onClick={() => onChoose(area.id)}
          >
            <Icon size={20} aria-hidden="true" />
            <span className="qv-mem-area-button__label">{area.label}</span>
            <span className="qv-mem-area-button__count">{`${counts[area.id]} registros`}</span>
          </button>
        );
      })}
    </div>
  );
});
