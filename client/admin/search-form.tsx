import { Search } from 'lucide-react';
import { useState } from 'react';
import { Button } from '../core/ui';

export interface SearchFormProps {
  label: string;
  onSearch(text: string): void;
}

/** Applies its text on submit; the owner resets it by remounting. */
export function SearchForm({ label, onSearch }: SearchFormProps) {
  const [text, setText] = useState('');
  return (
    <form
      className="qv-admin-search"
      role="search"
      onSubmit={(event) => {
        event.preventDefault();
        onSearch(text.trim());
      }}
    >
      <input
        className="n-input"
        aria-label={label}
        placeholder={label}
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      <Button type="submit" small>
        <Search size={14} aria-hidden="true" /> Buscar
      </Button>
    </form>
  );
}
