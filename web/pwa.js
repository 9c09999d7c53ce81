// Installs the service worker that keeps the game playable offline. Pages served from a file
// or an insecure origin cannot have one; they still play online.
//
// Nothing of it competes with the start: the worker is registered, and asked to fill its copy
// of the game, once the menu shows. A new build's worker waits until the game is back at the
// menu or the map, then takes over and the page starts again on it, so no activity is cut short.
(() => {
  const usable = "serviceWorker" in navigator && window.isSecureContext;
  let registered = null;
  let takingOver = false;

  const register = () => {
    if (registered) return registered;
    registered = navigator.serviceWorker.register("sw.js").catch((error) => {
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
      if (!usable) return;
      if (name === "Menu" && !registered) {
        register().then((registration) => {
          if (!registration) return;
          // Fills what is missing of this build's copy (all of it the first time, what the browser
          // threw away since on a later visit).
          navigator.serviceWorker.ready.then((ready) => {
            if (ready.active) ready.active.postMessage({ type: "precache" });
          });
          takeOver(registration);
        });
        return;
      }
      if ((name === "Menu" || name === "Map") && registered) {
        registered.then((registration) => {
          if (!registration) return;
          if (registration.waiting) takeOver(registration);
          else registration.update().catch(() => {});
        });
      }
    },
  };
})();
