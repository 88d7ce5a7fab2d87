// The "Automações" tab of Hoje.
export { ArmyPanel, type ArmyPanelProps } from './army-panel';
