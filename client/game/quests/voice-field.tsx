// Stand-in for the shared voice input field until it is available: the same
// props, a plain field underneath, so the swap is one import line.
import type { InputHTMLAttributes, Ref, TextareaHTMLAttributes } from 'react';

type InputFieldProps = InputHTMLAttributes<HTMLInputElement> & { as?: 'input'; ref?: Ref<HTMLInputElement> };
type TextareaFieldProps = TextareaHTMLAttributes<HTMLTextAreaElement> & {
  as: 'textarea';
  ref?: Ref<HTMLTextAreaElement>;
};

export type VoiceFieldProps = InputFieldProps | TextareaFieldProps;

function withoutAs<T extends { as?: unknown }>(props: T): Omit<T, 'as'> {
  const rest: T = { ...props };
  delete rest.as;
  return rest;
}

export function VoiceField(props: VoiceFieldProps) {
  if (props.as === 'textarea') return <textarea {...withoutAs(props)} />;
  return <input {...withoutAs(props)} />;
}
