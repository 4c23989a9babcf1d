// Where pasted text goes in the input, and where the caret ends.

export interface PasteResult { value: string; caret: number }

/** Null when the pasted text is empty or only white space: the paste happens normally. */
export function pasteInto(input: string, pasted: string, start?: number | null, end?: number | null): PasteResult | null {
  if (pasted.trim() === '') return null;
  const from = start ?? 0;
  const to = end ?? input.length;
  if (input === '' || (from === 0 && to === input.length)) return { value: pasted, caret: pasted.length };
  return { value: input.slice(0, from) + pasted + input.slice(to), caret: from + pasted.length };
}
