// The "Inventário" tab of Hoje.
export { InventoryTab, type InventoryTabProps } from './inventory-tab';
