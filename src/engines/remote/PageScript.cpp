/*
 * Provides the script injected into each document of a remote-controlled page, and the function
 * text that calls into it. Once per document, the script installs globalThis.__pelmora, whose run
 * executes batches of [operation, element number, ...arguments] entries. It reads and writes
 * members through prototypes so that page code cannot shadow them, and counts the page's changes
 * so the engine knows when what it read is stale. Through globalThis.__pelmoraEvent it reports
 * clicks, submissions, input, visibility, refreshes and script navigations as JSON. Links,
 * submissions and navigations are held until a "release" entry lets them go or drops them.
 */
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
// A form's controls may be named after the form's own members ("submit",
// "elements", "action", ...) and hide them: members are read and called
// through the prototypes, never through the element.
const member = (n, prop) => {
  for (let p = Object.getPrototypeOf(n); p; p = Object.getPrototypeOf(p)) {
    const d = Object.getOwnPropertyDescriptor(p, prop);
    if (d) return d.get ? d.get.call(n) : d.value;
  }
  return n[prop];
};
const invoke = (n, method, ...args) => member(n, method).apply(n, args);
const assign = (n, prop, value) => {
  for (let p = Object.getPrototypeOf(n); p; p = Object.getPrototypeOf(p)) {
    const d = Object.getOwnPropertyDescriptor(p, prop);
    if (d && d.set) { d.set.call(n, value); return; }
  }
  n[prop] = value;
};
const getter = (proto, prop) => Object.getOwnPropertyDescriptor(proto, prop).get;
const kNodeType = getter(Node.prototype, 'nodeType'), kParent = getter(Node.prototype, 'parentElement');
const kLocalName = getter(Element.prototype, 'localName'), kAttributes = getter(Element.prototype, 'attributes');
const nodeType = (n) => kNodeType.call(n), parentOf = (n) => kParent.call(n);
const localName = (n) => kLocalName.call(n), attributesOf = (n) => kAttributes.call(n);
const E = Element.prototype;
const getAttr = (n, name) => E.getAttribute.call(n, name);
const hasAttr = (n, name) => E.hasAttribute.call(n, name);
const putAttr = (n, name, value) => E.setAttribute.call(n, name, value);
const dropAttr = (n, name) => E.removeAttribute.call(n, name);
const controlsOf = (form) => member(form, 'elements');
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
const ref = (n) => n && nodeType(n) === 1 ? [num(n), localName(n)] : null;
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
const scriptedElement = (n) => nodeType(n) === 1 &&
  (localName(n) === 'script' || Array.from(attributesOf(n)).some(handlerAttr));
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
  for (let n = target; n && nodeType(n) === 1; n = parentOf(n)) path.push(ref(n));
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
// Which events are the user's: those of his own input, and those our own
// clicks and submissions cause while they run (the engine acts for him). A
// submission the browser itself makes counts only while the user's latest
// act is fresh (the page's script may submit a form by itself); one the
// page's script dispatches as an event submits nothing and is not told.
let actingDepth = 0;
const acting = (go) => {
  ++actingDepth;
  try { go(); } finally { --actingDepth; }
};
const userEvent = (e) => actingDepth > 0 || e.isTrusted;
const userSubmission = (e) => actingDepth > 0 ||
  (e.isTrusted && (!navigator.userActivation || navigator.userActivation.isActive));
document.addEventListener('click', (e) => {
  const target = e.target;
  const link = target && nodeType(target) === 1 ? E.closest.call(target, 'a[href],area[href]') : null;
  const plain = e.button === 0 && !e.ctrlKey && !e.shiftKey && !e.metaKey && !e.altKey;
  report('click', target, {hold: link && plain ? hold(e, {link}) : 0, user: userEvent(e)});
}, false);
for (const type of ['mousedown', 'mouseup', 'reset'])
  document.addEventListener(type, (e) => report(type, e.target, {user: userEvent(e)}), false);
document.addEventListener('submit', (e) => {
  if (!e.isTrusted) return;
  report('submit', e.target, {hold: hold(e, {form: e.target, submitter: e.submitter}), user: userSubmission(e)});
}, false);
// What a form sends and where, read as the browser builds it (a page's own
// submit() included), for engines whose protocol tells neither a request's
// body nor which page a window without an opener came from.
document.addEventListener('formdata', (e) => {
  const send = globalThis.__pelmoraEvent;
  if (typeof send !== 'function') return;
  const form = e.target;
  const post = (member(form, 'method') || '').toLowerCase() === 'post';
  const fields = Array.from(e.formData, ([name, value]) => [name, typeof value === 'string' ? value : value.name]);
  const base = document.querySelector('base[target]');
  const target = getAttr(form, 'target') !== null ? member(form, 'target') : (base ? base.target : '');
  send(JSON.stringify({type: 'formdata', post, target, action: member(form, 'action'),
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
      const before = getAttr(form, formAttr);
      putAttr(form, formAttr, submitter.getAttribute(own));
      undo.push(() => before === null ? dropAttr(form, formAttr) : putAttr(form, formAttr, before));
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
  for (const a of attributesOf(n)) {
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
  if (validName(name)) { putAttr(n, name, value); return; }
  const a = findAttr(n, name, false);
  putAttr(n, a ? a.name : escapeName(name), value);
};
const kInputTypes = ['hidden', 'text', 'search', 'tel', 'url', 'email', 'password', 'date', 'month', 'week',
  'time', 'datetime-local', 'number', 'range', 'color', 'checkbox', 'radio', 'file', 'submit', 'image',
  'reset', 'button'];
const inputType = (n) => {
  const written = (getAttr(n, 'type') || '').trim().toLowerCase();
  return kInputTypes.includes(written) ? written : 'text';
};
const text = (n, name) => getAttr(n, name) ?? '';
// Whether a person can see the element, from the browser's own layout and
// computed style: it has a box of some size (transforms included); neither
// it nor an ancestor is hidden (display, visibility, content-visibility);
// the opacity it is drawn with (every opacity and opacity() filter on the
// way up, multiplied) is not nil; a field for text does not have both its
// text (colour or size) and its background invisible; it does not lie
// before the page's left or top edge, where no scrolling reaches; no
// ancestor that clips its overflow cuts it away, and no clip leaves
// nothing of it; where it is in the window, the point at its centre and
// most of the points around it hit-test to the element itself (or a label
// of it), so nothing covers it; and the frame it is in is shown (when our
// world may look at the frame element).
const kSmallest = 4;
const alphaOf = (colour) => {
  if (!colour || colour === 'transparent') return colour ? 0 : 1;
  const parts = (/\(([^)]*)\)/.exec(colour) || [, ''])[1].split(/[\s,/]+/).filter((p) => p);
  if (parts.length < 4) return 1;
  return parts[3].endsWith('%') ? parseFloat(parts[3]) / 100 : parseFloat(parts[3]);
};
const filterOpacity = (filter) => {
  let amount = 1;
  for (const m of (filter || '').matchAll(/opacity\(\s*([\d.]+)(%?)\s*\)/g))
    amount *= m[2] ? parseFloat(m[1]) / 100 : parseFloat(m[1]);
  return amount;
};
// A clip-path that leaves nothing of a box of that size: an inset whose
// opposite sides meet, a polygon of no area, a circle or ellipse of no radius.
const pathCutsAll = (path, box) => {
  if (/^(circle|ellipse)\(0(px|%)?[ )]/.test(path)) return true;
  const inset = /^inset\(([^)]*)\)/.exec(path);
  if (inset) {
    const sides = inset[1].split(/\s+round\s+/)[0].trim().split(/\s+/).map((v) =>
      v.endsWith('%') ? parseFloat(v) : /^0(px)?$/.test(v) ? 0 : NaN);
    const [top, right = top, bottom = top, left = right] = sides;
    return top + bottom >= 100 || left + right >= 100;
  }
  const polygon = /^polygon\(([^)]*)\)/.exec(path);
  if (!polygon) return false;
  const length = (v, size) => v.endsWith('%') ? parseFloat(v) * size / 100 : parseFloat(v);
  const points = polygon[1].replace(/^\s*(nonzero|evenodd)\s*,/, '').split(',').map((point) => {
    const [x = '0', y = '0'] = point.trim().split(/\s+/);
    return [length(x, box.width), length(y, box.height)];
  });
  let area = 0;
  for (let i = 0; i < points.length; ++i) {
    const [x1, y1] = points[i], [x2, y2] = points[(i + 1) % points.length];
    area += x1 * y2 - x2 * y1;
  }
  return !(Math.abs(area) / 2 >= 1);
};
const clippedAway = (s, box) => {
  const placed = s.position === 'absolute' || s.position === 'fixed';
  const rect = /^rect\(([-\d.]+)px,? ([-\d.]+)px,? ([-\d.]+)px,? ([-\d.]+)px\)$/.exec(s.clip || '');
  if (placed && rect && (rect[2] - rect[4] <= 1 || rect[3] - rect[1] <= 1)) return true;
  return pathCutsAll(s.clipPath || '', box);
};
const kNoText = ['checkbox', 'radio', 'range', 'color', 'file', 'submit', 'image', 'reset', 'button'];
const textUnseen = (n, own) => {
  const tag = localName(n);
  if (tag !== 'textarea' && !(tag === 'input' && !kNoText.includes(inputType(n)))) return false;
  const fill = own.getPropertyValue('-webkit-text-fill-color');
  const text = alphaOf(own.color) <= 0.01 || (fill && alphaOf(fill) <= 0.01) || parseFloat(own.fontSize) < 1;
  return text && alphaOf(own.backgroundColor) <= 0.01 && own.backgroundImage === 'none';
};
// The element itself (a part of it, a label of it) is what the point shows.
const shows = (n, hit, own) => !!hit && (hit === n || n.contains(hit) ||
  E.closest.call(hit, 'label')?.control === n || (own.pointerEvents === 'none' && hit.contains(n)));
const uncovered = (n, box, view, own) => {
  let seen = 0, hits = 0;
  for (const [fx, fy] of [[0.5, 0.5], [0.25, 0.25], [0.75, 0.25], [0.25, 0.75], [0.75, 0.75]]) {
    const x = box.left + box.width * fx, y = box.top + box.height * fy;
    if (x < 0 || y < 0 || x >= view.innerWidth || y >= view.innerHeight) continue;
    ++seen;
    if (shows(n, n.ownerDocument.elementFromPoint(x, y), own)) ++hits;
    else if (fx === 0.5 && fy === 0.5) return false;
  }
  return hits * 2 > seen || seen === 0;
};
const visibleToUser = (n) => {
  if (!n.isConnected || (localName(n) === 'input' && inputType(n) === 'hidden')) return false;
  const view = n.ownerDocument.defaultView;
  if (n.checkVisibility && !n.checkVisibility({opacityProperty: true, visibilityProperty: true, contentVisibilityAuto: true})) return false;
  const box = E.getBoundingClientRect.call(n);
  if (box.width < kSmallest || box.height < kSmallest || view.innerWidth <= 1 || view.innerHeight <= 1) return false;
  if (box.right + view.scrollX <= 0 || box.bottom + view.scrollY <= 0) return false;
  const own = view.getComputedStyle(n);
  if (own.visibility !== 'visible' || textUnseen(n, own)) return false;
  let opacity = 1;
  for (let a = n; a; a = parentOf(a)) {
    const s = a === n ? own : view.getComputedStyle(a);
    const area = a === n ? box : E.getBoundingClientRect.call(a);
    opacity *= parseFloat(s.opacity) * filterOpacity(s.filter);
    if (s.display === 'none' || opacity <= 0.01 || clippedAway(s, area)) return false;
    if (a === n) continue;
    const clips = (v) => v === 'hidden' || v === 'clip';
    const scrolls = (v) => v === 'auto' || v === 'scroll';
    if ((clips(s.overflowX) || scrolls(s.overflowX)) && area.width <= 1) return false;
    if ((clips(s.overflowY) || scrolls(s.overflowY)) && area.height <= 1) return false;
    if (clips(s.overflowX) && (box.right <= area.left || box.left >= area.right)) return false;
    if (clips(s.overflowY) && (box.bottom <= area.top || box.top >= area.bottom)) return false;
  }
  if (!uncovered(n, box, view, own)) return false;
  let frame = null;
  try { frame = view.frameElement; } catch (e) { frame = null; }
  return !frame || visibleToUser(frame);
};
const ops = {
  get: (n, prop) => member(n, prop),
  attr: (n, name, exact) => attr(n, name, exact),
  text: (n, name) => text(n, name),
  has: (n, name) => hasAttr(n, name),
  setAttr: (n, name, value) => setAttr(n, name, value),
  removeAttr: (n, name, exact) => {
    const found = findAttr(n, name, exact);
    if (!found) return false;
    dropAttr(n, found.name);
    return true;
  },
  type: (n) => localName(n) === 'input' ? inputType(n) : member(n, 'type'),
  set: (n, prop, value) => assign(n, prop, value),
  background: (n) => n.style.backgroundColor,
  setBackground: (n, colour) => { n.style.backgroundColor = colour; },
  innerText: (n) => member(n, 'innerText').replace(/(\r?\n)+/g, '\r\n'),
  sourceIndex: (n) => { const i = all().index.get(n); return i === undefined ? -1 : i; },
  parent: (n) => ref(parentOf(n)),
  click: (n) => acting(() => invoke(n, 'click')),
  focus: (n) => { invoke(n, 'focus'); },
  blur: (n) => { invoke(n, 'blur'); },
  href: (n) => hasAttr(n, 'href') ? n.href : '',
  disabled: (n) => E.matches.call(n, ':disabled'),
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
  controls: (n) => refs(controlsOf(n)),
  options: (n) => refs(n.options),
  item: (n, index) => ref(localName(n) === 'form' ? controlsOf(n)[index] : n.options[index]),
  length: (n) => localName(n) === 'form' ? controlsOf(n).length : n.options.length,
  submit: (n) => acting(() => HTMLFormElement.prototype.submit.call(n)),
  reset: (n) => { HTMLFormElement.prototype.reset.call(n); },
  setInnerText: (n, value) => assign(n, 'innerText', value),
  setInnerHTML: (n, value) => assign(n, 'innerHTML', value),
  visible: (n) => visibleToUser(n),
  label: (n) => labelText(n),
};
// What a person reads as a field's label, by the embedded browser's rules
// (FieldLabel.cpp): the texts of the elements aria-labelledby names and of
// its labels, without their controls' texts; else the text of the nearest
// element before it (up to three levels up) unless a control comes first.
const kNoLabelText = new Set(['script', 'style', 'select', 'textarea', 'option', 'button']);
const isControl = (n) => localName(n) === 'input' ? inputType(n) !== 'hidden'
                                                  : ['select', 'textarea', 'button'].includes(localName(n));
const collapsed = (text) => text.replace(/[ \t\n\r\f]+/g, ' ').replace(/^ | $/g, '');
const rawLabelText = (n) => {
  if (nodeType(n) === 3) return member(n, 'data');
  if (nodeType(n) !== 1 || kNoLabelText.has(localName(n))) return '';
  return Array.from(member(n, 'childNodes'), rawLabelText).join('');
};
const labelTextOf = (n) => collapsed(rawLabelText(n));
const holdsControl = (n) => nodeType(n) === 1 && (isControl(n) || Array.from(member(n, 'children')).some(holdsControl));
const precedingText = (field) => {
  let n = field;
  for (let level = 0; level <= 3 && parentOf(n); ++level) {
    const parent = parentOf(n);
    for (let s = member(n, 'previousSibling'); s; s = member(s, 'previousSibling')) {
      if (holdsControl(s)) return '';
      const text = nodeType(s) === 1 || nodeType(s) === 3 ? labelTextOf(s) : '';
      if (text) return text;
    }
    if (['form', 'body', 'fieldset'].includes(localName(parent))) return '';
    n = parent;
  }
  return '';
};
const labelText = (n) => {
  const texts = [];
  for (const id of (getAttr(n, 'aria-labelledby') || '').split(/[ \t\n\r\f]+/)) {
    const named = id && Document.prototype.getElementById.call(document, id);
    if (named) texts.push(labelTextOf(named));
  }
  let wrapping = null;
  for (let up = parentOf(n); up && !wrapping; up = parentOf(up)) if (localName(up) === 'label') wrapping = up;
  const id = getAttr(n, 'id');
  if (id) {
    const selector = 'label[for="' + CSS.escape(id) + '"]';
    for (const label of Document.prototype.querySelectorAll.call(document, selector))
      if (label !== wrapping) texts.push(labelTextOf(label));
  }
  if (wrapping) texts.push(labelTextOf(wrapping));
  const found = texts.filter((text) => text);
  return found.length ? found.join('\n') : precedingText(n);
};
// What the engine keeps of an element: everything the field description
// and the filler read, in one record.
const describe = (n) => {
  const r = {tag: localName(n), tagName: member(n, 'tagName'), attrs: Array.from(attributesOf(n), (a) => [a.name, a.value])};
  const control = () => Object.assign(r, {type: ops.type(n), value: n.value, disabled: ops.disabled(n), form: ref(n.form),
                                          visible: visibleToUser(n), label: labelText(n)});
  switch (localName(n)) {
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
      r.controls = refs(controlsOf(n));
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
// The document's origin as the browser set it ("null" when opaque: a
// sandboxed document's, a data: document's). A file's document counts as of
// the machine's files, as Chromium has it, though Firefox gives each file
// an origin of its own.
const documentOrigin = () => {
  const origin = window.origin;
  return origin === 'null' && location.protocol === 'file:' ? 'file://' + location.host : origin;
};
const docOps = {
  info: () => ({url: document.URL, origin: documentOrigin(), base: document.querySelector('base[href]')?.href ?? document.URL,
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

// Hands one batch to __pelmora.run, so it works only after PageScript has run in that document.
// Entries with element number 0 go to the document operations, others to the element operations.
// For example, [["info",0],["get",5,"value"]] answers [the document's record, element 5's value].
// At the first entry that throws, run answers {error, gone, at} instead, where at counts the
// entries already done and gone marks an element number this document's world never handed out.
// Navigations the page's script started during a batch come back in the "state" answer, and any
// left over are reported as page events when the batch ends.
constexpr std::string_view kRunBatch =
    "function(batch) { return globalThis.__pelmora.run(batch); }";

}  // namespace

// A view over a constant, so it stays valid for the whole program. Running the script again in a
// document that already ran it returns at once. A new document kept by the same world is set up
// anew, with fresh element numbers, counters and holds. Events are sent only when
// globalThis.__pelmoraEvent is a function at the moment they happen, so that binding may be
// installed before or after this script.
std::string_view PageScript() { return kScript; }
// Also a view over a constant. A write counts once in the change counter, and a "loud" write also
// counts as a page change when it left mutation records or the page may run code of its own.
std::string_view RunBatchFunction() { return kRunBatch; }

}  // namespace pelmora::remote
