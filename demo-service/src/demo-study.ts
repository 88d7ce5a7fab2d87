// The demo account's study: three active tracks in the three states the page
// shows (a lesson overdue since yesterday, one of today, nothing pending) and
// an abandoned one the list never shows. Dates are relative to `now`, the
// service's time at seed.

import { saoPauloDate } from './sao-paulo-time.ts';
import { answeredLesson, writeLesson } from './study-lessons.ts';
import type { ReviewItem, StudyData, StudyLesson, StudyTrack, TrackSource } from './study.ts';

const DAY_MS = 24 * 60 * 60 * 1000;

function track(fields: Partial<StudyTrack> & Pick<StudyTrack, 'id' | 'title' | 'topic' | 'level'>, created: string) {
  return {
    guidance: '',
    questions_per_lesson: 4,
    status: 'ACTIVE',
    lessons_generated: 0,
    lessons_answered: 0,
    total_questions: 0,
    accuracy: 0,
    streak_days: 0,
    max_level_reached: fields.level,
    extensions: [],
    created_at: created,
    ...fields,
  } satisfies StudyTrack;
}

export function demoStudy(now: Date): StudyData {
  const at = (days: number) => new Date(now.getTime() - days * DAY_MS);
  const day = (days: number) => saoPauloDate(at(days));
  const iso = (days: number) => at(days).toISOString();

  const logaritmos = track(
    {
      id: 'trk-logaritmos',
      title: 'Logaritmos',
      topic: 'Definição, propriedades operatórias, mudança de base e equações logarítmicas.',
      guidance: 'Exemplos com juros e escalas (pH, decibéis).',
      level: 4,
      lessons_generated: 4,
      lessons_answered: 3,
      total_questions: 12,
      accuracy: 0.75,
      streak_days: 3,
      max_level_reached: 4,
      extensions: [
        {
          date: day(20),
          level_at: 3,
          feedback: 'Consolidei a definição e as propriedades do produto e do quociente.',
          instructions: 'Seguir para mudança de base e equações.',
        },
      ],
    },
    iso(30),
  );
  const trigonometria = track(
    {
      id: 'trk-trigonometria',
      title: 'Trigonometria',
      topic: 'Ciclo trigonométrico, seno, cosseno e tangente, identidades fundamentais.',
      level: 2,
      lessons_generated: 1,
      max_level_reached: 2,
    },
    iso(1),
  );
  const ingles = track(
    {
      id: 'trk-ingles',
      title: 'Inglês técnico',
      topic: 'Leitura de documentação de software em inglês: vocabulário e estruturas frequentes.',
      level: 3,
      questions_per_lesson: 3,
      lessons_generated: 2,
      lessons_answered: 2,
      total_questions: 6,
      accuracy: 0.5,
      streak_days: 1,
      max_level_reached: 3,
    },
    iso(10),
  );
  const estatistica = track(
    {
      id: 'trk-estatistica',
      title: 'Estatística',
      topic: 'Média, mediana, desvio padrão.',
      level: 2,
      status: 'ABANDONED',
      lessons_generated: 1,
      lessons_answered: 1,
      total_questions: 4,
      accuracy: 0.25,
      max_level_reached: 2,
    },
    iso(60),
  );

  const answered = (t: StudyTrack, id: string, days: number, correct: number) =>
    answeredLesson(writeLesson(t, id, day(days)), iso(days - 0.5), correct);
  const lessons: StudyLesson[] = [
    answered(logaritmos, 'lsn-log-1', 4, 2),
    answered(logaritmos, 'lsn-log-2', 3, 3),
    answered(logaritmos, 'lsn-log-3', 2, 4),
    writeLesson(logaritmos, 'lsn-log-4', day(1)),
    writeLesson(trigonometria, 'lsn-trig-1', day(0)),
    answered(ingles, 'lsn-ing-1', 3, 1),
    answered(ingles, 'lsn-ing-2', 1, 2),
    answered(estatistica, 'lsn-est-1', 50, 1),
  ];

  const source = (fields: Partial<TrackSource> & Pick<TrackSource, 'id' | 'title' | 'kind' | 'pages'>) =>
    ({
      track_id: logaritmos.id,
      status: 'READY',
      ready_at: null,
      failure: null,
      error: null,
      size: 1,
      created_at: iso(25),
      ...fields,
    }) satisfies TrackSource;
  const sources: TrackSource[] = [
    source({ id: 'src-apostila', title: 'apostila-logaritmos.pdf', kind: 'upload', pages: 12, size: 2_400_000 }),
    source({ id: 'src-artigo', title: 'Logaritmos e escalas de medida', kind: 'imported', pages: 5, size: 180_000 }),
    source({
      id: 'src-escaneado',
      title: 'lista-escaneada.pdf',
      kind: 'upload',
      pages: 3,
      size: 5_100_000,
      status: 'ERROR',
      error: {
        message: 'O PDF só tem imagens das páginas, sem texto.',
        action: 'Envie uma versão com texto selecionável ou cole o link da lista.',
      },
    }),
  ];

  // Five due today (two of them late), three later: the Revisão count reads 5.
  const review: ReviewItem[] = [
    ...[0, 0, 0, 1, 3].map((late, i) => reviewItem(`rev-${i + 1}`, iso(late), i)),
    ...[2, 5, 9].map((ahead, i) => reviewItem(`rev-${i + 6}`, iso(-ahead), i)),
  ];

  return {
    tracks: [logaritmos, trigonometria, ingles, estatistica],
    sources,
    lessons,
    operations: [],
    review,
    narrations: [],
    review_points: {},
  };
}

function reviewItem(id: string, dueAt: string, i: number): ReviewItem {
  const payload =
    i % 2 === 0
      ? { front: `log₂ 8 = ? (${id})`, back: '3', hint: 'Que potência de 2 dá 8?' }
      : {
          prompt: 'Quanto vale log₁₀ 1000?',
          options: ['2', '3', '4', '10'],
          answer_index: 1,
          explanation: '10³ = 1000.',
        };
  return {
    id,
    kind: i % 2 === 0 ? 'flashcard_fact' : 'quiz',
    track_id: 'trk-logaritmos',
    bloom: i % 2 === 0 ? 'lembrar' : 'aplicar',
    lapses: i % 3,
    payload,
    due_at: dueAt,
  };
}
