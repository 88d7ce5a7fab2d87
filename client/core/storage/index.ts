export { appStorage, createAppStorage, createMemoryStorage, type AppStorage } from './app-storage';
