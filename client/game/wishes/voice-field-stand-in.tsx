// A plain text field with the voice field's props, used until voice input is
// available to this page; the form imports it under the voice field's name so
// the switch is one import line.
import type { ChangeEvent, InputHTMLAttributes, Ref } from 'react';

type FieldElement = HTMLInputElement & HTMLTextAreaElement;

export interface VoiceFieldProps extends Omit<InputHTMLAttributes<FieldElement>, 'value' | 'onChange'> {
  as?: 'input' | 'textarea';
  value: string;
  onChange(event: ChangeEvent<FieldElement>): void;
  ref?: Ref<FieldElement>;
}

export function VoiceField({ as: Field = 'input', ...props }: VoiceFieldProps) {
  return <Field {...props} />;
}
