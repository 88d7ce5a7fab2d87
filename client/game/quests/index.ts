// The quest log of "Hoje" and its recurring quests panel.
export { QuestLog, type QuestLogProps } from './quest-log';
