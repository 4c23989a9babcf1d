// How one submitted line is translated, written once: the offline translation
// at once (lexicon mode), then the online pipeline, then the heuristics and, when
// they ask for it, the rescue service. `latestWins` keeps only the newest of
// overlapping requests; the panel and the lexicon browser both use it.
import type { Engine, IntelligibilityReport } from './engine';
import type { LanguageCode, SourceCode } from './strings';

export const RescueTimeoutMs = 3500;
/** Rescue engines whose answer replaces a pipeline answer. */
const TrustedRescueEngines = ['ai_smart_rescue', 'gemini-3.8-flash'];

export interface RunSettings {
  source: SourceCode;
  target: LanguageCode;
  useLexicon: boolean;
}

export interface Outcome {
  /** The text shown and copied. */
  text: string;
  /**
   * False when neither the pipeline nor the rescue service gave a translation:
   * the text is then the offline draft (lexicon mode) or the line itself.
   */
  online: boolean;
}

/**
 * A sequence of requests of which only the newest counts: `begin()` starts one
 * and returns a test that stays true until a newer one begins.
 */
export function latestWins(): { begin(): () => boolean } {
  let newest = 0;
  return {
    begin() {
      const mine = ++newest;
      return () => mine === newest;
    },
  };
}

// The rescue service outside the program; null when it gives nothing usable.
async function requestRescue(body: object): Promise<{ translatedText?: unknown; engine?: unknown } | null> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), RescueTimeoutMs);
  try {
    const response = await fetch('/api/translate', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
      signal: controller.signal,
    });
    if (!response.ok) return null;
    const answer: unknown = await response.json();
    return answer && typeof answer === 'object' ? answer : null;
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

/**
 * Translates one trimmed line. `showDraft` receives the offline translation as
 * soon as it exists; the returned outcome is the final text.
 */
export async function translateLine(engine: Engine, text: string, settings: RunSettings,
  showDraft: (draft: string) => void): Promise<Outcome> {
  const { source, target, useLexicon } = settings;
  let result = text;
  let online = false;
  if (useLexicon) {
    try {
      // With source "auto" the offline translator detects the line's language itself.
      result = await engine.translateOffline(text, source, target);
      showDraft(result);
    } catch {
      // the host failed: the running result stays the text itself
    }
  }
  try {
    const answer = await engine.translateChatLine(text, source, target, useLexicon);
    const answered = typeof answer === 'string' && answer.trim() !== '';
    if (answered) {
      result = answer;
      online = true;
    }
    let report: IntelligibilityReport | null = null;
    if (useLexicon) report = await engine.assessIntelligibility(text, source, answer ?? null, target);
    if (!answered || report?.isIncomprehensible) {
      const rescue = await requestRescue({
        text, sourceLang: source, targetLang: target, mode: 'incomprehensible_only', useLexicon,
        intelligibility: useLexicon ? report : null,
      });
      const rescued = rescue?.translatedText;
      if (typeof rescued === 'string' && rescued !== '' &&
          (!answered || TrustedRescueEngines.includes(rescue?.engine as string))) {
        result = rescued;
        online = true;
      }
    }
  } catch {
    // the pipeline or the heuristics failed: the running result stays
  }
  return { text: result, online };
}
