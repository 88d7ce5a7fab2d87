import { useMemo } from 'react';
import { type Figure, figureLabel } from './figure-model';
import { FigureFrame } from './figure-frame';
import { pageScriptNonce, WIDGET_FRAME_POLICY, widgetDocument, widgetHeight } from './widget-document';

type WidgetFigure = Extract<Figure, { kind: 'widget' }>;

/**
 * An interactive widget in a frame that may run its own scripts and nothing
 * more: no same-origin (so no way to the page, its storage or the host
 * bridge), no network, no forms, popups or top navigation.
 */
export function WidgetFrame({ figure }: { figure: WidgetFigure }) {
  const doc = useMemo(() => widgetDocument(figure.html, pageScriptNonce(document)), [figure.html]);
  if (doc === null) return null;
  const frameProps = { csp: WIDGET_FRAME_POLICY };
  return (
    <FigureFrame caption={figure.caption} interactive wide>
      <iframe
        className="qv-widget-frame"
        title={figureLabel(figure)}
        sandbox="allow-scripts"
        srcDoc={doc}
        referrerPolicy="no-referrer"
        style={{ height: widgetHeight(figure.height) }}
        {...frameProps}
      />
    </FigureFrame>
  );
}
