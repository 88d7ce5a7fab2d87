import { BUILD_INFO, versionText, versionTooltip } from './build-info';
import './version-footer.css';

/** "v<version> · <revision> · <platform>", with the full revision and build time as tooltip. */
export function VersionFooter({ fixed = false }: { fixed?: boolean }) {
  return (
    <div
      className={fixed ? 'qv-version qv-version-fixed' : 'qv-version'}
      role="note"
      aria-label="Versão do aplicativo"
      title={versionTooltip(BUILD_INFO)}
    >
      {versionText(BUILD_INFO, navigator.platform)}
    </div>
  );
}
