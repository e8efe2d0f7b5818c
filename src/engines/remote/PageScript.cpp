#include "engines/remote/PageScript.h"

namespace pelmora::remote {

namespace {

// Results name elements as [number, lower-case tag]. Control writes behave
// as a user's edit: the value goes in through the element's own setter and
// the page hears input and change, as it would from the keyboard.
constexpr std::string_view kScript = R"JS((() => {
// Once per document: a world kept across documents (a frame's first, empty
// document replaced in place) is set up again for the new one.
if (globalThis.__pelmora && globalThis.__pelmora.document === document) return;
const ids = new WeakMap(), nodes = new Map();
// Two counters: every change of the page (ours included), and the changes
// the engine cannot foresee (the page's own, the parser's, structural ones
// of ours). The engine trusts what it read while the second stays put.
let next = 1, mutations = 1, pageChanges = 1, scripted = false;
const changed = () => { ++mutations; ++pageChanges; };
const num = (n) => {
  let i = ids.get(n);
  if (!i) { i = next++; ids.set(n, i); nodes.set(i, n); }
  return i;
};
const ref = (n) => n && n.nodeType === 1 ? [num(n), n.localName] : null;
const refs = (list) => Array.from(list, ref);
const node = (i) => {
  const n = nodes.get(i);
  if (!n) { const e = new Error('the element is gone'); e.gone = true; throw e; }
  return n;
};
// Whether page code can run in this document: a script or a handler
// attribute was ever seen (a script may remove itself), or a same-origin
// window that may script it.
const handlerAttr = (a) => /^on/i.test(a.name) || /^\s*javascript:/i.test(a.value);
const scriptedElement = (n) => n.nodeType === 1 &&
  (n.localName === 'script' || Array.from(n.attributes).some(handlerAttr));
const noteRecords = (records) => {
  if (scripted) return;
  for (const r of records) {
    if (r.type === 'attributes' && /^on/i.test(r.attributeName || '')) scripted = true;
    for (const a of r.addedNodes || []) if (scriptedElement(a)) scripted = true;
  }
};
const reachable = (w) => { try { return !!w && w !== window && !!w.document; } catch (e) { return false; } };
// The look through the elements is made again only after a change of the
// page's (the engine's own writes add no handler).
let quietAt = 0;
const quiet = () => {
  if (scripted || document.readyState === 'loading' || reachable(parent) || reachable(opener)) return false;
  if (quietAt === pageChanges) return true;
  for (const n of document.getElementsByTagName('*')) if (scriptedElement(n)) { scripted = true; return false; }
  quietAt = pageChanges;
  return true;
};
const observer = new MutationObserver((records) => { noteRecords(records); changed(); });
observer.observe(document, {subtree: true, childList: true, attributes: true, characterData: true});
// Takes the page's waiting changes; answers how many records there were.
const settle = () => {
  const records = observer.takeRecords();
  noteRecords(records);
  return records.length;
};
// Events we fire ourselves are no change of the page's making.
const own = new WeakSet();
for (const type of ['input', 'change', 'reset']) addEventListener(type, (e) => { if (!own.has(e)) changed(); }, true);

const report = (type, target, extra) => {
  if (!target) return;
  const send = globalThis.__pelmoraEvent;
  if (typeof send !== 'function') return;
  const path = [];
  for (let n = target; n && n.nodeType === 1; n = n.parentElement) path.push(ref(n));
  send(JSON.stringify(Object.assign({type, path}, extra || {})));
};
// A link's click and a form's submission are held here until our sinks
// have answered (they may read the page, which must still be there, and
// may cancel); "release" then lets them go on.
const held = new Map();
let nextHold = 1;
const hold = (e, what) => {
  if (e.defaultPrevented) return 0;
  e.preventDefault();
  const token = nextHold++;
  held.set(token, what);
  return token;
};
document.addEventListener('click', (e) => {
  const link = e.target.closest ? e.target.closest('a[href],area[href]') : null;
  const plain = e.button === 0 && !e.ctrlKey && !e.shiftKey && !e.metaKey && !e.altKey;
  report('click', e.target, {hold: link && plain ? hold(e, {link}) : 0});
}, false);
for (const type of ['mousedown', 'mouseup', 'reset'])
  document.addEventListener(type, (e) => report(type, e.target), false);
document.addEventListener('submit', (e) => {
  report('submit', e.target, {hold: hold(e, {form: e.target, submitter: e.submitter})});
}, false);
// What a form sends and where, read as the browser builds it (a page's own
// submit() included), for engines whose protocol tells neither a request's
// body nor which page a window without an opener came from.
document.addEventListener('formdata', (e) => {
  const send = globalThis.__pelmoraEvent;
  if (typeof send !== 'function') return;
  const form = e.target;
  const post = (form.method || '').toLowerCase() === 'post';
  const fields = Array.from(e.formData, ([name, value]) => [name, typeof value === 'string' ? value : value.name]);
  const base = document.querySelector('base[target]');
  const target = form.getAttribute('target') !== null ? form.target : (base ? base.target : '');
  send(JSON.stringify({type: 'formdata', post, target, action: form.action,
                       body: post ? new URLSearchParams(fields).toString() : ''}));
}, true);
// A navigation the top page's own script starts (location.href, assign) is
// held as well: some browsers answer nothing about a page while its request is
// held, so our sinks hear of it here, while the page is still there to be
// read. Links and forms we let go ourselves pass, as they were held above.
// One that page code started within a batch of ours (a value we set fired a
// handler that leaves) goes back with the batch, so that the engine tells
// it before our caller goes on, as a browser running the handler at once
// would; any other is a page event.
let passing = false, running = false;
const pass = (go) => {
  passing = true;
  try { go(); } finally { passing = false; }
};
const batchNavigations = [];
const reportNavigation = ([hold, url]) => report('navigate', document.documentElement, {url, hold});
if (globalThis.navigation && typeof navigation.addEventListener === 'function') {
  navigation.addEventListener('navigate', (e) => {
    if (passing || window !== window.top || !e.cancelable || e.navigationType !== 'push' ||
        e.hashChange || e.formData || e.downloadRequest !== null || e.destination.sameDocument) return;
    const url = e.destination.url;
    if (!/^(https?|file):/i.test(url)) return;
    const token = hold(e, {url});
    if (!token) return;
    if (running) batchNavigations.push([token, url]); else reportNavigation([token, url]);
  });
}
// A refresh the document asks for (<meta http-equiv=refresh>), told as its
// element comes, before the refresh is made, for engines whose protocol
// does not say which navigation a refresh started.
const refreshTo = (meta) => {
  const match = /^\s*[\d.]*\s*[;,]?\s*(?:url\s*=\s*)?(['"]?)(.*?)\1\s*$/i.exec(meta.content || '');
  try { return new URL(match && match[2] ? match[2] : document.URL, document.baseURI).href; } catch (e) { return ''; }
};
new MutationObserver((records) => {
  const send = globalThis.__pelmoraEvent;
  if (typeof send !== 'function') return;
  for (const r of records)
    for (const n of r.addedNodes)
      if (n.nodeType === 1 && n.localName === 'meta' && /^refresh$/i.test(n.httpEquiv || '')) {
        const url = refreshTo(n);
        if (url) send(JSON.stringify({type: 'refresh', url}));
      }
}).observe(document, {subtree: true, childList: true});
document.addEventListener('change', (e) => report('change', e.target), true);
document.addEventListener('input', (e) => report('propertychange', e.target), true);
// Whether the tab is the one its window shows: told when the document
// starts and whenever another tab comes in front of it or it comes back.
const tellVisibility = () => {
  const send = globalThis.__pelmoraEvent;
  if (window === window.top && typeof send === 'function')
    send(JSON.stringify({type: 'visibility', visible: document.visibilityState === 'visible'}));
};
document.addEventListener('visibilitychange', tellVisibility, false);
tellVisibility();

const overrides = [['formaction', 'action'], ['formmethod', 'method'], ['formenctype', 'enctype'], ['formtarget', 'target']];
const submitNow = (form, submitter) => {
  const undo = [];
  if (submitter) {
    for (const [own, formAttr] of overrides) {
      if (!submitter.hasAttribute(own)) continue;
      const before = form.getAttribute(formAttr);
      form.setAttribute(formAttr, submitter.getAttribute(own));
      undo.push(() => before === null ? form.removeAttribute(formAttr) : form.setAttribute(formAttr, before));
    }
    if (submitter.name) {
      const extra = document.createElement('input');
      extra.type = 'hidden';
      extra.name = submitter.name;
      extra.value = submitter.value;
      if (submitter.hasAttribute('form')) extra.setAttribute('form', submitter.getAttribute('form'));
      submitter.after(extra);
      undo.push(() => extra.remove());
    }
  }
  HTMLFormElement.prototype.submit.call(form);
  for (const step of undo.reverse()) step();
};
const followLink = (link) => {
  const target = (link.getAttribute('target') || document.querySelector('base[target]')?.getAttribute('target') || '').trim();
  try {
    if (!target || target.toLowerCase() === '_self') location.href = link.href;
    else window.open(link.href, target);
  } catch (e) {
    // A browser that refuses the address to script (a page from the web
    // may not show a file) says so only here: the engine tells the sinks.
    const send = globalThis.__pelmoraEvent;
    if (typeof send === 'function') send(JSON.stringify({type: 'refused', url: link.href}));
  }
};

const fire = (n, type) => {
  const e = new Event(type, {bubbles: true});
  own.add(e);
  n.dispatchEvent(e);
};
const userEdit = (n, prop, value) => {
  const proto = Object.getPrototypeOf(n);
  const setter = Object.getOwnPropertyDescriptor(proto, prop).set;
  setter.call(n, value);
  fire(n, 'input');
  fire(n, 'change');
};
const listOf = (n) => n.localName === 'select' ? n : n.closest('select');
const chooseOption = (select, change) => {
  const before = Array.from(select.options, (o) => o.selected);
  change();
  if (Array.from(select.options, (o) => o.selected).some((s, i) => s !== before[i])) {
    fire(select, 'input');
    fire(select, 'change');
  }
};
let allCache = null;
const all = () => {
  if (!allCache || allCache.at !== pageChanges) {
    const list = Array.from(document.getElementsByTagName('*'));
    allCache = {at: pageChanges, list, index: new Map(list.map((n, i) => [n, i]))};
  }
  return allCache;
};
// Attribute names the DOM refuses (with blanks, like "Profile field") are
// kept under an escaped name of our own, so that they can still be set and
// found (without regard to case unless asked).
const kEscaped = 'data-pelmora-';
const validName = (name) => /^[^\s"'>/=\0]+$/.test(name) && !/[^\x20-\x7e]/.test(name);
const escapeName = (name) => kEscaped + Array.from(name, (c) =>
  /[a-z0-9-]/.test(c) ? c : '_' + c.codePointAt(0).toString(16).padStart(4, '0')).join('');
const unescapeName = (stored) => stored.slice(kEscaped.length).replace(/_([0-9a-f]{4})/g,
  (m, hex) => String.fromCodePoint(parseInt(hex, 16)));
const findAttr = (n, name, exact) => {
  const wanted = exact ? name : name.toLowerCase();
  const escaped = !validName(name);
  for (const a of n.attributes) {
    let own = a.name;
    if (escaped) {
      if (!own.startsWith(kEscaped)) continue;
      own = unescapeName(own);
    }
    if ((exact ? own : own.toLowerCase()) === wanted) return a;
  }
  return null;
};
const attr = (n, name, exact) => { const a = findAttr(n, name, exact); return a ? a.value : null; };
const setAttr = (n, name, value) => {
  if (validName(name)) { n.setAttribute(name, value); return; }
  const a = findAttr(n, name, false);
  n.setAttribute(a ? a.name : escapeName(name), value);
};
const kInputTypes = ['hidden', 'text', 'search', 'tel', 'url', 'email', 'password', 'date', 'month', 'week',
  'time', 'datetime-local', 'number', 'range', 'color', 'checkbox', 'radio', 'file', 'submit', 'image',
  'reset', 'button'];
const inputType = (n) => {
  const written = (n.getAttribute('type') || '').trim().toLowerCase();
  return kInputTypes.includes(written) ? written : 'text';
};
const text = (n, name) => n.getAttribute(name) ?? '';
// Whether a person can see the element, from layout and computed style: it
// has a box of some size; neither it nor an ancestor is hidden (display,
// visibility, opacity, content-visibility); it does not lie before the
// page's left or top edge, where no scrolling reaches; no ancestor that
// clips its overflow cuts it away, and no clip leaves nothing of it; and the
// frame it is in is shown (when our world may look at the frame element).
const clippedAway = (s) => {
  const placed = s.position === 'absolute' || s.position === 'fixed';
  const rect = /^rect\(([-\d.]+)px,? ([-\d.]+)px,? ([-\d.]+)px,? ([-\d.]+)px\)$/.exec(s.clip || '');
  if (placed && rect && (rect[2] - rect[4] <= 1 || rect[3] - rect[1] <= 1)) return true;
  const inset = /^inset\(([\d.]+)%/.exec(s.clipPath || '');
  return (inset && parseFloat(inset[1]) >= 50) || /^(circle|ellipse)\(0(px|%)?[ )]/.test(s.clipPath || '');
};
const visibleToUser = (n) => {
  if (!n.isConnected || (n.localName === 'input' && inputType(n) === 'hidden')) return false;
  const view = n.ownerDocument.defaultView;
  if (n.checkVisibility && !n.checkVisibility({opacityProperty: true, visibilityProperty: true, contentVisibilityAuto: true})) return false;
  const box = n.getBoundingClientRect();
  if (box.width <= 1 || box.height <= 1 || view.innerWidth <= 1 || view.innerHeight <= 1) return false;
  if (box.right + view.scrollX <= 0 || box.bottom + view.scrollY <= 0) return false;
  const own = view.getComputedStyle(n);
  if (own.visibility !== 'visible') return false;
  for (let a = n; a; a = a.parentElement) {
    const s = a === n ? own : view.getComputedStyle(a);
    if (s.display === 'none' || parseFloat(s.opacity) <= 0.01 || clippedAway(s)) return false;
    if (a === n) continue;
    const clips = (v) => v === 'hidden' || v === 'clip';
    const scrolls = (v) => v === 'auto' || v === 'scroll';
    const area = a.getBoundingClientRect();
    if ((clips(s.overflowX) || scrolls(s.overflowX)) && area.width <= 1) return false;
    if ((clips(s.overflowY) || scrolls(s.overflowY)) && area.height <= 1) return false;
    if (clips(s.overflowX) && (box.right <= area.left || box.left >= area.right)) return false;
    if (clips(s.overflowY) && (box.bottom <= area.top || box.top >= area.bottom)) return false;
  }
  let frame = null;
  try { frame = view.frameElement; } catch (e) { frame = null; }
  return !frame || visibleToUser(frame);
};
const ops = {
  get: (n, prop) => n[prop],
  attr: (n, name, exact) => attr(n, name, exact),
  text: (n, name) => text(n, name),
  has: (n, name) => n.hasAttribute(name),
  setAttr: (n, name, value) => setAttr(n, name, value),
  removeAttr: (n, name, exact) => {
    const found = findAttr(n, name, exact);
    if (!found) return false;
    n.removeAttribute(found.name);
    return true;
  },
  type: (n) => n.localName === 'input' ? inputType(n) : n.type,
  set: (n, prop, value) => { n[prop] = value; },
  background: (n) => n.style.backgroundColor,
  setBackground: (n, colour) => { n.style.backgroundColor = colour; },
  innerText: (n) => n.innerText.replace(/(\r?\n)+/g, '\r\n'),
  sourceIndex: (n) => { const i = all().index.get(n); return i === undefined ? -1 : i; },
  parent: (n) => ref(n.parentElement),
  click: (n) => { n.click(); },
  focus: (n) => { n.focus(); },
  blur: (n) => { n.blur(); },
  href: (n) => n.hasAttribute('href') ? n.href : '',
  disabled: (n) => n.matches(':disabled'),
  maxLength: (n) => n.maxLength < 0 ? 2147483647 : n.maxLength,
  form: (n) => ref(n.form),
  userValue: (n, value) => userEdit(n, 'value', value),
  userChecked: (n, checked) => {
    if (n.checked === checked) return;
    n.checked = checked;
    fire(n, 'input');
    fire(n, 'change');
  },
  optionSelected: (n, selected) => {
    const select = listOf(n);
    if (!select) { n.selected = selected; return; }
    chooseOption(select, () => { n.selected = selected; });
  },
  selectedIndex: (n, index) => chooseOption(n, () => { n.selectedIndex = index; }),
  selectValue: (n, value) => chooseOption(n, () => {
    const option = Array.from(n.options).find((o) => o.value === value);
    for (const o of n.options) o.selected = o === option;
  }),
  optionIndex: (n) => { const s = listOf(n); return s ? Array.from(s.options).indexOf(n) : -1; },
  controls: (n) => refs(n.elements),
  options: (n) => refs(n.options),
  item: (n, index) => ref(n.localName === 'form' ? n.elements[index] : n.options[index]),
  length: (n) => n.localName === 'form' ? n.elements.length : n.options.length,
  submit: (n) => { n.submit(); },
  reset: (n) => { n.reset(); },
  setInnerText: (n, value) => { n.innerText = value; },
  setInnerHTML: (n, value) => { n.innerHTML = value; },
  visible: (n) => visibleToUser(n),
};
// What the engine keeps of an element: everything the field description
// and the filler read, in one record.
const describe = (n) => {
  const r = {tag: n.localName, tagName: n.tagName, attrs: Array.from(n.attributes, (a) => [a.name, a.value])};
  const control = () => Object.assign(r, {type: ops.type(n), value: n.value, disabled: ops.disabled(n), form: ref(n.form),
                                          visible: visibleToUser(n)});
  switch (n.localName) {
    case 'input':
      control();
      Object.assign(r, {checked: n.checked, defaultChecked: n.defaultChecked, maxLength: ops.maxLength(n)});
      break;
    case 'textarea':
      control();
      r.maxLength = ops.maxLength(n);
      break;
    case 'select':
      control();
      Object.assign(r, {multiple: n.multiple, selectedIndex: n.selectedIndex, options: refs(n.options)});
      break;
    case 'button':
      control();
      break;
    case 'option': {
      const list = listOf(n);
      Object.assign(r, {text: n.text, value: n.value, selected: n.selected, defaultSelected: n.defaultSelected,
                        index: ops.optionIndex(n), select: list ? num(list) : 0});
      break;
    }
    case 'form':
      r.controls = refs(n.elements);
      break;
  }
  return r;
};
// How a write changes the page, for the counters: "quiet" ones the engine
// keeps in step itself (marks: the title, the style, our own and data
// attributes); "loud" ones too, but they fire events, so page code may have
// changed anything unless the page has none; every other write is a change
// the engine cannot foresee.
const markAttr = (name) => { const l = name.toLowerCase(); return l === 'title' || l.startsWith('data-') || !validName(name); };
const writes = {
  setAttr: (name) => markAttr(name) ? 'quiet' : 'page', setBackground: () => 'quiet',
  userValue: () => 'loud', userChecked: () => 'loud', optionSelected: () => 'loud',
  selectedIndex: () => 'loud', selectValue: () => 'loud',
  set: () => 'page', removeAttr: () => 'page', click: () => 'page', focus: () => 'page', blur: () => 'page',
  submit: () => 'page', reset: () => 'page', setInnerText: () => 'page', setInnerHTML: () => 'page',
  release: () => 'page',
};
const wrote = (kind, records) => {
  ++mutations;
  if (kind === 'page' || (kind === 'loud' && (records || !quiet()))) ++pageChanges;
};
const docOps = {
  info: () => ({url: document.URL, base: document.querySelector('base[href]')?.href ?? document.URL,
                charset: document.characterSet.toLowerCase(), title: document.title,
                readyState: document.readyState, mutations}),
  // The counters and whether the page is quiet, once the page's waiting
  // changes are counted.
  state: () => {
    if (settle()) changed();
    return [mutations, pageChanges, quiet(), batchNavigations.splice(0)];
  },
  describe: (ids) => {
    const out = [];
    for (const i of ids) {
      const n = nodes.get(i);
      if (!n) continue;
      out.push([i, describe(n)]);
      if (n.localName === 'select') for (const o of n.options) out.push([num(o), describe(o)]);
    }
    return out;
  },
  all: () => refs(all().list),
  forms: () => refs(document.forms),
  links: () => refs(document.links),
  body: () => ref(document.body),
  active: () => ref(document.activeElement || document.body),
  create: (tag) => ref(document.createElement(tag)),
  frames: () => refs(document.querySelectorAll('frame,iframe')),
  release: (token, go) => {
    const what = held.get(token);
    held.delete(token);
    if (!what || !go) return;
    if (what.form) pass(() => submitNow(what.form, what.submitter));
    else if (what.link) pass(() => followLink(what.link));
    else pass(() => location.assign(what.url));
  },
};
globalThis.__pelmora = {
  document,
  run(batch) {
    const results = [];
    running = true;
    try {
      for (const [op, id, ...args] of batch) {
        try {
          const write = writes[op];
          if (write && settle()) changed();
          results.push(id === 0 ? docOps[op](...args) : ops[op](node(id), ...args));
          if (write) wrote(write(...args), settle());
        } catch (e) {
          return {error: String(e && e.message || e), gone: !!(e && e.gone), at: results.length};
        }
      }
      return results;
    } finally {
      running = false;
      // A batch that ended early tells its navigations as page events.
      batchNavigations.splice(0).forEach(reportNavigation);
    }
  },
};
})();
)JS";

constexpr std::string_view kRunBatch =
    "function(batch) { return globalThis.__pelmora.run(batch); }";

}  // namespace

std::string_view PageScript() { return kScript; }
std::string_view RunBatchFunction() { return kRunBatch; }

}  // namespace pelmora::remote
