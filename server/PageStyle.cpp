// The pages' stylesheet and icon, served by the server itself so that a page loads nothing
// from elsewhere. The IPA fonts come first: they are the fonts the game itself draws with.
#include "Pages.h"

namespace server {

// The selectors rely on the class names and the aria-current attribute that the page builders
// write, so a renamed class must change in both places. The pages' policy admits styles only from
// the server itself, which leaves inline styles without effect. The phone rules must stay last:
// "table.ranking td" there has the same weight as the general rule above, and the later one wins.
// Hiding thead and making each row a grid puts place, name and score in the three columns of the
// first line; "2 / 4" lets comment and date span the second and third columns below.
const char* const kStylesheet = R"css(:root {
  --ink: #1d2a24;
  --muted: #5b6b63;
  --line: #2e8b57;
  --paper: #f6f8f4;
  --card: #ffffff;
  --rule: #d5e0d8;
  --mark: #fff3c4;
  --error: #a12a1f;
}
* { box-sizing: border-box; }
html { font-size: 16px; }
body {
  margin: 0;
  background: var(--paper);
  color: var(--ink);
  font-family: "IPAPGothic", "IPAGothic", "Hiragino Sans", "Noto Sans JP", "Yu Gothic", sans-serif;
  line-height: 1.6;
}
header.site {
  background: var(--line);
  padding: 0.5rem 1rem;
}
header.site a { color: #fff; font-weight: bold; text-decoration: none; letter-spacing: 0.1em; }
main { max-width: 60rem; margin: 0 auto; padding: 1rem; }
h1 { font-size: 1.5rem; margin: 0.5rem 0 1rem; border-bottom: 3px solid var(--line); padding-bottom: 0.25rem; }
h1 .game { color: var(--line); margin-right: 0.25em; }
a { color: #1b5e9b; }
.lead { color: var(--muted); margin: 0 0 0.75rem; }
ul.menu { list-style: none; padding: 0; }
ul.menu li { background: var(--card); border: 1px solid var(--rule); border-radius: 6px; margin: 0.5rem 0; padding: 0.75rem 1rem; }
ul.menu a { font-size: 1.15rem; font-weight: bold; margin-right: 1rem; }
ul.menu span { color: var(--muted); }
form.entry { background: var(--card); border: 1px solid var(--rule); border-radius: 6px; padding: 0.5rem 1rem; max-width: 32rem; }
form.entry label { display: block; font-weight: bold; }
form.entry input { width: 100%; font: inherit; padding: 0.4rem; border: 1px solid #9fb3a7; border-radius: 4px; }
form.entry small { display: block; color: var(--muted); }
button { font: inherit; background: var(--line); color: #fff; border: 0; border-radius: 4px; padding: 0.4rem 1.2rem; }
.error { color: var(--error); background: #fbe9e7; border-left: 4px solid var(--error); padding: 0.5rem 0.75rem; }
form.find { margin: 0 0 0.75rem; display: flex; flex-wrap: wrap; gap: 0.5rem; align-items: center; }
form.find input { font: inherit; padding: 0.25rem 0.4rem; border: 1px solid #9fb3a7; border-radius: 4px; width: 12rem; }
p.found { margin: 0 0 0.75rem; }
table.ranking { width: 100%; border-collapse: collapse; background: var(--card); }
table.ranking th, table.ranking td { border-bottom: 1px solid var(--rule); padding: 0.4rem 0.6rem; text-align: left; vertical-align: top; }
table.ranking th { background: #e6efe9; font-size: 0.9rem; }
table.ranking .place, table.ranking .score { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
table.ranking .date { white-space: nowrap; color: var(--muted); font-size: 0.9rem; }
table.ranking .nick { white-space: nowrap; }
table.ranking .comment { overflow-wrap: anywhere; }
table.ranking tr.found, table.ranking tr.found td { background: var(--mark); }
nav.pager { margin: 1rem 0; display: flex; flex-wrap: wrap; gap: 0.25rem; }
nav.pager a, nav.pager span { padding: 0.2rem 0.6rem; border: 1px solid var(--rule); border-radius: 4px; background: var(--card); }
nav.pager span[aria-current] { background: var(--line); color: #fff; border-color: var(--line); }
nav.pager span.gap { border: 0; background: none; }
/* Phones: each entry becomes a card of two lines, place, name and score above, comment and date below. */
@media (max-width: 40rem) {
  main { padding: 0.75rem; }
  h1 { font-size: 1.25rem; }
  table.ranking thead { display: none; }
  table.ranking, table.ranking tbody { display: block; }
  table.ranking tr {
    display: grid;
    grid-template-columns: 3rem 1fr auto;
    border-bottom: 1px solid var(--rule);
    padding: 0.25rem 0;
  }
  table.ranking td { border: 0; padding: 0.1rem 0.4rem; }
  table.ranking td.comment { grid-column: 2 / 4; }
  table.ranking td.date { grid-column: 2 / 4; }
  table.ranking .place { font-weight: bold; }
}
)css";

// A green line across a pale square: the game's line on its map.
const char* const kFavicon = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">
<rect width="32" height="32" rx="6" fill="#f6f8f4"/>
<path d="M3 24 L12 15 L20 15 L29 6" fill="none" stroke="#2e8b57" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>
<circle cx="12" cy="15" r="3" fill="#fff" stroke="#1d2a24" stroke-width="1.5"/>
<circle cx="20" cy="15" r="3" fill="#fff" stroke="#1d2a24" stroke-width="1.5"/>
</svg>
)svg";

}  // namespace server
