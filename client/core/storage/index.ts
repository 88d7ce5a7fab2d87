export { appStorage, createAppStorage, createMemoryStorage, type AppStorage } from './app-storage';
export {
  itemSize,
  onStorageWriteFailed,
  reportStorageWriteFailed,
  resetStorageNotice,
  STORAGE_WRITE_FAILED,
  storeWithEviction,
  type StorageWriteFailedDetail,
  type StoreOptions,
} from './store';
