// The recent translations: newest first, at most 20; translating the same
// line again into the same language moves it to the top instead of adding it twice.
import type { LanguageCode, SourceCode } from '../strings';

export interface RecentTranslation {
  input: string;
  output: string;
  source: SourceCode;
  target: LanguageCode;
}

export const MaxRecentTranslations = 20;

export function withRecent(list: readonly RecentTranslation[], line: RecentTranslation): RecentTranslation[] {
  if (line.output.trim() === '') return [...list];
  const others = list.filter((old) => !(old.input === line.input && old.target === line.target));
  return [line, ...others].slice(0, MaxRecentTranslations);
}
