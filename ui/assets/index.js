// Provisional page of the desktop host: a text field, a lexicon search and the
// window buttons, all going through the host bridge.
const host = window.__PARLAVISTA__;
const appWindow = host?.window.getCurrentWindow?.() ?? null;

function element(tag, props = {}, children = []) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(props)) {
    if (key.startsWith('data-') || key === 'title') node.setAttribute(key, value);
    else node[key] = value;
  }
  node.append(...children);
  return node;
}

function windowButton(className, text, tooltip, operation) {
  return element('button', {
    className, textContent: text, title: tooltip,
    onclick: () => appWindow?.[operation]?.().catch(() => {}),
  });
}

const status = element('div', { className: 'status', id: 'status' });
const results = element('ul', { className: 'results', id: 'results' });
const search = element('input', { id: 'search', placeholder: 'Chercher dans le lexique…', autocomplete: 'off' });
const text = element('input', { id: 'text', placeholder: 'Texte à traduire', autocomplete: 'off' });

let searchGeneration = 0;
async function runSearch() {
  const generation = ++searchGeneration;
  try {
    const answer = await host.engine.lexiconSearch({ query: search.value, target: 'en' });
    if (generation !== searchGeneration) return;
    results.replaceChildren(...answer.results.map((entry) =>
      element('li', {}, [
        element('span', { className: 'fr', textContent: entry.fr }), ' → ', entry.display,
        element('span', { className: 'category', textContent: entry.categoryLabel }),
      ])));
    status.textContent = `${answer.total} résultat(s)`;
  } catch (error) {
    if (generation === searchGeneration) status.textContent = String(error.message ?? error);
  }
}
search.addEventListener('input', runSearch);

document.getElementById('root').append(
  element('div', { className: 'frame' }, [
    element('div', { className: 'header', 'data-drag-region': '' }, [
      element('span', { className: 'title', textContent: 'PARLAVISTA' }),
      element('div', { className: 'window-buttons' }, [
        windowButton('minimize', '—', 'Réduire (Alt+T)', 'minimize'),
        windowButton('close', '✕', 'Fermer', 'close'),
      ]),
    ]),
    element('div', { className: 'body' }, [text, search, status, results]),
  ]),
);

// The lexicon loads once the first frame is on screen.
if (!host) status.textContent = 'Pont de l\u2019hôte absent';
else requestAnimationFrame(() => setTimeout(() => {
  host.engine.lexiconCounts().then((counts) => {
    if (!search.value) status.textContent = `Lexique : ${counts.total} termes`;
  }).catch((error) => { status.textContent = String(error.message ?? error); });
}));
