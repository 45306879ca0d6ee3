// The game on a touch screen. A finger on the picture is the mouse; a tap where a screen waits for
// Return or Space presses it, and one on a row of the hall of fame with a replay that row's key;
// the other keys the current screen reads are buttons beside the picture, and M, which turns the
// music off and on, is one on every screen but the name's; a name for the hall of fame is typed on
// the phone's own keyboard. The page learns the current screen from the keys the program asked
// about lately (Module.takeAskedInput), so the game itself knows nothing of touch. The page also
// pauses a game when it is hidden.
"use strict";

window.ZirkulonKeys = (() => {
  const byId = (id) => document.getElementById(id);
  const canvas = byId("canvas");
  const bar = byId("keys");
  const nameForm = byId("name-form");
  const nameField = byId("name");
  const pause = byId("pause");
  const pageSwitch = byId("switch");
  const buttons = [...bar.querySelectorAll("button[data-key]")];

  // The keys the page presses, as the browser describes them to the program.
  const kKeys = {
    Enter: { key: "Enter", code: "Enter", keyCode: 13 },
    Space: { key: " ", code: "Space", keyCode: 32 },
    Escape: { key: "Escape", code: "Escape", keyCode: 27 },
    Backspace: { key: "Backspace", code: "Backspace", keyCode: 8 },
    F1: { key: "F1", code: "F1", keyCode: 112 },
    KeyP: { key: "p", code: "KeyP", keyCode: 80 },
    KeyY: { key: "y", code: "KeyY", keyCode: 89 },
    KeyN: { key: "n", code: "KeyN", keyCode: 78 },
    KeyM: { key: "m", code: "KeyM", keyCode: 77 },
  };
  // The hall of fame's rows, watched by the keys 1 to 7: where the title draws them in the game's
  // picture (a line of text 12 pixels apart), the row tapped gives its key.
  const kFameRows = 7;
  const kFameRowsTop = 217;
  const kFameRowHeight = 12;
  const kFameRowsLeft = 40;
  const kFameRowsRight = 600;
  for (let row = 1; row <= kFameRows; ++row) {
    kKeys[`Digit${row}`] = { key: String(row), code: `Digit${row}`, keyCode: 48 + row };
  }
  // Entries of the program's table of what it asked about: typed characters, the mouse, keys.
  const kAskedCharacters = 0;
  const kAskedMouse = 1;
  // The title asks for the replays' keys, 0 the first, only while it shows the hall of fame.
  const kAskedReplayKey = 48;
  const kLookEvery = 100;  // ms; a screen asks for its keys every frame
  const kMaxNameLetters = 8;

  let program = null;      // the running program's module
  let looking = 0;         // the timer that reads the table
  let screen = "none";     // what the keys asked last say the program shows
  let touchInUse = false;
  let finger = null;       // the touch that is the mouse
  let instructionsShown = false;  // the title's page
  let spaceSeenLooks = 0;  // looks to come that may have begun before a Space the page saw
  let pauseIfPlaying = false;  // the page was hidden: a game in play is to be paused
  let typed = "";          // the letters of the name field the game has been given
  const listeners = { layout: () => {} };

  // The screen from the keys asked: a game reads the mouse, a paused game only P, the title F1
  // (with Y and N while it asks whether to reset, and the typed characters during a name), the
  // level's end Space and the congratulations Return.
  function screenOf(asked) {
    const has = (code) => asked[code] !== 0;
    if (has(kAskedMouse)) return "play";
    if (has(kKeys.KeyP.keyCode)) return "paused";
    if (has(kKeys.F1.keyCode)) {
      if (has(kAskedCharacters)) return "name";
      return has(kKeys.KeyY.keyCode) ? "question" : "title";
    }
    if (has(kKeys.Space.keyCode)) return "level end";
    if (has(kKeys.Enter.keyCode)) return "congratulations";
    return "none";
  }
  // The key a tap on the picture presses there.
  const kTapKeys = { title: "Enter", question: "Enter", "level end": "Space", congratulations: "Enter" };

  function keyEvent(type, { key, code, keyCode }, charCode = 0) {
    const event = new KeyboardEvent(type, { key, code, keyCode, which: keyCode, charCode,
      bubbles: true, cancelable: true });
    // The program reads the legacy codes, which not every browser takes from the description.
    for (const [name, value] of [["keyCode", type === "keypress" ? charCode : keyCode],
      ["which", keyCode], ["charCode", charCode]]) {
      if (event[name] !== value) Object.defineProperty(event, name, { value });
    }
    window.dispatchEvent(event);
  }

  function press(name) {
    keyEvent("keydown", kKeys[name]);
    keyEvent("keyup", kKeys[name]);
  }

  // A character typed, as the program takes text: without a key press of its own.
  function typeCharacter(character) {
    keyEvent("keypress", { key: character, code: "", keyCode: 0 }, character.codePointAt(0));
  }

  // What the page shows follows the screen and whether touch is in use.
  function show() {
    const showBar = Boolean(program) && touchInUse;
    if (bar.hidden === showBar) {
      bar.hidden = !showBar;
      listeners.layout();
    }
    const shownOn = (button) => (button.dataset.except
      ? !button.dataset.except.split(" ").includes(screen)
      : button.dataset.for.split(" ").includes(screen));
    for (const button of buttons) button.hidden = !shownOn(button);
    nameForm.hidden = screen !== "name";
    pause.textContent = screen === "paused" ? "Resume" : "Pause";
    pageSwitch.textContent = instructionsShown ? "Hall of fame" : "Instructions";
  }

  function look() {
    if (!program || typeof program.takeAskedInput !== "function") return;
    const was = screen;
    const asked = program.takeAskedInput();
    // A program that asked nothing since the last look is busy or waiting: its screen is the same.
    const seen = screenOf(asked);
    screen = seen === "none" ? was : seen;
    // The title's page follows what the title asks, also when a controller switched it, once the
    // looks that may hold frames from before a Space the page saw itself are past.
    if (spaceSeenLooks > 0) {
      --spaceSeenLooks;
    } else if (seen === "title" || seen === "question") {
      instructionsShown = asked[kAskedReplayKey] === 0;
    }
    if (pauseIfPlaying && seen !== "none") {
      pauseIfPlaying = false;
      if (seen === "play") press("KeyP");
    }
    if (screen !== was) {
      if (screen === "name") {
        nameField.value = "";
        typed = "";
      } else if (was === "name" && document.activeElement === nameField) {
        nameField.blur();
      }
    }
    show();
  }

  function setTouchInUse(inUse) {
    if (touchInUse === inUse) return;
    touchInUse = inUse;
    document.documentElement.classList.toggle("touch", inUse);
    show();
  }
  window.addEventListener("pointerdown", (event) => setTouchInUse(event.pointerType === "touch"), true);
  window.addEventListener("pointermove", (event) => {
    if (event.pointerType === "mouse") setTouchInUse(false);
  }, true);

  // Touch on the picture ----------------------------------------------------------------------

  function mouse(type, touch) {
    canvas.dispatchEvent(new MouseEvent(type, { clientX: touch.clientX, clientY: touch.clientY,
      screenX: touch.screenX, screenY: touch.screenY, button: 0, buttons: type === "mouseup" ? 0 : 1,
      bubbles: true, cancelable: true, view: window }));
  }

  // The key of the hall of fame's row under the touch when that row has a replay, or null.
  function rowKey(touch) {
    if (screen !== "title" || instructionsShown) return null;
    const box = canvas.getBoundingClientRect();
    const x = ((touch.clientX - box.left) * 640) / box.width;
    const y = ((touch.clientY - box.top) * 480) / box.height;
    const row = Math.floor((y - kFameRowsTop) / kFameRowHeight);
    if (x < kFameRowsLeft || x >= kFameRowsRight || row < 0 || row >= kFameRows) return null;
    // A row without a replay is no place of its own: the tap goes on as anywhere on the title.
    return window.ZirkulonFolder.rowHasReplay(program, row + 1) ? `Digit${row + 1}` : null;
  }

  function tapped(touch) {
    const row = rowKey(touch);
    if (row) {
      press(row);
    } else if (screen === "name") {
      // Focused within the tap, so the phone opens its keyboard.
      nameField.focus();
    } else if (kTapKeys[screen]) {
      press(kTapKeys[screen]);
    }
  }

  // The page, not the program, takes every touch of the picture: the first finger becomes the
  // mouse, and the browser neither scrolls, zooms nor makes mouse events of its own. A touch the
  // system cancels (a call, a gesture the browser takes) is never let go to the game, which would
  // fire: the cannon stays held until a finger is lifted again.
  function onTouch(event) {
    if (event.target !== canvas || !program) return;
    if (event.cancelable) event.preventDefault();
    event.stopPropagation();
    setTouchInUse(true);
    for (const touch of event.changedTouches) {
      if (event.type === "touchstart") {
        if (finger !== null) continue;
        finger = touch.identifier;
        mouse("mousemove", touch);
        mouse("mousedown", touch);
      } else if (touch.identifier !== finger) {
        continue;
      } else if (event.type === "touchmove") {
        mouse("mousemove", touch);
      } else if (event.type === "touchend") {
        finger = null;
        mouse("mousemove", touch);
        mouse("mouseup", touch);
        tapped(touch);
      } else {
        finger = null;
      }
    }
  }
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
    window.addEventListener(type, onTouch, { capture: true, passive: false });
  }
  // A page that loses the focus while a finger is down lets the program's buttons go, which would
  // fire: that touch counts as cancelled instead.
  window.addEventListener("blur", (event) => {
    if (finger === null) return;
    finger = null;
    event.stopImmediatePropagation();
  });

  // The buttons -------------------------------------------------------------------------------

  for (const button of buttons) {
    // The focus leaves the button, or a keyboard's Space or Return would press it again.
    button.addEventListener("click", () => {
      button.blur();
      press(button.dataset.key);
    });
  }
  // Space switches the title's page, whether from its button or a keyboard.
  window.addEventListener("keydown", (event) => {
    if (event.code === "Space" && !event.repeat && ["title", "question", "name"].includes(screen)) {
      instructionsShown = !instructionsShown;
      spaceSeenLooks = 2;
      show();
    }
  });

  // The name ----------------------------------------------------------------------------------

  // The field's text goes to the game as it changes: a phone's keyboard may send whole composed
  // words and corrections rather than key presses. The game is given Backspaces and the letters
  // (as capitals, at most eight) that make its name the letters of the field; other characters
  // change no name, so they are not sent.
  const nameLetters = (text) => text.replace(/[^A-Za-z]/g, "").toUpperCase().slice(0, kMaxNameLetters);
  nameField.addEventListener("input", (event) => {
    // The field keeps no letters past those the game takes, once no word is being composed.
    if (!event.isComposing) {
      let count = 0;
      const cut = [...nameField.value].findIndex((c) => /[A-Za-z]/.test(c) && ++count > kMaxNameLetters);
      if (cut >= 0) nameField.value = [...nameField.value].slice(0, cut).join("");
    }
    const letters = nameLetters(nameField.value);
    let same = 0;
    while (same < typed.length && typed[same] === letters[same]) ++same;
    for (let i = same; i < typed.length; ++i) press("Backspace");
    for (const letter of letters.slice(same)) typeCharacter(letter);
    typed = letters;
  });
  // The field's own key presses are not the game's: what they type comes as input above.
  for (const type of ["keydown", "keypress", "keyup"]) {
    nameField.addEventListener(type, (event) => {
      event.stopPropagation();
      // Backspace on an empty field changes no text.
      if (type === "keydown" && event.key === "Backspace" && nameField.value === "") press("Backspace");
    });
  }
  // Enter (Done, Go) ends the name as Return does.
  nameForm.addEventListener("submit", (event) => {
    event.preventDefault();
    press("Enter");
    nameField.blur();
    nameField.value = "";
    typed = "";
  });

  // A hidden page ------------------------------------------------------------------------------

  // The game's clock goes on in a hidden page: a game in play pauses as P pauses it, and stays
  // paused when the page comes back. What the program asked since the last look may hold a game's
  // last frames before a pause as well as the pause, so the page passes it over and goes by what
  // the program asks from now on: P is pressed at the next look that sees a game in play.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState !== "hidden" || !program) return;
    if (program.takeAskedInput) program.takeAskedInput();
    pauseIfPlaying = true;
  });

  return {
    start(module) {
      program = module;
      screen = "none";
      finger = null;
      instructionsShown = false;
      spaceSeenLooks = 0;
      pauseIfPlaying = false;
      looking = setInterval(look, kLookEvery);
      show();
    },
    stop() {
      clearInterval(looking);
      program = null;
      screen = "none";
      pauseIfPlaying = false;
      finger = null;
      if (document.activeElement === nameField) nameField.blur();
      show();
    },
    // Whether the keys' bar takes room beside or below the picture.
    shown: () => !bar.hidden,
    // Whether the title shows the hall of fame (and no question or name entry).
    hallOfFameShown: () => screen === "title" && !instructionsShown,
    onLayout(callback) {
      listeners.layout = callback;
    },
  };
})();
