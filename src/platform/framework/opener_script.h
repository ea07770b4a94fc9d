#pragma once
// The opener plugin's page script: a primary-button click on a link that
// targets "_blank" (or with Ctrl or Shift held) opens http, https, mailto
// and tel addresses in the system's default handler instead of navigating.

namespace corvane::platform {

inline constexpr const char* kOpenerLinkScript = R"JS((function () {
  if (window.__corvaneOpenerInstalled) return;
  window.__corvaneOpenerInstalled = true;
  window.addEventListener('click', function (e) {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    var start = e.composedPath ? e.composedPath()[0] : e.target;
    var a = start && start.closest ? start.closest('a') : null;
    if (!a || !a.href) return;
    if (!(a.target === '_blank' || e.ctrlKey || e.shiftKey)) return;
    var url;
    try { url = new URL(a.href, window.location.href); } catch (err) { return; }
    if (['http:', 'https:', 'mailto:', 'tel:'].indexOf(url.protocol) < 0) return;
    e.preventDefault();
    var h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.corvane;
    if (h) h.postMessage({ cmd: 'plugin:opener|open_url', args: { url: url.href } }).catch(function () {});
  });
})();)JS";

}  // namespace corvane::platform
