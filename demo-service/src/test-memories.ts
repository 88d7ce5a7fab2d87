// Generated memories and evidence for measuring the memories page: every
// type and group in turn, an hour apart, none confirmed.

import { EVIDENCE_GROUPS, type MemoryRecord, type ProfileEvidence } from './memories.ts';

const TYPES = [
  'conversation',
  'preference',
  'directive',
  'reflection',
  'study_doubt',
  'daily_review',
  'card_completion',
  'paper_feedback',
];
const KINDS = ['study_track', 'observed_learning', 'conversation', 'preference', 'reflection'];
const HOUR_MS = 3_600_000;

export function filledMemories(
  memories: number,
  evidence: number,
  now: Date,
): { records: MemoryRecord[]; other_evidence: ProfileEvidence[] } {
  const stamp = (i: number) => new Date(now.getTime() - i * HOUR_MS).toISOString();
  const records = Array.from({ length: memories }, (_, i): MemoryRecord => ({
    id: `mem-gen-${i + 1}`,
    memory: `Memória gerada número ${i + 1} sobre estudo e rotina.`,
    metadata: { memory_type: TYPES[i % TYPES.length]! },
    created_at: stamp(i),
    updated_at: stamp(i),
  }));
  const other = Array.from({ length: evidence }, (_, i): ProfileEvidence => {
    const kind = KINDS[i % KINDS.length]!;
    return {
      id: `ev-gen-${i + 1}`,
      group: EVIDENCE_GROUPS[i % EVIDENCE_GROUPS.length]!,
      kind,
      text: `Evidência gerada número ${i + 1}.`,
      created_at: stamp(i),
      updated_at: stamp(i),
      confirmed: false,
      memory_id: null,
      track_id: kind === 'study_track' ? 'trk-logaritmos' : null,
      ...(kind === 'observed_learning' ? { correct: i % 7, opportunities: 7 } : {}),
    };
  });
  return { records, other_evidence: other };
}
