import { useSyncExternalStore } from 'react';
import { AccessList } from './access-list';
import type { ClipboardWriter } from './clipboard';
import { consentRequestOf } from './consent-route';
import { ConsentView } from './consent-view';
import { integrationsApi, type IntegrationsApi } from './integrations-api';
import './integrations-page.css';

const subscribeHash = (onChange: () => void) => {
  window.addEventListener('hashchange', onChange);
  return () => window.removeEventListener('hashchange', onChange);
};
const readHash = () => window.location.hash;

export interface IntegrationsPageProps {
  api?: IntegrationsApi;
  clipboard?: ClipboardWriter | null;
  openReturn?: (url: string) => Promise<void>;
}

/** The access list, or the consent view when the fragment is a consent request. */
export function IntegrationsPage({ api = integrationsApi, clipboard, openReturn }: IntegrationsPageProps) {
  const hash = useSyncExternalStore(subscribeHash, readHash);
  const requestId = consentRequestOf(hash);
  if (requestId !== null) {
    return <ConsentView key={requestId} api={api} requestId={requestId} openReturn={openReturn} />;
  }
  return <AccessList api={api} clipboard={clipboard} />;
}

export default function IntegrationsRoute() {
  return <IntegrationsPage />;
}
