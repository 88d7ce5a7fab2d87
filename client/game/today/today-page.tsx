import { useCallback, useMemo, useState } from 'react';
import { PageHeader } from '../../core/shell';
import { ErrorPanel, LoadingPanel, StaleBanner, useToast } from '../../core/services';
import { useFocusPicker } from '../hunts';
import { ArmyPanel } from '../army';
import { InventoryTab } from '../inventory';
import { DailyBanner, PenaltiesBlock, ProfileCard } from '../profile';
import { QuestLog } from '../quests';
import { assembleFeed } from './activity-feed';
import { ActivityCard } from './activity-card';
import { AutomationsCard } from './automations-card';
import { FailedRecordsBanner } from './failed-records-banner';
import { NextStepCard } from './next-step-card';
import { QuestsCard } from './quests-card';
import { SkillsCard } from './skills-card';
import { SyncButton } from './sync-button';
import { greeting, headline, isEmergency, nextStep } from './today-figures';
import { TodayTabs, type TodayTab } from './today-tabs';
import { useShadowClock } from '../use-shadow-clock';
import { useLiveActivity } from './use-live-activity';
import { useLocalDay } from './use-local-day';
import { useTodayRecords } from './use-today-records';
import './today-page.css';

/** "Hoje": the user's game profile, what to do next and what just happened. */
export function TodayPage() {
  const today = useLocalDay();
  const { records, loading, error, fullReload, forceSync } = useTodayRecords({ today });
  const toast = useToast();
  const liveEntries = useLiveActivity(toast);
  const openPicker = useFocusPicker();
  const [tab, setTab] = useState<TodayTab>('overview');
  const [distributionOpen, setDistributionOpen] = useState(false);

  const reload = useCallback(() => void fullReload(), [fullReload]);
  const toggleDistribution = useCallback(() => setDistributionOpen((open) => !open), []);
  const showQuests = useCallback(() => setTab('quests'), []);
  const showAutomations = useCallback(() => setTab('automations'), []);

  const { profile, quests, huntCards, expLog, secondaryAt } = records;
  // The automations' states and countdowns move with the clock while any is away.
  const now = useShadowClock(records.shadows, records.missions);
  const step = useMemo(() => nextStep(quests, huntCards.doing, Date.now()), [quests, huntCards]);
  const feed = useMemo(() => assembleFeed(liveEntries, expLog), [liveEntries, expLog]);

  if (loading) return <LoadingPanel />;
  if (error) return <ErrorPanel detail={error} onRetry={reload} />;

  const urgent = quests.some(isEmergency);
  const daily = records.daily?.date === today ? records.daily.record : null;
  const activeRecurring = records.recurring.filter((quest) => !quest.status || quest.status === 'ACTIVE').length;

  return (
    <div className="qv-today">
      <PageHeader
        kicker="Seu dia"
        title={greeting(new Date().getHours())}
        subtitle={profile ? headline(profile, urgent) : undefined}
      >
        <SyncButton syncedAt={secondaryAt} onSync={forceSync} />
      </PageHeader>
      <PenaltiesBlock penalties={records.penalties} />
      {records.cachedProfileAt !== null ? <StaleBanner at={records.cachedProfileAt} onRetry={reload} /> : null}
      <FailedRecordsBanner names={records.failed} onRetry={reload} />
      <DailyBanner daily={daily} streakDays={profile?.streak_days} />
      <div className={step ? 'qv-today-top' : 'qv-today-top qv-today-top-single'}>
        <ProfileCard
          profile={profile}
          distributionOpen={distributionOpen}
          onToggleDistribution={toggleDistribution}
          onDistributed={fullReload}
        />
        {step ? <NextStepCard step={step} openPicker={openPicker} /> : null}
      </div>
      <TodayTabs
        selected={tab}
        onSelect={setTab}
        questCount={quests.length + activeRecurring}
        shadowCount={records.shadows.length}
      >
        {tab === 'overview' ? (
          <div className="qv-overview">
            <QuestsCard quests={quests} onShowAll={showQuests} />
            <ActivityCard entries={feed} />
            <SkillsCard skills={records.skills} />
            <AutomationsCard
              shadows={records.shadows}
              missions={records.missions}
              now={now}
              onManage={showAutomations}
            />
          </div>
        ) : tab === 'quests' ? (
          <QuestLog />
        ) : tab === 'automations' ? (
          <ArmyPanel shadows={records.shadows} missions={records.missions} now={now} onRefresh={reload} />
        ) : (
          <InventoryTab />
        )}
      </TodayTabs>
    </div>
  );
}

export default TodayPage;
