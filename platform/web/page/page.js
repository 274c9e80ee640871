// The page around the game: checks for WebGL 2, loads the fonts, shows the download's progress,
// and starts spindle.js with the canvas, in one tab at a time: a second tab of the game shows a
// notice and takes over when the first one closes.
"use strict";
(() => {
  const loading = document.getElementById("loading");
  const fill = document.getElementById("fill");
  const problem = document.getElementById("problem");

  function showProblem(text) {
    loading.classList.add("hidden");
    problem.textContent = text;
    problem.style.display = "flex";
  }

  const noWebGl2 = () => showProblem("Spindle needs WebGL 2, which this browser does not offer. " +
                                     "A current Chrome, Firefox or Safari plays it.");
  // When each stage was reached, in ms since navigation began (for the budget figures).
  window.spindleTimes = { page: performance.now() };
  // A browser that lacks the interface loads nothing. Whether one that has it can make a context
  // is the game's to find out (web_frontend.cpp): the first context waits for the browser's GPU
  // process to start, and the game loads its scene meanwhile.
  const canvas = document.getElementById("canvas");
  if (typeof WebGL2RenderingContext === "undefined") {
    noWebGl2();
    return;
  }

  // The faces the game's texts are drawn in, as in the desktop build.
  const fonts = Promise.all([
    new FontFace("SpindleText", "url(fonts/DejaVuSans.woff2)").load(),
    new FontFace("SpindleDisplay", "url(fonts/Comfortaa-Bold.woff2)").load(),
  ]).then((faces) => faces.forEach((face) => document.fonts.add(face)));

  let firstFrame = true;
  fonts.then(() => { window.spindleTimes.fonts = performance.now(); });
  window.Module = {
    canvas,
    preRun: [() => {
      Module.addRunDependency("fonts");
      fonts.then(() => Module.removeRunDependency("fonts"),
                 () => { console.warn("fonts could not be loaded; using the browser's own"); Module.removeRunDependency("fonts"); });
    }],
    // The preloaded data reports "Downloading data... (loaded/total)".
    setStatus: (text) => {
      const match = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (match)
        fill.style.width = (100 * Number(match[1]) / Math.max(1, Number(match[2]))) + "%";
    },
    onRuntimeInitialized: () => { window.spindleTimes.runtime = performance.now(); },
    spindlePage: (name, detail) => {
      if (name !== "frame" && name !== "problem" && name !== "nowebgl2")
        window.spindleTimes[name] = performance.now();
      if (name === "started") {
        fill.style.width = "100%";
      } else if (name === "frame" && firstFrame) {
        // The bar stays until the game has something to show.
        firstFrame = false;
        window.spindleFirstFrame = performance.now();
        // Two animation frames on, the browser has put it on the screen: the animation frames
        // wait while its GPU process is still drawing.
        requestAnimationFrame(() => requestAnimationFrame(() => {
          window.spindleTimes.shown = performance.now();
        }));
        // The pictures it did not wait for (decoded after it, in the background).
        window.spindlePicturesLeftAtFirstFrame =
            Module.spindlePictures ? Module.spindlePictures.waiting.length : 0;
        loading.classList.add("hidden");
      } else if (name === "problem") {
        showProblem("Spindle cannot start: " + detail + ".");
      } else if (name === "nowebgl2") {
        noWebGl2();
      }
    },
  };
  // Offline after one visit: sw.js keeps every file of this build. It is registered once the
  // first frame is drawn, so that its own download of them waits for the game's. A newer build's
  // worker, once it holds all of its files, waits for a launch: startGame hands over to it, before
  // anything of the game has run, and the page loads again from the new files.
  const offline = navigator.serviceWorker;
  let offlineRegistered = false;
  const pageEvents = Module.spindlePage;
  Module.spindlePage = (name, detail) => {
    pageEvents(name, detail);
    if (name === "frame" && offline && !offlineRegistered) {
      offlineRegistered = true;
      // Once registered, the browser itself looks for a new worker at every launch.
      offline.getRegistration().then((registration) => registration || offline.register("sw.js"))
          .catch((error) => console.warn("the game cannot be kept for playing offline: " + error));
    }
  };
  function switchToWaitingBuild() {
    if (!offline || !offline.controller)
      return Promise.resolve(false);
    return offline.getRegistration().then((registration) => {
      if (!registration || !registration.waiting)
        return false;
      offline.addEventListener("controllerchange", () => location.reload());
      registration.waiting.postMessage("spindle-switch");
      return true;
    }, () => false);
  }

  // Keep the page still: no pinch, no double-tap zoom, no pull-to-refresh.
  for (const type of ["gesturestart", "dblclick"])
    document.addEventListener(type, (event) => event.preventDefault(), { passive: false });

  function startGame() {
    switchToWaitingBuild().then((switching) => {
      if (switching)
        return;
      const script = document.createElement("script");
      script.src = "spindle.js";
      script.async = true;
      document.body.appendChild(script);
    });
  }

  // Tabs of the game share one storage: two games in it would each write over the other's
  // progress. The tab that holds this lock plays, for as long as it is open; the browser lets go
  // of it when the tab closes or crashes.
  const storeLock = "spindle-store:/spindle/prefs.db";
  const forever = () => new Promise(() => {});
  if (!navigator.locks) {
    startGame();  // no Web Locks (an old browser): nothing to keep a second tab out with
    return;
  }
  navigator.locks.request(storeLock, { ifAvailable: true }, (lock) => {
    if (lock) {
      startGame();
      return forever();
    }
    const elsewhere = document.getElementById("elsewhere");
    loading.classList.add("hidden");
    elsewhere.style.display = "flex";
    window.spindleWaitingForTab = true;
    navigator.locks.request(storeLock, () => {
      window.spindleWaitingForTab = false;
      elsewhere.style.display = "none";
      loading.classList.remove("hidden");
      startGame();
      return forever();
    });
    return undefined;
  });
})();
