import { useMemo } from 'react';
import { readA2ui } from './a2ui-data';
import { FlashcardsWidget } from './flashcards-widget';
import { QuizWidget } from './quiz-widget';
import './a2ui-widget.css';

interface A2uiWidgetProps {
  kind: string;
  json: string;
}

/** The widget a fenced a2ui block asks for; its text when the data does not fit; nothing for an unknown kind. */
export function A2uiWidget({ kind, json }: A2uiWidgetProps) {
  const view = useMemo(() => readA2ui(kind, json), [kind, json]);
  switch (view.type) {
    case 'quiz':
      return <QuizWidget questions={view.questions} />;
    case 'flashcards':
      return <FlashcardsWidget cards={view.cards} />;
    case 'raw':
      return <pre className="qv-reply-raw">{view.text}</pre>;
    case 'none':
      return null;
  }
}
