// Arrow keys, Home and End move the focus between the buttons of one group
// that is a single Tab stop (only the chosen button has tabIndex 0).
export function moveWithinGroup(event: KeyboardEvent): void {
  const steps: Record<string, number> = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 };
  const group = event.currentTarget as HTMLElement;
  const buttons = [...group.querySelectorAll<HTMLButtonElement>('button')];
  const at = buttons.indexOf(event.target as HTMLButtonElement);
  if (at < 0) return;
  let next: number;
  if (event.key === 'Home') next = 0;
  else if (event.key === 'End') next = buttons.length - 1;
  else if (event.key in steps) next = (at + steps[event.key] + buttons.length) % buttons.length;
  else return;
  event.preventDefault();
  buttons[next].focus();
  buttons[next].scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
}
