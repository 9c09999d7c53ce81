// Installs the service worker that keeps the game playable offline. Pages served from a file
// or an insecure origin cannot have one; they still play online.
//
// Nothing of it competes with the start: the worker is registered, and asked to fill its copy
// of the game, once the menu (or the map) shows. A new build's worker waits until the game is
// back at the menu or the map, then takes over and the page starts again on it, so no activity
// is cut short.
(() => {
  const usable = "serviceWorker" in navigator && window.isSecureContext;
  let registered = null;
  let takingOver = false;

  // The worker of an earlier visit is used as it is (registering it again can wait a long time
  // on the browser's queue of worker jobs); the first visit registers it.
  const register = () => {
    if (registered) return registered;
    registered = navigator.serviceWorker
      .getRegistration()
      .then((existing) => existing || navigator.serviceWorker.register("sw.js"))
      .catch((error) => {
        console.warn("quillfern: no offline play:", error && error.message);
        return null;
      });
    return registered;
  };

  const takeOver = (registration) => {
    if (!registration || !registration.waiting || takingOver) return;
    takingOver = true;
    registration.waiting.postMessage({ type: "take-over" });
  };

  if (usable) {
    // The new worker has taken over: the page starts again with its files.
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (takingOver) window.location.reload();
    });
  }

  window.quillfernPwa = {
    sceneShown(name) {
      if (!usable || (name !== "Menu" && name !== "Map")) return;
      if (!registered) {
        // Fills what is missing of this build's copy (all of it the first time, what the browser
        // threw away since on a later visit).
        const worker = navigator.serviceWorker.controller;
        if (worker) worker.postMessage({ type: "precache" });
        register();
      }
      registered.then((registration) => {
        if (!registration) return;
        if (registration.waiting) takeOver(registration);
        // The first visit's worker is still installing; later ones look for a new build.
        else if (registration.active) registration.update().catch(() => {});
      });
    },
  };
})();
