import { memo } from 'react';
import type { Skill } from '../game-types';
import { skillFill, skillTooltip } from './today-figures';

/** "HABILIDADES": every skill with its level and progress. */
export const SkillsCard = memo(function SkillsCard({ skills }: { skills: readonly Skill[] }) {
  return (
    <section className="n-card qv-overview-card" aria-labelledby="qv-overview-skills">
      <header className="qv-overview-card-head">
        <h2 id="qv-overview-skills" className="n-kicker">
          Habilidades
        </h2>
        <span className="qv-overview-count">{`${skills.length} skills`}</span>
      </header>
      {skills.length === 0 ? (
        <p className="qv-overview-empty">Habilidades serão desbloqueadas ao concluir tarefas.</p>
      ) : (
        <ul className="qv-overview-list qv-skills" tabIndex={0} aria-label="Lista de habilidades">
          {skills.map((skill, index) => {
            const fill = skillFill(skill);
            return (
              <li key={String(skill.id ?? index)} className="qv-skill-row" title={skillTooltip(skill)}>
                <div className="qv-skill-row-top">
                  <span className="qv-skill-name">{skill.skill_name}</span>
                  <span className="qv-skill-level">{`Lv.${skill.skill_level ?? 0}`}</span>
                </div>
                <div className="n-bar" role="img" aria-label={skillTooltip(skill)}>
                  <span style={{ width: `${fill}%` }} />
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
});
