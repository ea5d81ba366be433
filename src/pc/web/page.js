// The page around the viewer: the canvas and its scale, the keys, the
// timers that wake the viewer, downloads, the print dialog and the bell.
// The viewer (WebAssembly, with the web back end) calls in through
// Module.page; everything it decides, it decides itself: this script only
// looks keys up in the table the viewer gave it and keeps them until the
// viewer takes them.
"use strict";
var Module = (function () {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d");
  const keyLine = document.getElementById("keys");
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

  // The largest whole number of device pixels per screen pixel that fits
  // the window, so that every pixel of the screen stays a sharp square.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = keyLine.getBoundingClientRect().height + 16;
    const scale = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / canvas.width,
                                                  (window.innerHeight - room) * ratio / canvas.height)));
    canvas.style.width = canvas.width * scale / ratio + "px";
    canvas.style.height = canvas.height * scale / ratio + "px";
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

  window.addEventListener("keydown", (event) => {
    const words = keyTable.get(event.code);
    const word = words && !ended ? words[modifiers(event)] : 0;
    if (!word) return;  // the browser keeps it
    event.preventDefault();
    // A held key repeats only as fast as the viewer takes it.
    if (event.repeat && typed.length > 0) return;
    typed.push(word);
    wake();
  });
  window.addEventListener("resize", fit);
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
    started(memory, base) {
      hook.memory = memory;
      hook.base = base;
      fit();
      canvas.focus();
    },
    ended(why) {
      ended = true;
      hook.ended = true;
      keyLine.textContent = why ? "This page cannot show its document: " + why
                                : "The document has ended. Reload the page to read it again.";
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
      document.getElementById("printout").textContent = text;
      setTimeout(() => window.print(), 0);
    },
    bell: beep,
  };
  return { page: page, instantiateWasm: instantiateWasm };
})();
