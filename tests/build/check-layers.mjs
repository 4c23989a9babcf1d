// Checks that the project's layers point one way: every file of a library
// (its sources, headers and tests) includes the project's headers only from
// its own library and the ones beneath it. Headers are included by their flat
// name (<parlavista/NAME.h>), so the library of each is looked up from where
// it lives. Exits non-zero naming every include that points up or sideways.
//   node check-layers.mjs SOURCE_DIR
import { readdirSync, readFileSync, statSync, existsSync } from 'node:fs';
import { join, relative } from 'node:path';

const root = process.argv[2];
// Each library and the libraries it may use (besides itself).
const beneath = {
  base: [],
  regex: ['base'],
  chat: ['base', 'regex'],
  mt: ['base'],
  lexicon: ['base'],
  translate: ['base', 'regex', 'chat', 'mt', 'lexicon'],
  functions: ['base', 'regex', 'chat', 'mt', 'lexicon', 'translate'],
  cli: ['base', 'regex', 'chat', 'mt', 'lexicon', 'translate', 'functions'],
  host: ['base', 'regex', 'chat', 'mt', 'lexicon', 'translate', 'functions'],
};

const walk = (dir, out = []) => {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) walk(path, out);
    else if (/\.(cpp|h|hpp|cc)$/.test(name)) out.push(path);
  }
  return out;
};

const owner = new Map();
for (const library of Object.keys(beneath)) {
  const dir = join(root, library, 'include', 'parlavista');
  if (!existsSync(dir)) continue;
  for (const name of readdirSync(dir)) owner.set(name, library);
}

const faults = [];
for (const [library, allowed] of Object.entries(beneath)) {
  const dir = join(root, library);
  if (!existsSync(dir)) continue;
  for (const file of walk(dir)) {
    const text = readFileSync(file, 'utf8');
    for (const m of text.matchAll(/^\s*#\s*include\s*[<"]parlavista\/([\w.]+)[>"]/gm)) {
      const from = owner.get(m[1]);
      if (from === undefined || from === library || allowed.includes(from)) continue;
      faults.push(`${relative(root, file)}: includes parlavista/${m[1]} of ${from}/, which ${library}/ may not use`);
    }
  }
}
if (faults.length) {
  console.error(faults.join('\n'));
  process.exit(1);
}
console.log(`layers: ${Object.keys(beneath).filter((l) => existsSync(join(root, l))).join(', ')} point one way`);
