// Loaded by bench/web_page.py before the page's own scripts, in a copy of the page: the time of
// each report shown, of each file chosen, of each click on #solve, of each proposal shown and of
// each comparison (with the strength of the expectations) shown, in
// milliseconds since the page began to load (performance.now()). Nothing kept in the browser
// from an earlier run is opened.
'use strict';
window.page_clock = { reports: [], chosen: [], solving: [], proposals: [], compared: [] };
try {
  localStorage.clear();
} catch (error) {
  // nothing is kept where the browser refuses storage
}
// A report counts once it has been laid out and drawn: at the first task after the next frame.
new MutationObserver(() => {
  if (!document.body.dataset.runs) return;
  requestAnimationFrame(() => setTimeout(() => page_clock.reports.push(performance.now())));
}).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-runs'] });
document.addEventListener('change', () => page_clock.chosen.push(performance.now()), true);
document.addEventListener('click', (event) => {
  if (event.target.id === 'solve') page_clock.solving.push(performance.now());
}, true);
// A proposal counts once it has been laid out and drawn, as a report does.
new MutationObserver((changes) => {
  const result = changes[0].target.dataset.result;
  if (!result || result === 'working') return;
  requestAnimationFrame(() => setTimeout(() => page_clock.proposals.push(performance.now())));
}).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-result'] });
// A comparison counts once it has been laid out and drawn, as a report does.
new MutationObserver(() => {
  if (document.body.dataset.compare !== 'ready') return;
  requestAnimationFrame(() => setTimeout(() => page_clock.compared.push(performance.now())));
}).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-compare'] });
