// The shared text field with dictation, used by the feature pages.
export { VoiceField, type VoiceChangeEvent, type VoiceFieldProps } from './voice-field';
export { VoiceServicesContext, type VoiceServices } from './use-dictation';
export type { DictationEnvironment } from './dictation-environment';
export { transcribeVoice } from './voice-api';
