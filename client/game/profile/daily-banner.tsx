import { useEffect, useState } from 'react';
import type { DailySurvival } from '../game-types';
import { countdownText, msToCountdownChange, tasksDoneText } from './profile-figures';
import './daily-banner.css';

export interface DailyBannerProps {
  daily: DailySurvival | null;
  streakDays: number | null | undefined;
}

/**
 * The current time while `running`, taken afresh at each moment the
 * countdown's minutes change (once a minute, on the turn); no timer otherwise.
 */
function useCountdownClock(running: boolean): number {
  const [now, setNow] = useState(Date.now);
  useEffect(() => {
    if (!running) return;
    let timer: ReturnType<typeof setTimeout>;
    const tick = () => {
      const at = Date.now();
      setNow(at);
      // Armed from the time read now, so a late or early wake (a suspended
      // machine, a clock adjustment) still lands on the next change.
      timer = setTimeout(tick, msToCountdownChange(new Date(at)));
    };
    // The clock may have stood still while nothing was pending.
    tick();
    return () => clearTimeout(timer);
  }, [running]);
  return now;
}

/** Whether today's activity target is met, and how long is left when it is not. */
export function DailyBanner({ daily, streakDays }: DailyBannerProps) {
  const pending = daily !== null && daily.target_met !== true;
  const now = useCountdownClock(pending);
  const streak = streakDays ?? 0;

  if (!daily) {
    return <Banner tone="neutral" title="Atividade diária: sincronizando…" detail="Carregando as tarefas de hoje." />;
  }
  if (daily.target_met) {
    return <Banner tone="ok" title={tasksDoneText(daily.cards_completed)} aside={`sequência ${streak}d`} />;
  }
  return (
    <Banner
      tone="warn"
      title="Atividade diária pendente"
      detail={`Conclua uma tarefa até 23:59: a vitalidade diminui e a sequência de ${streak} dias é reiniciada.`}
      aside={countdownText(new Date(now))}
    />
  );
}

interface BannerProps {
  tone: 'neutral' | 'ok' | 'warn';
  title: string;
  detail?: string;
  aside?: string;
}

function Banner({ tone, title, detail, aside }: BannerProps) {
  return (
    <section className={`qv-daily-banner qv-daily-banner-${tone}`} aria-label="Atividade diária">
      <div className="qv-daily-banner-text">
        <p className="qv-daily-banner-title">{title}</p>
        {detail && <p className="qv-daily-banner-detail">{detail}</p>}
      </div>
      {aside && <span className="qv-daily-banner-aside">{aside}</span>}
    </section>
  );
}
