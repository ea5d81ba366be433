// The page around the viewer: the canvas and its scale, the rows as text
// over it, the keys (typed, or touched on the bar and swiped on the screen),
// the timers that wake the viewer, downloads, printing, the bell, and the
// reader's place in the address's fragment (#line=200&col=21, #label=3).
// The viewer (WebAssembly, with the web back end) calls in through
// Module.page; everything it decides, it decides itself: this script only
// looks keys up in the table the viewer gave it and keeps them until the
// viewer takes them.
"use strict";
var Module = (function () {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d");
  const display = document.getElementById("display");
  const rows = document.getElementById("rows");
  const keyLine = document.getElementById("keys");
  const bar = document.getElementById("bar");
  const printout = document.getElementById("printout");
  let printed = "";            // what printing the page prints: the document as the viewer shows it
  let picture = null;          // the viewer's picture, seen where it lies in the module's memory
  const keyTable = new Map();  // code -> the BIOS word for each set of modifiers (0: the browser's)
  const typed = [];            // BIOS words the viewer has not taken yet
  let wakeUp = null, timer = null, ended = false, audio = null;
  // The local time of day, in milliseconds, when performance.now() read 0:
  // where the BIOS tick count starts.
  const timeOfDay = (() => {
    const d = new Date();
    return Math.max(0, ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 +
      d.getMilliseconds() - performance.now());
  })();

  // The screen fits the room the window leaves it, whole and centred: by
  // the largest whole number of device pixels per screen pixel, sharp,
  // when that fills at least three quarters of the room, else smoothly by
  // as much as fits.
  const rowElements = [];
  for (let r = 0; r < 25; ++r) {
    const row = document.createElement("div");
    if (r === 24) {
      row.setAttribute("aria-live", "polite");
      row.setAttribute("aria-label", "Status");
    }
    rowElements.push(rows.appendChild(row));
  }
  const measure = document.createElement("canvas").getContext("2d");
  measure.font = "100px monospace";
  const glyphWidth = measure.measureText("0").width / 100;  // of the monospace face, per pixel of its size
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    let room = 16;
    for (const below of [bar, keyLine, document.getElementById("ended")])
      if (!below.hidden) room += below.getBoundingClientRect().height + 8;
    // The window's own size, which a screen too wide for it does not widen
    // as it widens a phone's innerWidth.
    const width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
    const fits = Math.max(0.01, Math.min(width * ratio / canvas.width, (height - room) * ratio / canvas.height));
    const whole = Math.floor(fits);
    const scale = whole >= 1 && whole >= 0.75 * fits ? whole : fits;
    canvas.style.imageRendering = scale === whole ? "pixelated" : "auto";
    const shownWidth = canvas.width * scale / ratio, shownHeight = canvas.height * scale / ratio;
    for (const e of [display, canvas]) {
      e.style.width = shownWidth + "px";
      e.style.height = shownHeight + "px";
    }
    const cellWidth = shownWidth / 80, cellHeight = shownHeight / 25;
    const size = Math.min(cellHeight, cellWidth / glyphWidth);
    rows.style.fontSize = size + "px";
    rows.style.lineHeight = cellHeight + "px";
    rows.style.letterSpacing = Math.max(0, cellWidth - glyphWidth * size) + "px";
  }

  function wake() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    const w = wakeUp;
    wakeUp = null;
    if (w) w();
  }

  function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
      (event.getModifierState("CapsLock") ? 8 : 0) | (event.getModifierState("NumLock") ? 16 : 0);
  }

  // Keys of a phone's keyboard may come without a code.
  const codeOfKey = { Enter: "Enter", Backspace: "Backspace", Escape: "Escape" };
  window.addEventListener("keydown", (event) => {
    const words = keyTable.get(event.code || codeOfKey[event.key]);
    const word = words && !ended ? words[modifiers(event)] : 0;
    if (!word) return;  // the browser keeps it
    event.preventDefault();
    // A held key repeats only as fast as the viewer takes it.
    if (event.repeat && typed.length > 0) return;
    typed.push(word);
    wake();
  });
  window.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);
  window.addEventListener("afterprint", () => { printout.textContent = printed; });

  function type(word) {
    if (!word || ended) return;
    typed.push(word);
    wake();
  }
  function press(code) {
    const words = keyTable.get(code);
    if (words) type(words[0]);
  }

  // A character typed into the bar's field (a phone's keyboard) as the key
  // of a US keyboard that types it.
  const shiftedDigits = ")!@#$%^&*(";
  const punctuation = { "-": "Minus", "=": "Equal", "[": "BracketLeft", "]": "BracketRight", "\\": "Backslash",
                        ";": "Semicolon", "'": "Quote", "`": "Backquote", ",": "Comma", ".": "Period", "/": "Slash",
                        " ": "Space" };
  const shiftedPunctuation = { "_": "Minus", "+": "Equal", "{": "BracketLeft", "}": "BracketRight",
                               "|": "Backslash", ":": "Semicolon", "\"": "Quote", "~": "Backquote",
                               "<": "Comma", ">": "Period", "?": "Slash" };
  function typeCharacter(c) {
    let code = null, shift = 0;
    if (c >= "a" && c <= "z") code = "Key" + c.toUpperCase();
    else if (c >= "A" && c <= "Z") [code, shift] = ["Key" + c, 1];
    else if (c >= "0" && c <= "9") code = "Digit" + c;
    else if (shiftedDigits.includes(c)) [code, shift] = ["Digit" + shiftedDigits.indexOf(c), 1];
    else if (punctuation[c]) code = punctuation[c];
    else if (shiftedPunctuation[c]) [code, shift] = [shiftedPunctuation[c], 1];
    const words = code && keyTable.get(code);
    if (words) type(words[shift]);
  }

  // The bar of keys for touch: the moves, the prompts (which bring up the
  // phone's keyboard in the field at the end), the labels in use and Esc.
  const field = document.createElement("input");
  field.id = "typing";
  field.setAttribute("aria-label", "Type into a prompt");
  field.autocapitalize = "off";
  field.autocomplete = "off";
  field.addEventListener("input", () => {
    for (const c of field.value) typeCharacter(c);
    field.value = "";
  });
  function barKey(label, code, prompts) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = label;
    button.dataset.code = code;
    button.addEventListener("click", () => {
      press(code);
      if (prompts) field.focus();
    });
    bar.appendChild(button);
  }
  function makeBar(labels) {
    for (const [label, code] of [["PgUp", "PageUp"], ["PgDn", "PageDown"], ["Home", "Home"], ["End", "End"]])
      barKey(label, code, false);
    for (const [label, code] of [["F", "KeyF"], ["C", "KeyC"], ["N", "KeyN"], ["T", "KeyT"]])
      barKey(label, code, label !== "C");
    for (const label of labels) barKey("F" + (label === "0" ? 10 : label), "F" + (label === "0" ? 10 : label), false);
    barKey("Esc", "Escape", false);
    bar.appendChild(field);
  }
  function showBar() {
    if (!bar.hidden || ended) return;
    bar.hidden = false;
    fit();
  }

  // Swipes on the screen: a line for each row the finger travels, a page
  // for half the screen or more; sideways, a shift.
  let touchStart = null;
  display.addEventListener("touchstart", (event) => {
    showBar();
    touchStart = event.touches.length === 1 ? { x: event.touches[0].clientX, y: event.touches[0].clientY } : null;
  }, { passive: true });
  display.addEventListener("touchmove", (event) => { if (touchStart) event.preventDefault(); }, { passive: false });
  display.addEventListener("touchend", (event) => {
    if (!touchStart || event.changedTouches.length !== 1) return;
    const end = event.changedTouches[0], box = display.getBoundingClientRect();
    const up = touchStart.y - end.clientY, left = touchStart.x - end.clientX;
    touchStart = null;
    const row = box.height / 25;
    if (Math.abs(up) >= Math.abs(left)) {
      if (Math.abs(up) >= box.height / 2) press(up > 0 ? "PageDown" : "PageUp");
      else for (let n = Math.round(Math.abs(up) / row); n > 0; --n) press(up > 0 ? "ArrowDown" : "ArrowUp");
    } else if (Math.abs(left) >= box.width / 20) {
      press(left > 0 ? "ArrowRight" : "ArrowLeft");
    }
  });
  if (window.matchMedia && window.matchMedia("(any-pointer: coarse)").matches) bar.hidden = false;

  // The place the address asks for, typed as a reader would: F1 to F10 for
  // a label, N and the number for a line, a shift to the right for each 20
  // columns.
  function goToFragment() {
    const fragment = location.hash;
    const label = /label=([0-9])/.exec(fragment), line = /line=([0-9]{1,4})\b/.exec(fragment);
    const column = /col=([0-9]{1,4})\b/.exec(fragment);
    if (label) press("F" + (label[1] === "0" ? 10 : label[1]));
    else if (line && +line[1] > 1) {
      press("KeyN");
      for (const digit of String(+line[1])) press("Digit" + digit);
      press("Enter");
    }
    for (let n = column ? Math.round((+column[1] - 1) / 20) : 0; n > 0; --n) press("ArrowRight");
  }
  document.getElementById("again").addEventListener("click", () => location.reload());
  window.addEventListener("error", (event) => { keyLine.textContent = "The viewer stopped: " + event.message; });

  function save(name, bytes) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function beep() {
    try {
      audio = audio || new AudioContext();
      const tone = audio.createOscillator(), volume = audio.createGain();
      tone.frequency.value = 800;
      volume.gain.value = 0.1;
      tone.connect(volume).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.15);
    } catch (e) { /* a page without sound */ }
  }

  // What a test may read: the machine's memory as the viewer left it when
  // it last waited, and what went to the print dialog and to downloads.
  const hook = { memory: null, base: 0, waiting: false, ended: false, printed: [], downloads: [] };
  hook.video = () => Array.from(hook.memory.subarray(hook.base + 0xB8000, hook.base + 0xB8000 + 4000));
  hook.cursor = () => ({ row: hook.memory[hook.base + 0x451], column: hook.memory[hook.base + 0x450] });
  // Asleep until a key, with every key typed taken: the BIOS keyboard buffer empty.
  hook.idle = () => hook.waiting && typed.length === 0 &&
    hook.memory[hook.base + 0x41A] === hook.memory[hook.base + 0x41C];
  window.folivexPage = hook;

  // The bytes of a base64 element of the page.
  function bytesOf(id) {
    const text = atob(document.getElementById(id).textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // The viewer's module is carried compressed; the browser unpacks it.
  function instantiateWasm(imports, done) {
    if (typeof DecompressionStream === "undefined") {
      keyLine.textContent = "This browser is too old for this page: it cannot unpack the viewer.";
      return {};
    }
    const unpacked = new Blob([bytesOf("viewer-module")]).stream().pipeThrough(new DecompressionStream("gzip"));
    new Response(unpacked).arrayBuffer()
      .then((module) => WebAssembly.instantiate(module, imports))
      .then((made) => done(made.instance, made.module))
      .catch((error) => { keyLine.textContent = "The viewer could not start: " + error; });
    return {};
  }

  const page = {
    documentBytes() { return bytesOf("document"); },
    timeOfDayAtStart() { return timeOfDay; },
    addKey(code, words) { keyTable.set(code, words); },
    started(memory, base, text, labels) {
      hook.memory = memory;
      hook.base = base;
      printout.textContent = printed = text;
      makeBar(labels);
      fit();
      rows.focus();
      goToFragment();
    },
    ended(why) {
      ended = true;
      hook.ended = true;
      if (why) {
        keyLine.textContent = "This page cannot show its document: " + why;
        return;
      }
      keyLine.hidden = bar.hidden = true;
      document.getElementById("ended").hidden = false;
      fit();
      document.getElementById("again").focus();
    },
    text(screenRows) {
      screenRows.split("\n", 25).forEach((row, r) => {
        if (rowElements[r].textContent !== row) rowElements[r].textContent = row;
      });
    },
    // The top of the document needs no fragment.
    place(line, column) {
      const fragment = line === 1 && column === 1 ? "" : "#line=" + line + (column > 1 ? "&col=" + column : "");
      if (location.hash !== fragment) history.replaceState(null, "", fragment || location.pathname + location.search);
    },
    wait(until, forKey, resume) {
      if (typed.length > 0) return resume();
      wakeUp = () => { hook.waiting = false; resume(); };
      hook.waiting = forKey;
      // A timer may fire a little early; a millisecond more keeps it from
      // waking the viewer before its moment.
      if (until >= 0) timer = setTimeout(wake, Math.max(0, Math.ceil(until - performance.now()) + 1));
    },
    takeKeys(heap, at, room) {
      const n = Math.min(room, typed.length);
      for (let i = 0; i < n; ++i) heap[at + i] = typed.shift();
      return n;
    },
    show(heap, rgba, x, y, width, height) {
      if (!picture || picture.data.byteOffset !== rgba) {
        const pixels = new Uint8ClampedArray(heap.buffer, rgba, canvas.width * canvas.height * 4);
        picture = new ImageData(pixels, canvas.width, canvas.height);
      }
      context.putImageData(picture, 0, 0, x, y, width, height);
    },
    cursor(row, column, colour) {
      const mark = document.getElementById("cursor");
      if (row < 0) {
        mark.style.display = "none";
        return;
      }
      mark.style.left = column * 9 / 7.2 + "%";
      mark.style.top = (row * 16 + 14) / 4 + "%";
      mark.style.background = "#" + colour.toString(16).padStart(6, "0");
      mark.style.display = "block";
    },
    download(name, bytes) {
      hook.downloads.push(name);
      save(name, bytes);
    },
    print(text) {
      hook.printed.push(text);
      printout.textContent = text;
      setTimeout(() => window.print(), 0);
    },
    bell: beep,
  };
  return { page: page, instantiateWasm: instantiateWasm };
})();
