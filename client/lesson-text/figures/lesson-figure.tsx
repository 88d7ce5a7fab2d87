import { memo, useMemo } from 'react';
import { BarChart } from './bar-chart';
import { readFigure } from './figure-model';
import { FunctionPlot } from './function-plot';
import { RightTriangle } from './right-triangle';
import { TrigCircle } from './trig-circle';
import { WidgetFrame } from './widget-frame';
import './lesson-figure.css';

interface LessonFigureProps {
  /** A figure description as the service sends it. */
  figure: unknown;
}

/** One figure drawn from its description, or nothing for an unknown kind. */
export const LessonFigure = memo(function LessonFigure({ figure }: LessonFigureProps) {
  const read = useMemo(() => readFigure(figure), [figure]);
  switch (read?.kind) {
    case 'funcao':
      return <FunctionPlot figure={read} />;
    case 'triangulo_retangulo':
      return <RightTriangle figure={read} />;
    case 'circulo_trigonometrico':
      return <TrigCircle key={read.degrees} figure={read} />;
    case 'barras':
      return <BarChart figure={read} />;
    case 'widget':
      return <WidgetFrame figure={read} />;
    default:
      return null;
  }
});
