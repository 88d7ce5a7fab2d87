import { TriangleAlert } from 'lucide-react';
import './restore-message.css';

/** Shown above everything when the saved session could not be restored or removed. */
export function RestoreMessage({ message, onClear }: { message: string; onClear: () => void }) {
  return (
    <div className="qv-restore-message n-card-flat" role="alert">
      <TriangleAlert aria-hidden="true" size={18} className="qv-restore-icon" />
      <p>{message}</p>
      <button type="button" className="n-btn" onClick={onClear}>
        Limpar sessão
      </button>
    </div>
  );
}
