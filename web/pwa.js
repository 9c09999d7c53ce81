// Installs the service worker that keeps the game playable offline. Pages served from a file
// or an insecure origin cannot have one; they still play online.
(() => {
  if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
  window.addEventListener("load", () => {
    navigator.serviceWorker
      .register("sw.js")
      .catch((error) => console.warn("quillfern: no offline play:", error && error.message));
  });
})();
