// The page around the program: the screen drawn as a grid of cells, keyboard events and the
// page's buttons handed to the program as keys, the chart of each pass, the printer panel, the end
// of a run and the next one, and window.talmeron for tests and scripts.
(function () {
  'use strict';

  var W = 80;
  var H = 25;
  var shapes = ['hidden', 'underline', 'half'];
  var modifier = { shift: 1, alt: 2, ctrl: 4 };
  var action = { press: 0, repeat: 1, release: 2 };

  var screenElement = document.getElementById('screen');
  var typing = document.getElementById('typing');
  var statusElement = document.getElementById('status');
  var statusText = document.getElementById('status-text');
  var printerElement = document.getElementById('printer');
  var chartElement = document.getElementById('chart');

  var glyphs = [];
  var shown = new Uint8Array(W * H).fill(32); // what the grid shows, one code a cell
  var rowElements = [];
  var rowTexts = null; // screenText() of the last screen, made when asked
  var cursorState = { row: 1, column: 1, shape: 'hidden' };
  var cursorElement = document.createElement('div');
  var runState = 'running';
  var started = false;
  var printed = '';
  var bells = 0;
  var chartText = null; // the JSON of the chart drawn, null while none is
  var audio = null;

  // One text a row: plain characters as text, the other glyphs each in a cell of its own width,
  // so that the columns stay in line whatever font draws them. Few elements keep the first layout
  // quick.
  function buildGrid() {
    var rows = document.createDocumentFragment();
    for (var r = 0; r < H; ++r) {
      var row = document.createElement('div');
      row.className = 'row';
      row.textContent = ' '.repeat(W);
      rows.appendChild(row);
      rowElements.push(row);
    }
    screenElement.appendChild(rows);
    cursorElement.id = 'cursor';
    cursorElement.className = 'hidden';
    screenElement.appendChild(cursorElement);
  }

  function drawRow(r) {
    var parts = [];
    var text = '';
    for (var c = 0; c < W; ++c) {
      var code = shown[r * W + c];
      if (code === 0 || (code >= 32 && code < 127)) {
        text += code === 0 ? ' ' : String.fromCharCode(code);
      } else {
        if (text) {
          parts.push(text);
          text = '';
        }
        var cell = document.createElement('span');
        cell.textContent = glyph(code);
        parts.push(cell);
      }
    }
    if (text) {
      parts.push(text);
    }
    rowElements[r].replaceChildren.apply(rowElements[r], parts);
  }

  function glyph(code) {
    return glyphs.length ? glyphs[code] : String.fromCharCode(code);
  }

  function placeCursor() {
    var column = Math.min(cursorState.column, W);
    cursorElement.className = cursorState.shape;
    // The screen's padding is half an em; each row is var(--row-height) high.
    cursorElement.style.left = 'calc(0.5em + ' + (column - 1) + 'ch)';
    cursorElement.style.top = 'calc(0.5em + ' + (cursorState.row - 1) + ' * var(--row-height))';
    // Restart the blink so that the cursor is seen where it has just moved.
    cursorElement.style.animation = 'none';
    void cursorElement.offsetWidth;
    cursorElement.style.animation = '';
  }

  // A flush point of the program: the grid is brought up to date cell by cell.
  function present(cells, width, height, row, column, shape) {
    var codes = HEAPU8.subarray(cells, cells + width * height);
    for (var r = 0; r < H; ++r) {
      var changed = false;
      for (var i = r * W; i < (r + 1) * W; ++i) {
        if (codes[i] !== shown[i]) {
          shown[i] = codes[i];
          changed = true;
        }
      }
      if (changed) {
        drawRow(r);
      }
    }
    rowTexts = null;
    var moved = row !== cursorState.row || column !== cursorState.column ||
                shapes[shape] !== cursorState.shape;
    cursorState = { row: row, column: column, shape: shapes[shape] };
    if (moved) {
      placeCursor();
    }
  }

  function screenText() {
    if (!rowTexts) {
      rowTexts = [];
      for (var r = 0; r < H; ++r) {
        var text = '';
        for (var c = 0; c < W; ++c) {
          text += glyph(shown[r * W + c]);
        }
        rowTexts.push(text);
      }
    }
    return rowTexts.slice();
  }

  function beep() {
    ++bells;
    screenElement.classList.add('flash');
    setTimeout(function () { screenElement.classList.remove('flash'); }, 120);
    try {
      audio = audio || new AudioContext();
      var tone = audio.createOscillator();
      var volume = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      volume.gain.value = 0.04;
      tone.connect(volume).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.12);
    } catch (e) {
      // No sound on this device: the flash is the bell.
    }
  }

  // Printer echo: code page 437 bytes; line ends stay the printer's CR LF.
  function print(bytes, length) {
    var text = '';
    for (var i = 0; i < length; ++i) {
      var code = HEAPU8[bytes + i];
      text += code < 32 ? String.fromCharCode(code) : glyph(code);
    }
    printed += text;
    printerElement.textContent = printed;
    printerElement.scrollTop = printerElement.scrollHeight;
  }

  function savePrinter() {
    var link = document.createElement('a');
    link.href = 'data:text/plain;charset=utf-8,' + encodeURIComponent(printed);
    link.download = 'talmeron-printer.txt';
    document.body.appendChild(link);
    link.click();
    link.remove();
  }

  var wakeUp = null;
  var wakeTimer = 0;
  // The program waits for a key: a promise that the next key or request, or the limit, keeps.
  function sleep(limit) {
    return new Promise(function (resolve) {
      wakeUp = resolve;
      wakeTimer = setTimeout(wake, limit);
    });
  }
  function wake() {
    if (wakeUp) {
      clearTimeout(wakeTimer);
      var resolve = wakeUp;
      wakeUp = null;
      resolve();
    }
  }

  // Strings into the program's memory for the length of one call.
  function withText(texts, call) {
    var pointers = texts.map(function (text) {
      var size = lengthBytesUTF8(text) + 1;
      var pointer = _malloc(size);
      stringToUTF8(text, pointer, size);
      return pointer;
    });
    try {
      call.apply(null, pointers);
    } finally {
      pointers.forEach(function (pointer) { _free(pointer); });
    }
  }

  function sendKey(code, key, modifiers, keyAction) {
    if (runState !== 'running' || !started) {
      return;
    }
    withText([code, key], function (codePointer, keyPointer) {
      _talmeron_key(codePointer, keyPointer, modifiers, keyAction);
    });
  }

  function paste(text) {
    if (runState !== 'running' || !started || !text) {
      return;
    }
    withText([text], function (pointer) { _talmeron_paste(pointer); });
  }

  function modifiersOf(event) {
    // AltGr types a character of its own; some systems report it as Ctrl and Alt held.
    var altGraph = event.getModifierState && event.getModifierState('AltGraph');
    return (event.shiftKey ? modifier.shift : 0) |
           (event.altKey && !altGraph ? modifier.alt : 0) |
           (event.ctrlKey && !altGraph ? modifier.ctrl : 0);
  }

  // Keys the page leaves to the browser and the system: their own shortcuts, the page's own
  // controls, and text on its way from an input method.
  function leftAlone(event) {
    var target = event.target;
    if (target && target !== typing && target !== document.body &&
        (target.tagName === 'BUTTON' || target.tagName === 'A' || target.tagName === 'INPUT')) {
      return true;
    }
    if (event.metaKey || event.isComposing || event.keyCode === 229) {
      return true;
    }
    // With text of the screen selected, Ctrl+C copies it.
    if (event.ctrlKey && event.code === 'KeyC' && !window.getSelection().isCollapsed) {
      return true;
    }
    // Ctrl+V pastes; F11 and F12 are the browser's full screen and its tools.
    return (event.ctrlKey && !event.altKey && event.code === 'KeyV') ||
           event.code === 'F11' || event.code === 'F12';
  }

  function onKeyDown(event) {
    if (leftAlone(event)) {
      return;
    }
    event.preventDefault();
    sendKey(event.code, event.key, modifiersOf(event), event.repeat ? action.repeat : action.press);
  }

  function onKeyUp(event) {
    if (leftAlone(event)) {
      return;
    }
    event.preventDefault();
    sendKey(event.code, event.key, modifiersOf(event), action.release);
  }

  // A phone's on-screen keyboard types into the text field without telling which key it was;
  // what an input method composes comes whole at the end of its composition.
  function onInput(event) {
    var type = event.inputType || '';
    if (event.isComposing || type === 'insertCompositionText') {
      return;
    }
    if (type === 'insertLineBreak' || type === 'insertParagraph') {
      pressAndRelease('Enter', 'Enter', 0);
    } else if (type === 'deleteContentBackward') {
      pressAndRelease('Backspace', 'Backspace', 0);
    } else if (type === 'deleteContentForward') {
      pressAndRelease('Delete', 'Delete', 0);
    } else if (event.data) {
      paste(event.data);
    }
    typing.value = '';
  }

  function pressAndRelease(code, key, modifiers) {
    sendKey(code, key, modifiers, action.press);
    sendKey(code, key, modifiers, action.release);
  }

  function focusTyping() {
    typing.focus({ preventScroll: true });
  }

  function startUpText(text, length) {
    var shownText = UTF8ToString(text, length);
    document.getElementById('start-up-text').textContent = shownText;
    document.getElementById('start-up').hidden = shownText === '';
  }

  // A new pass is being entered: the last one's chart no longer stands beside the screen.
  function entriesStarted() {
    chartText = null;
    chartElement.replaceChildren();
  }

  // The chart of the pass just reported, from its record (JSON), or null for a pass without one.
  // A fault here must never reach the program, which is in the middle of its pass.
  function chartDrawn(json) {
    chartText = null;
    try {
      chartElement.innerHTML = json === null ? talmeronChart.noChartSvg()
                                             : talmeronChart.chartSvg(JSON.parse(json));
      chartText = json;
    } catch (error) {
      chartElement.replaceChildren();
      console.error('The chart of the pass could not be drawn: ' + error);
    }
  }

  function passStarted(lat, dec, latSign, decSign) {
    window.dispatchEvent(new CustomEvent('talmeron:pass', {
      detail: { lat: lat, dec: dec, latSign: latSign, decSign: decSign }
    }));
  }

  function reportWritten(lat, dec, latSign, decSign, contrary, latBelowDec, alt, t, z, znFirst,
                         znSecond) {
    window.dispatchEvent(new CustomEvent('talmeron:report', {
      detail: {
        lat: lat, dec: dec, latSign: latSign, decSign: decSign,
        result: { contrary: !!contrary, latBelowDec: !!latBelowDec, alt: alt, t: t, z: z,
                  znFirst: znFirst, znSecond: znSecond }
      }
    }));
  }

  function ended(message) {
    runState = 'ended';
    started = false;
    statusText.textContent = message;
    statusElement.hidden = false;
  }

  function run() {
    runState = 'running';
    started = true;
    statusElement.hidden = true;
    var no87 = new URLSearchParams(location.search).get('NO87');
    Promise.resolve(ccall('talmeron_run', null, ['string'], [no87], { async: true })).then(
      function () { ended('The program has ended.'); },
      function (error) { ended('The program stopped unexpectedly: ' + error); });
    focusTyping();
  }

  function runAgain() {
    if (runState === 'ended') {
      run();
    }
  }

  Module.talmeronPage = {
    present: present,
    beep: beep,
    print: print,
    sleep: sleep,
    wake: wake,
    startUpText: startUpText,
    entriesStarted: entriesStarted,
    chartDrawn: chartDrawn,
    passStarted: passStarted,
    reportWritten: reportWritten
  };

  window.talmeron = {
    screenText: screenText,
    cursor: function () {
      return { row: cursorState.row, column: cursorState.column, shape: cursorState.shape };
    },
    state: function () { return runState; },
    printer: function () { return printed; },
    // What the chart shows: {lat, dec, path: [[zn, alt], ...], marks: [{kind, zn, alt}, ...]}.
    chart: function () { return chartText === null ? null : JSON.parse(chartText); },
    bells: function () { return bells; }
  };

  buildGrid();
  document.addEventListener('keydown', onKeyDown);
  document.addEventListener('keyup', onKeyUp);
  document.addEventListener('paste', function (event) {
    event.preventDefault();
    paste(event.clipboardData ? event.clipboardData.getData('text/plain') : '');
  });
  typing.addEventListener('input', onInput);
  typing.addEventListener('compositionend', function (event) {
    paste(event.data);
    typing.value = '';
  });
  screenElement.addEventListener('click', function () {
    if (window.getSelection().isCollapsed) {
      focusTyping();
    }
  });
  // The chart is to look at: a click on it leaves the keys (and a phone's keyboard) with the screen.
  chartElement.addEventListener('mousedown', function (event) { event.preventDefault(); });
  document.querySelectorAll('#buttons button').forEach(function (button) {
    // The page's own key buttons keep the focus (and a phone's keyboard) where it is.
    button.addEventListener('pointerdown', function (event) { event.preventDefault(); });
    button.addEventListener('click', function () {
      pressAndRelease(button.dataset.code, button.dataset.key, Number(button.dataset.modifiers));
      focusTyping();
    });
  });
  document.getElementById('run-again').addEventListener('click', runAgain);
  document.getElementById('save-printer').addEventListener('click', savePrinter);

  function begin() {
    for (var code = 0; code < 256; ++code) {
      glyphs.push(String.fromCodePoint(_talmeron_glyph(code)));
    }
    run();
  }
  if (runtimeInitialized) {
    begin();
  } else {
    Module.onRuntimeInitialized = begin;
  }
})();
