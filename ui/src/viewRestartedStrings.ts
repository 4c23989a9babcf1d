// The one-line notice shown when the page was loaded again after its process
// ended, by interface language.
import type { LanguageCode } from './strings';

export const ViewRestartedStrings: Record<LanguageCode, { notice: string; dismiss: string }> = {
  fr: { notice: 'L’affichage s’est arrêté et a été relancé.', dismiss: 'Fermer' },
  en: { notice: 'The view stopped and was restarted.', dismiss: 'Close' },
  es: { notice: 'La vista se detuvo y se ha reiniciado.', dismiss: 'Cerrar' },
  pt: { notice: 'A vista parou e foi reiniciada.', dismiss: 'Fechar' },
};
