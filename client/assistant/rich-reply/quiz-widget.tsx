import { useState } from 'react';
import type { QuizQuestion } from './a2ui-data';
import { formatNumber } from './pt-br';
import { QuizQuestionView } from './quiz-question';
import './quiz-widget.css';

/** A quiz from the assistant. Answers stay only as long as the widget. */
export function QuizWidget({ questions }: { questions: QuizQuestion[] }) {
  const [chosen, setChosen] = useState<ReadonlyMap<number, number>>(new Map());
  const answered = questions.filter((_, index) => chosen.has(index)).length;
  const right = questions.filter((question, index) => chosen.get(index) === question.answer).length;
  const counter = `${formatNumber(answered)}/${formatNumber(questions.length)}`;

  const answer = (question: number, option: number) =>
    setChosen((current) => (current.has(question) ? current : new Map(current).set(question, option)));

  return (
    <section className="n-card-flat qv-reply-widget" aria-label="Quiz">
      <header className="qv-reply-widget-head">
        <span className="qv-reply-widget-title">⚔️ Quiz</span>
        <span className="qv-reply-widget-count">
          {answered === questions.length ? `${counter} · ${formatNumber(right)} corretas` : counter}
        </span>
      </header>
      <ol className="qv-reply-questions">
        {questions.map((question, index) => (
          <QuizQuestionView
            key={index}
            number={index + 1}
            question={question}
            chosen={chosen.get(index)}
            onAnswer={(option) => answer(index, option)}
          />
        ))}
      </ol>
    </section>
  );
}
