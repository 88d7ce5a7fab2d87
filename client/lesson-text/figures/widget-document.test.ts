import { describe, expect, it } from 'vitest';
import { WIDGET_POLICY, widgetDocument, widgetHeight } from './widget-document';

const parse = (text: string | null) => new DOMParser().parseFromString(text ?? '', 'text/html');

describe('widgetDocument', () => {
  it('puts its own content policy first in the head and no nonce on any script', () => {
    const text = widgetDocument(
      '<html><head><script>a()</script></head><body><p>oi</p><script nonce="dele">b()</script></body></html>',
    );
    expect(text?.startsWith('<!doctype html><html>')).toBe(true);
    const doc = parse(text);
    const first = doc.head.firstElementChild;
    expect(first?.getAttribute('http-equiv')).toBe('Content-Security-Policy');
    expect(first?.getAttribute('content')).toBe(WIDGET_POLICY);
    expect([...doc.scripts].map((script) => script.hasAttribute('nonce'))).toEqual([false, false]);
  });

  it('builds a whole document from a fragment', () => {
    const doc = parse(widgetDocument('<button>ok</button><script>go()</script>'));
    expect(doc.querySelector('button')?.textContent).toBe('ok');
    expect(doc.scripts).toHaveLength(1);
  });

  it.each(['', 'só texto, sem marcação', '   '])('draws nothing for %j', (html) => {
    expect(widgetDocument(html)).toBeNull();
  });

  it('cuts a widget of 40,000 characters to 30,000 before reading it', () => {
    const html = `<p id="a">${'x'.repeat(29_990)}</p><p id="b">depois do corte</p>`.padEnd(40_000, 'y');
    expect(html.length).toBe(40_000);
    const doc = parse(widgetDocument(html));
    expect(doc.getElementById('a')?.textContent).toHaveLength(29_990);
    expect(doc.getElementById('b')).toBeNull();
    // Markup only after the cut does not count.
    expect(widgetDocument(`${'x'.repeat(30_000)}<p>tarde</p>`)).toBeNull();
  });

  it('keeps the frame height within 200 and 640', () => {
    expect([widgetHeight(50), widgetHeight(380), widgetHeight(5000)]).toEqual([200, 380, 640]);
  });
});
