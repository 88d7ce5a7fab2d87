export {
  createObjectUrlOwner,
  detachMedia,
  objectUrls,
  type MediaElementLike,
  type ObjectUrlApi,
  type ObjectUrlOwner,
} from './object-url-owner';
export {
  createMediaCache,
  MEDIA_CACHE_BYTES,
  MEDIA_CACHE_ENTRIES,
  type MediaCache,
  type MediaCacheOptions,
  type MediaLease,
} from './media-cache';
export { useObjectUrl, type ObjectUrlHookOptions } from './use-object-url';
export { EMPTY_MEDIA, useMediaUrl, type MediaUrlOptions, type MediaUrlState } from './use-media-url';
export { playSafely, type PlayResult } from './play-safely';
export { ptVoice, ptVoiceAmong, VOICES_WAIT_MS, type PtVoiceOptions, type SpeechVoicesSource } from './pt-voice';
