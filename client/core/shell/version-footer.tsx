import { lazy, Suspense, type ComponentType } from 'react';
import { hostPresent } from '../host';
import { BUILD_INFO, versionText, versionTooltip } from './build-info';
import './version-footer.css';

const NoUpdateControl = () => null;

// Loaded after the first frame; a module (or its style sheet) that fails to load
// only leaves the control out.
async function loadUpdateControl(): Promise<{ default: ComponentType }> {
  try {
    const module = await import('./update-control');
    return { default: module.UpdateControl };
  } catch {
    return { default: NoUpdateControl };
  }
}

const UpdateControl = lazy(loadUpdateControl);

/**
 * "v<version> · <revision> · <platform>", with the full revision and build time as tooltip,
 * and the Update control below it where a host can install updates.
 */
export function VersionFooter({ fixed = false }: { fixed?: boolean }) {
  // Alone under a page (sign-in, restoring) it is the page's footer landmark; in the shell it sits in a landmark already.
  const Frame = fixed ? 'footer' : 'div';
  return (
    <Frame className={fixed ? 'qv-version-footer qv-version-fixed' : 'qv-version-footer'}>
      <div className="qv-version" role="note" aria-label="Versão do aplicativo" title={versionTooltip(BUILD_INFO)}>
        {versionText(BUILD_INFO, navigator.platform)}
      </div>
      {hostPresent() ? (
        <Suspense fallback={null}>
          <UpdateControl />
        </Suspense>
      ) : null}
    </Frame>
  );
}
