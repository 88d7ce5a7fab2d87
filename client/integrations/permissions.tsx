import { SCOPE_ACTIONS, SCOPE_AREAS, scopeOf, toggleScope } from './scopes';

export interface PermissionsProps {
  scopes: readonly string[];
  onChange(scopes: string[]): void;
  disabled?: boolean;
  /** Starts each box's accessible label: name · area · action. */
  name: string;
  /** Only these boxes are shown (a consent request's scopes). */
  allowed?: readonly string[];
}

/** One box per area and action; toggling keeps each area's read under its write and delete. */
export function Permissions({ scopes, onChange, disabled = false, name, allowed }: PermissionsProps) {
  const shown = (scope: string) => allowed === undefined || allowed.includes(scope);
  return (
    <div className="qv-int-permissions">
      {SCOPE_AREAS.map((area) => {
        const actions = SCOPE_ACTIONS.filter((action) => shown(scopeOf(area.key, action.key)));
        if (actions.length === 0) return null;
        return (
          <fieldset key={area.key} className="qv-int-area" disabled={disabled}>
            <legend className="qv-int-area-caption">{area.caption}</legend>
            <p className="qv-int-area-description">{area.description}</p>
            <div className="qv-int-area-actions">
              {actions.map((action) => {
                const scope = scopeOf(area.key, action.key);
                return (
                  <label key={action.key} className="qv-int-scope">
                    <input
                      type="checkbox"
                      checked={scopes.includes(scope)}
                      aria-label={[name, area.caption, action.caption].join(' · ')}
                      onChange={(event) => {
                        const next = toggleScope(scopes, scope, event.target.checked);
                        // A consent request offers only its own scopes: an added read outside them is not offered.
                        onChange(allowed === undefined ? next : next.filter(shown));
                      }}
                    />
                    <span>{action.caption}</span>
                  </label>
                );
              })}
            </div>
          </fieldset>
        );
      })}
    </div>
  );
}
