// Writes the SUBCOMMANDS section of parlavista-cli's manual page, for
// help2man's --include: the help of every subcommand, nested ones included,
// as the program prints it, in roff. The list comes from the program itself,
// so a new subcommand is in the page without an edit here.
//   node subcommands.mjs PARLAVISTA_CLI OUTPUT
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';

const [cli, output] = process.argv.slice(2);
const help = (path) => execFileSync(cli, [...path, '--help'], { encoding: 'utf8' });

// Escapes text for roff: backslashes, and a leading dot or quote. A comma
// with no space after it (in the JSON a subcommand prints) may end a line.
const roff = (text) =>
  text
    .replace(/\\/g, '\\e')
    .replace(/^([.'])/, '\\&$1')
    .replace(/,(?=\S)/g, ',\\:');
// Command and option names: their hyphens are hyphens, not line breaks.
const name = (text) => roff(text).replace(/-/g, '\\-');

const kColumn = 30;  // where CLI11 starts the descriptions

// Splits a help text into its description, usage line and sections; each
// section ("Options", "Subcommands"...) is a list of [name, description].
function parse(text) {
  const page = { description: [], usage: '', sections: [] };
  let section = null;
  let described = false;  // the last item got its description from a line of its own
  for (const line of text.split('\n')) {
    if (line.startsWith('Usage: ')) page.usage = line.slice('Usage: '.length);
    else if (/^\S.*:$/.test(line) && page.usage) page.sections.push((section = { title: line.slice(0, -1), items: [] }));
    else if (!page.usage && line.trim()) page.description.push(line.trim());
    else if (section && /^ {2}\S/.test(line)) {
      // Names fill the columns up to 30, descriptions start there; a longer
      // name has its description on the next line.
      const fits = line.length <= kColumn || line[kColumn - 1] === ' ';
      section.items.push(fits ? [line.slice(2, kColumn).trim(), line.slice(kColumn).trim()] : [line.trim(), '']);
      described = false;
    } else if (section && /^ {3,}\S/.test(line) && section.items.length) {
      // Descriptions are never wrapped: a description on the next line means
      // the whole item line was the name, even where it has a space at 30.
      const last = section.items.at(-1);
      if (!described) [last[0], last[1]] = [`${last[0]} ${last[1]}`.trim(), ''];
      last[1] = `${last[1]} ${line.trim()}`.trim();
      described = true;
    }
  }
  return page;
}

// Left-adjusted and not hyphenated: the JSON shapes leave too few spaces to
// justify a line, and file names and addresses read better whole.
const out = ['[SUBCOMMANDS]', '.ad l', '.nh', 'Each subcommand, with its own options (as \\fBparlavista\\-cli\\fR \\fISUBCOMMAND\\fR \\fB\\-\\-help\\fR prints them).'];
function describe(path) {
  const page = parse(help(path));
  out.push(`.SS ${name(page.usage)}`, ...page.description.map(roff));
  const nested = [];
  for (const section of page.sections) {
    for (const [item, said] of section.items) {
      if (section.title === 'Subcommands') nested.push(item);
      else if (item !== '-h,--help') {
        const [flag, ...rest] = item.split(' ');
        out.push('.TP', `\\fB${name(flag)}\\fR${rest.length ? ` ${name(rest.join(' '))}` : ''}`, roff(said));
      }
    }
  }
  for (const sub of nested) describe([...path, sub]);
  return nested;
}
const top = parse(help([])).sections.find((section) => section.title === 'Subcommands');
if (!top || top.items.length === 0) throw new Error(`${cli} --help lists no subcommands`);
for (const [sub] of top.items) describe([sub]);
writeFileSync(output, `${out.join('\n')}\n`);
