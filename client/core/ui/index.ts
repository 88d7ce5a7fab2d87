export { Button, buttonClass, type ButtonProps, type ButtonVariant } from './button';
export { Chip, Pill, type ChipProps, type ChipTone } from './chip';
export { DateField, type DateFieldProps } from './date-field';
export { Field, type FieldControlProps, type FieldProps } from './field';
export { IconButton, type IconButtonProps } from './icon-button';
export { Modal, Sheet, type CloseReason, type ModalProps, type ModalSize } from './modal';
export { SegmentedControl, type Segment, type SegmentedControlProps } from './segmented-control';
export { Tabs, type TabItem, type TabsProps } from './tabs';
