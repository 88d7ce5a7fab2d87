import { memo } from 'react';
import { PolarAngleAxis, PolarGrid, Radar, RadarChart, ResponsiveContainer } from 'recharts';
import { chartsAnimate } from './chart-motion';
import './game-charts.css';

export interface AttributeRadarProps {
  /** The profile's `attributes`; null or anything else than an object when unreadable. */
  attributes: unknown;
}

/** The attribute codes and values, in the object's key order; absent numbers as 0. */
export function radarPoints(attributes: unknown): { code: string; value: number }[] {
  if (typeof attributes !== 'object' || attributes === null || Array.isArray(attributes)) return [];
  return Object.entries(attributes).map(([code, value]) => ({
    code,
    value: typeof value === 'number' && Number.isFinite(value) ? value : 0,
  }));
}

/** The player's attributes as a radar, one spoke per attribute, with each value under its code. */
function AttributeRadar({ attributes }: AttributeRadarProps) {
  const points = radarPoints(attributes);
  if (points.length === 0) {
    return (
      <section className="n-card qv-game-chart" aria-label="ATRIBUTOS">
        <h3 className="qv-game-chart-title">ATRIBUTOS</h3>
        <p className="qv-game-chart-failed">Quorvel não conseguiu ler os atributos da sua conta.</p>
      </section>
    );
  }
  return (
    <section className="n-card qv-game-chart" aria-label="ATRIBUTOS">
      <h3 className="qv-game-chart-title">ATRIBUTOS</h3>
      <ResponsiveContainer width="100%" height={208} initialDimension={{ width: 320, height: 208 }}>
        <RadarChart data={points} outerRadius="72%">
          <PolarGrid gridType="polygon" stroke="color-mix(in srgb, var(--color-accent-400) 18%, transparent)" />
          <PolarAngleAxis dataKey="code" tick={{ fill: 'var(--color-neutral-400)', fontSize: 11 }} />
          <Radar
            dataKey="value"
            stroke="var(--color-accent-400)"
            strokeWidth={2}
            fill="var(--color-accent-500)"
            fillOpacity={0.2}
            isAnimationActive={chartsAnimate()}
          />
        </RadarChart>
      </ResponsiveContainer>
      <ul className="qv-radar-values">
        {points.map((point) => (
          <li key={point.code}>
            <strong>{point.value}</strong>
            <span>{point.code}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}

export default memo(AttributeRadar);
