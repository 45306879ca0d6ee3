// The page around the game: the start-up choice, the download with its progress, one fresh run
// of the program for each Play, the canvas's size, and the site kept for playing offline. The
// game on a touch screen is page_keys.js's, the replays' page_replays.js's.
"use strict";

(() => {
  const byId = (id) => document.getElementById(id);
  const stage = byId("stage");
  const canvas = byId("canvas");
  const dialog = byId("dialog");
  const loading = byId("loading");
  const progress = byId("progress");
  const progressText = byId("progress-text");
  const message = byId("message");
  const keys = window.ZirkulonKeys;
  const replays = window.ZirkulonReplays;
  const sharing = byId("sharing");
  const shareBox = byId("share");
  const shareName = byId("share-name");

  const kWidth = 640;
  const kHeight = 480;
  // The keys that would scroll the page or move the focus instead of reaching the game.
  const kGameKeys = new Set([" ", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Tab",
    "Backspace", "PageUp", "PageDown", "Home", "End"]);

  let run = null;         // the program while it runs
  let audio = null;       // the sound of the current run, started by Play
  let lastError = "";     // the program's last line on its error channel
  let program = null;     // the running program's module, which can store the game's folder

  function showMessage(text) {
    message.textContent = text;
    message.hidden = false;
  }

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    dialog.hidden = true;
    showMessage("Zirkulon cannot run in this browser: it has no WebAssembly. " +
      "A current Chrome, Firefox, Safari or Edge plays it.");
    return;
  }
  const AudioContextKind = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextKind) {
    showMessage("This browser has no Web Audio: Zirkulon plays without sound.");
  }

  // A run ends by throwing Emscripten's ExitStatus out of the program's last call, after onExit
  // has told the page: that is no error.
  window.addEventListener("error", (event) => {
    if (event.error && event.error.name === "ExitStatus") event.preventDefault();
  });
  window.addEventListener("unhandledrejection", (event) => {
    if (event.reason && event.reason.name === "ExitStatus") event.preventDefault();
  });

  // Downloads ---------------------------------------------------------------------------------

  const received = { wasm: 0, data: 0 };
  const expected = { wasm: 0, data: 0 };

  function showProgress() {
    const got = received.wasm + received.data;
    const total = expected.wasm && expected.data ? expected.wasm + expected.data : 0;
    if (total) {
      progress.value = Math.min(got / total, 1);
    } else {
      progress.removeAttribute("value");
    }
    progressText.textContent = `Loading\u2026 ${(got / 1048576).toFixed(1)} MB`;
  }

  // A file's answer, its parts counted as they arrive. A compressed answer tells only its
  // compressed length, so then the total stays unknown.
  async function download(name, url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
    const length = Number(response.headers.get("Content-Length"));
    if (length && !response.headers.get("Content-Encoding")) expected[name] = length;
    const counted = response.body.pipeThrough(
      new TransformStream({
        transform(part, parts) {
          received[name] += part.byteLength;
          showProgress();
          parts.enqueue(part);
        },
      }),
    );
    return new Response(counted);
  }

  // Reads an answer's body part by part as it arrives, telling each to arrived.
  async function readParts(response, arrived) {
    const reader = response.body.getReader();
    const parts = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return parts;
      parts.push(value);
      arrived(value);
    }
  }

  function joinParts(parts) {
    const bytes = new Uint8Array(parts.reduce((size, part) => size + part.byteLength, 0));
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.byteLength;
    }
    return bytes;
  }

  function loadScript(url) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = url;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${url} did not load`));
      document.head.appendChild(script);
    });
  }

  // Everything a run needs, fetched once: the program's code, compiled while it arrives, and its
  // data as bytes with the script that hands them to a run.
  const wasm = download("wasm", "zirkulon.wasm");
  const data = download("data", "zirkulon.data").then((answer) => answer.arrayBuffer());
  const ready = Promise.all([
    loadScript("zirkulon.js"),
    loadScript("zirkulon.data.js"),
    // The type is the code's own, whatever the host calls it.
    wasm.then((answer) => {
      const code = new Response(answer.body, { headers: { "Content-Type": "application/wasm" } });
      return WebAssembly.compileStreaming(code);
    }),
    data,
  ]).then(([, , code, bytes]) => ({ code, data: bytes }));
  ready.catch((error) => {
    dialog.hidden = true;
    loading.hidden = true;
    showMessage(`Zirkulon could not be loaded: ${error.message}`);
  });

  // The music, fetched once the rest is here, one file after the other, and handed to every run
  // at its start and as it arrives: the program plays a piece while it still arrives (the title's
  // music from the title's first frame on), and needs the congratulations' only after level 4.
  // What has come of a file is kept in arrivingFiles until it is whole; one that cannot be
  // fetched is handed over empty: the program stops naming it when it needs it.
  const kLaterFiles = ["music/music.ogg", "music/tacky_background_music.ogg"];
  const laterFiles = new Map();
  const arrivingFiles = new Map();
  async function fetchLaterFile(file) {
    const path = `/${file}`;
    const parts = [];
    arrivingFiles.set(path, parts);
    let bytes;
    try {
      const response = await fetch(file);
      if (!response.ok) throw new Error(`${file}: ${response.status} ${response.statusText}`);
      bytes = joinParts(
        await readParts(response, (part) => {
          if (program && program.addFilePart) program.addFilePart(path, part);
        }),
      );
    } catch (error) {
      console.error(`Zirkulon: ${error.message}`);
      bytes = new Uint8Array(0);
    }
    arrivingFiles.delete(path);
    laterFiles.set(path, bytes);
    if (program && program.addFile) program.addFile(path, bytes);
  }
  const allFetched = ready.then(async () => {
    for (const file of kLaterFiles) await fetchLaterFile(file);
  });
  allFetched.catch(() => {});

  // The canvas ---------------------------------------------------------------------------------

  // The room for the picture: the page within the screen's safe area, less the on-screen keys
  // beside it (landscape) or below it (portrait). On a touch screen the page keeps to the part of
  // the screen a phone's keyboard leaves.
  function pictureRoom() {
    const view = window.visualViewport;
    const touch = keys.shown();
    stage.style.top = touch && view ? `${view.offsetTop}px` : "";
    stage.style.height = touch && view ? `${view.height}px` : "";
    const style = getComputedStyle(stage);
    let width = stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    let height = stage.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    if (touch) {
      const keysBox = byId("keys").getBoundingClientRect();
      if (window.matchMedia("(orientation: portrait)").matches) {
        height -= keysBox.height + parseFloat(style.rowGap || 0);
      } else {
        width -= keysBox.width + parseFloat(style.columnGap || 0);
      }
    }
    return { width: Math.max(width, 0), height: Math.max(height, 0) };
  }

  // As large as the room allows, 4:3, in whole device pixels.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const room = pictureRoom();
    const scale = Math.min(room.width / kWidth, room.height / kHeight);
    // (A whole number of pixels computed in floating point may come out a hair below it.)
    const width = Math.max(4, Math.floor((kWidth * scale * ratio) / 4 + 1e-9) * 4);
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${(width * 3) / 4 / ratio}px`;
  }
  window.addEventListener("resize", fitCanvas);
  document.addEventListener("fullscreenchange", fitCanvas);
  // The program follows the canvas's size on the window's resize: a change of the page's own
  // layout tells it so.
  function relayout() {
    window.dispatchEvent(new Event("resize"));
  }
  keys.onLayout(relayout);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", relayout);
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  window.addEventListener("keydown", (event) => {
    // The name field takes its own keys (page_keys.js).
    if (run && kGameKeys.has(event.key) && !(event.target instanceof HTMLInputElement)) {
      event.preventDefault();
    }
  }, true);

  // A run ----------------------------------------------------------------------------------------

  // The check boxes start as the player left them on this page last time (the program keeps its
  // settings too, but it starts only after the choice).
  const kTickedKey = "zirkulon.ticked";
  function rememberTicked(ticked) {
    try {
      localStorage.setItem(kTickedKey, JSON.stringify(ticked));
    } catch {
      // No storage: the boxes start clear next time.
    }
  }
  function restoreTicked() {
    let ticked = [];
    try {
      ticked = JSON.parse(localStorage.getItem(kTickedKey) || "[]");
    } catch {
      ticked = [];
    }
    for (const box of dialog.querySelectorAll("input[name=ticked]")) {
      box.checked = Array.isArray(ticked) && ticked.includes(box.value);
    }
  }

  // The boxes shown: the sharing box only with a server.
  function tickedBoxes() {
    return [...dialog.querySelectorAll("input[name=ticked]:checked:not(:disabled)")]
      .map((box) => box.value);
  }

  // Sharing on a shared hall of fame -----------------------------------------------------------

  // The name shared under, as the program's field is labelled, and the server of the page: ""
  // while none is known.
  const kNameLabel = "Name to share under";
  const kNameKey = "zirkulon.name";
  const kServerKey = "zirkulon.server";
  let server = "";

  function stored(key) {
    try {
      return localStorage.getItem(key) || "";
    } catch {
      return "";
    }
  }
  function store(key, value) {
    try {
      localStorage.setItem(key, value);
    } catch {
      // No storage: the page asks again next time.
    }
  }

  // An address the game may send to: https, or plain http to this computer only; "" otherwise.
  function usableServer(text) {
    try {
      const url = new URL(text);
      const local = ["127.0.0.1", "localhost", "[::1]"].includes(url.hostname);
      if (url.protocol === "https:" || (url.protocol === "http:" && local)) return url.href;
    } catch {
      // No address at all.
    }
    return "";
  }

  // zirkulon-server serves the site under /play/ and answers online.json there: the server is
  // the page's own origin. Any other host has none, unless the page's address names one
  // (?server=https://...). Offline, the last answer counts. Other hosts are not asked, so they
  // never log a missing file.
  async function findServer() {
    const named = usableServer(new URLSearchParams(window.location.search).get("server") || "");
    if (!/\/play\/(index\.html)?$/.test(window.location.pathname)) return named;
    try {
      const answer = await fetch("online.json", { cache: "no-store" });
      const own = answer.ok && (await answer.json()).server === true
        ? new URL("..", window.location.href).href : "";
      store(kServerKey, own);
      return own || named;
    } catch {
      return stored(kServerKey) || named;
    }
  }

  function showSharing() {
    dialog.classList.toggle("sharing", Boolean(server));
    sharing.hidden = !server;
    shareBox.disabled = !server;
    shareBox.parentElement.title = server ? `Sends every game with a score above 0 to ${server}` : "";
  }

  // The page's answer for the program's name field, when it shows the field.
  function typedTexts() {
    return server ? { [kNameLabel]: shareName.value } : {};
  }

  const serverFound = findServer().then((found) => {
    server = found;
    showSharing();
  });
  shareName.addEventListener("input", () => shareName.setCustomValidity(""));
  shareBox.addEventListener("change", () => shareName.setCustomValidity(""));

  function showStartChoice() {
    canvas.hidden = true;
    loading.hidden = true;
    dialog.reset();
    restoreTicked();
    shareName.value = stored(kNameKey);
    dialog.hidden = false;
    byId("play").focus();
  }

  // A page that is hidden may be closed or frozen without further notice: what the program
  // saved goes to the browser's storage now. This is JavaScript alone, never a call into the
  // program, which may be paused waiting for its next frame.
  function storeFolder() {
    if (program && program.storeFolder) program.storeFolder();
  }
  // The sound stops while the page is hidden (page_keys.js pauses a game in play).
  document.addEventListener("visibilitychange", () => {
    const hidden = document.visibilityState === "hidden";
    if (hidden) storeFolder();
    if (audio) (hidden ? audio.suspend() : audio.resume()).catch(() => {});
  });
  window.addEventListener("pagehide", storeFolder);

  function ended(status) {
    run = null;
    program = null;
    keys.stop();
    replays.stop();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    if (status === 0) {
      showStartChoice();
      takeNewBuild();
    } else {
      canvas.hidden = true;
      showMessage(`Zirkulon stopped: ${lastError || `exit status ${status}`}`);
    }
  }

  async function start(mode, ticked, texts) {
    let files;
    try {
      files = await ready;
    } catch {
      return;
    }
    loading.hidden = true;
    canvas.hidden = false;
    fitCanvas();
    canvas.focus();
    run = {};
    lastError = "";
    const config = {
      canvas,
      screenMode: mode,
      ticked,
      texts,
      server,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(files.code, imports).then((instance) => receive(instance));
        return {};
      },
      getPreloadedPackage: () => files.data,
      laterFiles,
      arrivingFiles,
      print: (text) => console.log(text),
      printErr(text) {
        lastError = text;
        console.error(text);
      },
      onExit: ended,
      onAbort: () => ended(1),
    };
    if (audio) config.SDL2 = { audioContext: audio };
    // The module is the configuration itself, from the first moment of the run.
    program = config;
    keys.start(config);
    replays.start(config);
    window.zirkulonDataPackage(config);
    const started = await window.createZirkulon(config);
    if (run) run = started;
  }

  dialog.addEventListener("submit", (event) => {
    event.preventDefault();
    if (run) return;
    const chosen = dialog.querySelector("input[name=mode]:checked");
    const mode = chosen ? chosen.value : "";
    const ticked = tickedBoxes();
    // A ticked box never shares under no name: Play waits for one, as the program's dialog does.
    const name = shareName.value.toUpperCase();
    const nameTaken = /^[A-Z]{1,8}$/.test(name);
    if (ticked.includes(shareBox.value) && !nameTaken) {
      shareName.setCustomValidity("Type a name of 1 to 8 letters to share under.");
      shareName.reportValidity();
      return;
    }
    if (server && nameTaken) store(kNameKey, name);
    // The sharing box is remembered also while the page has no server to show it with.
    rememberTicked([...dialog.querySelectorAll("input[name=ticked]:checked")].map((box) => box.value));
    // The click on Play is the gesture the browser wants before sound and full screen.
    if (AudioContextKind) {
      audio = new AudioContextKind();
      audio.resume().catch(() => {});
    }
    if (mode === "Full screen" && stage.requestFullscreen) {
      stage.requestFullscreen({ navigationUI: "hide" }).then(() => {
        // Escape is the game's: the browser leaves full screen when it is held down.
        if (navigator.keyboard && navigator.keyboard.lock) {
          navigator.keyboard.lock(["Escape"]).catch(() => {});
        }
        // A phone turns sideways for the game, where it lets the page ask.
        if (screen.orientation && screen.orientation.lock) {
          screen.orientation.lock("landscape").catch(() => {});
        }
      }).catch(() => {});
    }
    dialog.hidden = true;
    loading.hidden = false;
    showProgress();
    start(mode, ticked, typedTexts());
  });

  // Offline ------------------------------------------------------------------------------------

  // The service worker (sw.js) keeps every file of this build once the page has them all (so that
  // it finds them in the browser's cache and does not fetch them a second time while the page
  // still fetches the music), and the game then starts with no connection; the hall of fame is asked to be kept as well. A new build's
  // worker takes over between runs, and the page loads again, whole, from it.
  let newBuild = false;
  function takeNewBuild() {
    if (newBuild && !run) window.location.reload();
  }
  async function keepSite() {
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    if (!("serviceWorker" in navigator)) return;
    const workers = navigator.serviceWorker;
    const hadWorker = Boolean(workers.controller);
    workers.addEventListener("controllerchange", () => {
      newBuild = hadWorker;
      takeNewBuild();
    });
    const registration = await workers.register("sw.js");
    const offer = () => {
      if (registration.waiting && hadWorker) registration.waiting.postMessage("take over");
    };
    offer();
    registration.addEventListener("updatefound", () => {
      const worker = registration.installing;
      worker.addEventListener("statechange", () => {
        if (worker.state === "installed") offer();
      });
    });
  }
  allFetched.then(keepSite).catch(() => {});

  restoreTicked();
  shareName.value = stored(kNameKey);
  fitCanvas();
  // Opened to watch a game of the world's table: the run starts at once, in the page, with the
  // boxes as last ticked; its sound starts with the first touch or key, as browsers want.
  if (replays.watching()) {
    if (AudioContextKind) {
      audio = new AudioContextKind();
      const resume = () => audio && audio.resume().catch(() => {});
      window.addEventListener("pointerdown", resume, { once: true });
      window.addEventListener("keydown", resume, { once: true });
    }
    dialog.hidden = true;
    loading.hidden = false;
    showProgress();
    serverFound.then(() => start("Windowed", tickedBoxes(), typedTexts()));
  }
})();
