/*
 * Provides the interface's single style sheet as one raw string. Colours are declared once as
 * custom properties on :root and used through var(), so the palette changes in one place. Keyboard
 * users get a skip link that sits off-screen at left -999px until it is focused, and an amber
 * outline on every focused link and control. The current section's navigation link is picked out
 * by aria-current rather than by a class. Labels with .hidden-label stay available to screen
 * readers while taking only a clipped 1px box.
 */
#include "manager/ui/UiStyle.h"

namespace pelmora::manager::ui {

// The raw string's delimiter is css, so only )css" ends it and the sheet may hold quotes and
// parentheses freely. Layout is mostly grid and flex. .row lays out label, field and actions in
// three columns, and minmax(0, 1fr) lets a long value shrink rather than push the actions off.
// form.row widens the label column from 12rem to 22rem, .grid pairs 10rem labels with fields, and
// ul.tiles fills as many columns at least 14rem wide as fit. Chips become pills through a 999px
// radius, and .meta and td.wrap break anywhere so long identifiers wrap.
const std::string& StyleSheet() {
  static const std::string kSheet = R"css(
:root { --ink: #1d2330; --muted: #5b6475; --line: #d6dbe4; --panel: #f5f7fa; --accent: #1f5fbf;
        --danger: #b3261e; --ok: #1e6b35; font-family: system-ui, "DejaVu Sans", sans-serif; color: var(--ink); }
* { box-sizing: border-box; }
body { margin: 0; background: #fff; line-height: 1.45; }
a { color: var(--accent); }
a:focus-visible, button:focus-visible, input:focus-visible, select:focus-visible, textarea:focus-visible {
  outline: 3px solid #f0a400; outline-offset: 2px; }
.skip { position: absolute; left: -999px; top: 0; background: #fff; padding: .5rem 1rem; }
.skip:focus { left: 1rem; z-index: 2; }
header { display: flex; align-items: center; gap: 1rem; padding: .6rem 1.25rem; background: var(--ink); color: #fff;
         flex-wrap: wrap; }
header .brand { font-weight: 700; letter-spacing: .02em; white-space: nowrap; }
header nav { flex: 1; }
header nav ul { list-style: none; display: flex; flex-wrap: wrap; gap: .15rem; margin: 0; padding: 0; }
header nav a { color: #dfe6f3; text-decoration: none; padding: .35rem .5rem; border-radius: 4px; display: block; }
header nav a:hover { background: #2f3850; }
header nav a[aria-current="page"] { background: #fff; color: var(--ink); font-weight: 600; }
header form.lock { margin: 0; }
main { max-width: 1200px; margin: 0 auto; padding: 1.25rem 2rem 3rem; }
h1 { font-size: 1.6rem; margin: .5rem 0 1rem; word-break: break-word; }
h2 { font-size: 1.15rem; margin: 1.5rem 0 .6rem; word-break: break-word; }
h3 { font-size: 1rem; margin: 1rem 0 .4rem; }
section { margin-bottom: 1.5rem; }
.hint, .meta { color: var(--muted); font-size: .92rem; }
.meta { word-break: break-all; }
.notice { padding: .6rem .9rem; border-radius: 4px; background: #e7f3ea; color: var(--ok); border: 1px solid #b9dcc3; }
.notice.error { background: #fbeaea; color: var(--danger); border-color: #efc2bf; }
table { border-collapse: collapse; width: 100%; margin: .5rem 0 1rem; }
caption { text-align: left; color: var(--muted); padding-bottom: .3rem; }
th, td { text-align: left; padding: .45rem .6rem; border-bottom: 1px solid var(--line); vertical-align: middle; }
thead th { background: var(--panel); font-size: .9rem; color: var(--muted); font-weight: 600; }
td.wrap { word-break: break-all; }
td.actions { white-space: nowrap; }
td.actions form, td form { display: inline-flex; gap: .4rem; margin: 0 .3rem 0 0; }
button { font: inherit; padding: .35rem .85rem; border-radius: 4px; border: 1px solid var(--accent);
         background: var(--accent); color: #fff; cursor: pointer; }
button:hover { filter: brightness(1.1); }
button.quiet { background: #fff; color: var(--accent); }
header button.quiet { background: transparent; color: #fff; border-color: #8c97ad; }
button.danger { background: #fff; color: var(--danger); border-color: var(--danger); }
input, select, textarea { font: inherit; padding: .35rem .5rem; border: 1px solid #aab3c2; border-radius: 4px;
                          background: #fff; color: var(--ink); min-width: 0; }
textarea { width: 100%; resize: vertical; }
label { font-weight: 500; }
.hidden-label { position: absolute; width: 1px; height: 1px; overflow: hidden; clip: rect(0 0 0 0); }
form.inline { display: flex; flex-wrap: wrap; align-items: center; gap: .5rem .75rem; margin: .5rem 0; }
form.stack { display: flex; flex-direction: column; align-items: flex-start; gap: .6rem; max-width: 720px; }
form.stack .grid { width: 100%; }
.grid { display: grid; grid-template-columns: 10rem 1fr; gap: .5rem .75rem; align-items: center; }
fieldset { border: 1px solid var(--line); border-radius: 6px; padding: .5rem 1rem 1rem; margin: 0 0 1rem; }
legend { font-weight: 600; padding: 0 .4rem; }
.row { display: grid; grid-template-columns: 12rem minmax(0, 1fr) auto; gap: .5rem 1rem; align-items: start;
       padding: .45rem 0; border-bottom: 1px solid var(--line); }
.row:last-child { border-bottom: 0; }
.row > label { padding-top: .4rem; }
.row form.edit { display: flex; gap: .5rem; align-items: flex-start; }
.row form.edit textarea, .row form.edit input { flex: 1; }
.row form.reveal { margin: 0; }
form.row { grid-template-columns: 22rem minmax(0, 1fr) auto; align-items: center; }
form.row label { padding-top: 0; }
form.edit { display: flex; gap: .5rem; margin: 0; }
form.edit input { flex: 1; min-width: 8rem; }
.check { display: flex; gap: .5rem; align-items: center; padding: .15rem 0; }
.check label { font-weight: 400; }
ul.chips { list-style: none; display: flex; flex-wrap: wrap; gap: .4rem; padding: 0; }
ul.chips form { display: inline-flex; align-items: center; gap: .3rem; margin: 0; padding: .15rem .25rem .15rem .6rem;
                border: 1px solid var(--line); border-radius: 999px; background: var(--panel); }
button.chip { padding: .05rem .5rem; background: #fff; color: var(--danger); border-color: var(--line);
              border-radius: 999px; font-size: .8rem; }
ul.tiles { list-style: none; display: grid; grid-template-columns: repeat(auto-fill, minmax(14rem, 1fr)); gap: 1rem;
           padding: 0; }
ul.tiles li { border: 1px solid var(--line); border-radius: 6px; padding: 1rem; background: var(--panel); }
ul.tiles a { text-decoration: none; font-size: 1.05rem; display: block; }
ul.tiles strong { font-size: 1.6rem; margin-right: .3rem; }
ul.tiles span { color: var(--muted); font-size: .9rem; }
ul.requests li { display: flex; gap: .75rem; align-items: center; flex-wrap: wrap; padding: .3rem 0; }
ul.requests form { margin: 0; }
form.footer { margin-top: 2rem; padding-top: 1rem; border-top: 1px solid var(--line); }
code { background: var(--panel); padding: .1rem .3rem; border-radius: 3px; }
)css";
  // A function-local static is built on the first call, only once even when threads race, and
  // lives to the end of the program. Each request therefore gets a reference to the same text
  // rather than a new copy.
  return kSheet;
}

}  // namespace pelmora::manager::ui
