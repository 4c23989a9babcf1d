// JavaScript versions of the rendering functions named in
// chat/rules/phrase-patterns.jsonl. Each takes the whole match and the list
// of capture groups (a group that took no part is '') and returns the
// renderings keyed fr, en, es, pt. Captured text is inserted verbatim.

export function placeCount(match, g) {
  const digits = g[0].replace(/^0+/, '') || '0';
  const s = digits === '0' || digits === '1' ? '' : 's';
  return { fr: `${digits} place${s}`, en: `${digits} spot${s}`, es: `${digits} plaza${s}`, pt: `${digits} vaga${s}` };
}

export function playersWanted(match, g) {
  const n = g[0];
  return { fr: `cherche ${n} joueurs`, en: `LF ${n} players`, es: `busco ${n} jugadores`, pt: `procuro ${n} jogadores` };
}

export function infiniteDreamsFloor(match, g) {
  const f = g.slice(0, 4).find((x) => x !== '') ?? '';
  return { fr: `Songes étage ${f}`, en: `Infinite Dreams floor ${f}`, es: `Sueños piso ${f}`, pt: `Sonhos andar ${f}` };
}

export function invitationToAll(match, g) {
  const a = g[0];
  return { fr: `ça vous dit ${a} ?`, en: `are you guys down for ${a}?`, es: `¿os apetece ${a}?`, pt: `vocês topam ${a}?` };
}

export function invitation(match, g) {
  const a = g[0];
  return { fr: `ça te dit ${a} ?`, en: `are you down for ${a}?`, es: `¿te apetece ${a}?`, pt: `você topa ${a}?` };
}

export function setPrice(match, g) {
  const s = g[0];
  return {
    fr: `combien la panoplie ${s} ?`,
    en: `how much for the ${s} set?`,
    es: `¿cuánto por el set ${s}?`,
    pt: `quanto custa o conjunto ${s}?`,
  };
}

export function zaapTravel(match, g) {
  const p = g[0];
  return { fr: `allons au zaap ${p}`, en: `let's go to ${p} zaap`, es: `vamos al zaap de ${p}`, pt: `vamos ao zaap de ${p}` };
}

export function zaapSave(match, g) {
  const p = g[0];
  return {
    fr: `sauvegarde au zaap ${p}`,
    en: `save at ${p} zaap`,
    es: `guarda en el zaap de ${p}`,
    pt: `salve no zaap de ${p}`,
  };
}

export function whoWantsToDo(match, g) {
  const w = g[0];
  return {
    fr: `qui veut faire ${w} ?`,
    en: `who wants to do ${w}?`,
    es: `¿quién quiere hacer ${w}?`,
    pt: `quem quer fazer ${w}?`,
  };
}

export function letsDo(match, g) {
  const w = g[0];
  return { fr: `on va faire ${w}`, en: `let's do ${w}`, es: `vamos a hacer ${w}`, pt: `vamos fazer ${w}` };
}

export function letsFight(match, g) {
  const w = g[0];
  return { fr: `on va combattre ${w}`, en: `let's fight ${w}`, es: `vamos a combatir ${w}`, pt: `vamos combater ${w}` };
}
