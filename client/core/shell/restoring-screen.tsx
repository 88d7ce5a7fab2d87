import { VersionFooter } from './version-footer';
import './restoring-screen.css';

/** What the window shows while the saved session is being read. */
export function RestoringScreen() {
  return (
    <>
      <p className="qv-restoring" role="status">
        Restaurando sua sessão...
      </p>
      <VersionFooter fixed />
    </>
  );
}
