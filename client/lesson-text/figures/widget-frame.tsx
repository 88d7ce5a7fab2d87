import { useMemo, useRef } from 'react';
import { type Figure, figureLabel } from './figure-model';
import { FigureFrame } from './figure-frame';
import { WIDGET_FRAME_PATH, WIDGET_POLICY, widgetDocument, widgetHeight } from './widget-document';

type WidgetFigure = Extract<Figure, { kind: 'widget' }>;

/**
 * An interactive widget in a frame that may run its own scripts and nothing
 * more: no same-origin (so no way to the page, its storage or the host
 * bridge), no network, no forms, popups or top navigation. The frame loads the
 * host's widget page and is handed the widget's document once that page is in.
 */
export function WidgetFrame({ figure }: { figure: WidgetFigure }) {
  const doc = useMemo(() => widgetDocument(figure.html), [figure.html]);
  // The written document fires `load` again; it gets the widget only once.
  const handedOver = useRef<string | null>(null);
  if (doc === null) return null;
  const handOver = (frame: HTMLIFrameElement) => {
    if (handedOver.current === doc) return;
    handedOver.current = doc;
    // The frame's origin is opaque, so no narrower target than "*" exists; the widget's own HTML is all it gets.
    frame.contentWindow?.postMessage(doc, '*');
  };
  const frameProps = { csp: WIDGET_POLICY };
  return (
    <FigureFrame caption={figure.caption} interactive wide>
      <iframe
        key={doc}
        className="qv-widget-frame"
        title={figureLabel(figure)}
        sandbox="allow-scripts"
        src={WIDGET_FRAME_PATH}
        onLoad={(event) => handOver(event.currentTarget)}
        referrerPolicy="no-referrer"
        style={{ height: widgetHeight(figure.height) }}
        {...frameProps}
      />
    </FigureFrame>
  );
}
