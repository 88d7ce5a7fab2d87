// The profile consolidation as a tutor job: it runs about four seconds on the
// service clock, then writes a new summary from the evidence as it stands and
// keeps the one it replaces in the history.

import { applyConsolidation, consolidate } from './memories.ts';
import type { TeachingJobKind } from './teaching-jobs.ts';

export const CONSOLIDATION_KIND = 'profile_consolidation';
export const CONSOLIDATION_MS = 4000;

export const consolidationJob: TeachingJobKind = {
  durationMs: CONSOLIDATION_MS,
  finish(data, job, now) {
    const summary = consolidate(data.memories, now);
    applyConsolidation(data.memories, summary);
    if (data.memories.pending_job === job.id) data.memories.pending_job = null;
    return { claims: summary.claims.length, generated_at: summary.generated_at };
  },
  abandon(data, job) {
    if (data.memories.pending_job === job.id) data.memories.pending_job = null;
  },
};
