// Small outline icons of the lexicon browser, stroked in the current text colour.
import type { ComponentChildren } from 'preact';

function Outline({ size, children }: { size: number; children: ComponentChildren }) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2"
      stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">
      {children}
    </svg>
  );
}

export const MagnifierIcon = () => (
  <Outline size={14}><circle cx="11" cy="11" r="7" /><path d="m20 20-4-4" /></Outline>
);
export const ChevronLeftIcon = () => <Outline size={14}><path d="m15 18-6-6 6-6" /></Outline>;
export const ChevronRightIcon = () => <Outline size={14}><path d="m9 18 6-6-6-6" /></Outline>;
export const CopyIcon = () => (
  <Outline size={12}><rect x="9" y="9" width="12" height="12" rx="2" /><path d="M5 15H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2h9a2 2 0 0 1 2 2v1" /></Outline>
);
export const CheckIcon = () => <Outline size={12}><path d="M20 6 9 17l-5-5" /></Outline>;
