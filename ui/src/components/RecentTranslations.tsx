// The recent translations under the output: folded into one line until
// opened; each line copies its translation again.
import { useState } from 'preact/hooks';
import type { RecentTranslation } from '../rules/recent';
import { SettingsStrings } from '../settingsStrings';
import { type LanguageCode, PanelStrings } from '../strings';
import '../settings.css';

export function RecentTranslations({ lines, language, copied = null, onCopy }: {
  lines: readonly RecentTranslation[];
  language: LanguageCode;
  /** The line whose translation was just copied from this list, shown as copied. */
  copied?: number | null;
  onCopy(text: string, index: number): void;
}) {
  const [open, setOpen] = useState(false);
  if (lines.length === 0) return null;
  const strings = SettingsStrings[language];
  return (
    <div class="recent-translations" data-no-drag="">
      <button type="button" class="recent-toggle" aria-expanded={open} onClick={() => setOpen(!open)}>
        {`${open ? '▾' : '▸'} ${strings.recent} (${lines.length})`}
      </button>
      {open && (
        <ul class="recent-list">
          {lines.map((line, index) => (
            <li key={index}>
              <button type="button" class={`recent-line${copied === index ? ' is-copied' : ''}`}
                title={`${strings.recentTitle}\n${line.input}`} onClick={() => onCopy(line.output, index)}>
                <span class="recent-languages">{`${line.source.toUpperCase()}→${line.target.toUpperCase()}`}</span>
                <span class="recent-output">{line.output}</span>
                {copied === index && <span class="recent-copied">{PanelStrings[language].copied}</span>}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
