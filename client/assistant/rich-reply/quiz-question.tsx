import { Check, X } from 'lucide-react';
import type { QuizQuestion } from './a2ui-data';
import './quiz-question.css';

interface QuizQuestionProps {
  number: number;
  question: QuizQuestion;
  /** The option chosen, once the question is answered. */
  chosen: number | undefined;
  onAnswer: (option: number) => void;
}

type OptionState = 'open' | 'right' | 'wrong' | 'dimmed';

function optionState(option: number, { answer }: QuizQuestion, chosen: number | undefined): OptionState {
  if (chosen === undefined) return 'open';
  if (option === answer) return 'right';
  return option === chosen ? 'wrong' : 'dimmed';
}

/** One question of a quiz; the first option clicked is the answer for good. */
export function QuizQuestionView({ number, question, chosen, onAnswer }: QuizQuestionProps) {
  const answered = chosen !== undefined;
  return (
    <li className="qv-reply-question">
      <p className="qv-reply-question-text">{`${number}. ${question.q}`}</p>
      <div className="qv-reply-options">
        {question.options.map((option, index) => {
          const state = optionState(index, question, chosen);
          return (
            <button
              key={index}
              type="button"
              className={`qv-reply-option qv-reply-option-${state}`}
              disabled={answered}
              onClick={() => onAnswer(index)}
            >
              <span>{option}</span>
              {state === 'right' ? <Check role="img" aria-label="Certa" size={15} /> : null}
              {state === 'wrong' ? <X role="img" aria-label="Errada" size={15} /> : null}
            </button>
          );
        })}
      </div>
      {answered && question.explanation ? <p className="qv-reply-explanation">{question.explanation}</p> : null}
    </li>
  );
}
