// The page around the program: the screen drawn as a grid of cells, keyboard events and the
// page's buttons handed to the program as keys, the chart of each pass, the printer panel, the end
// of a run and the next one, and window.talmeron for tests and scripts.
(function () {
  'use strict';

  // The screen's size, as the program's first screen gives it.
  var W = 80;
  var H = 25;
  var modifier = { shift: 1, alt: 2, ctrl: 4 };
  var action = { press: 0, repeat: 1, release: 2 };

  var screenElement = document.getElementById('screen');
  var typing = document.getElementById('typing');
  var statusElement = document.getElementById('status');
  var statusText = document.getElementById('status-text');
  var printerElement = document.getElementById('printer');
  var chartElement = document.getElementById('chart');
  var saidElement = document.getElementById('said');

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
  var composing = null; // what an input method is composing, null while it composes nothing

  // One text a row: plain characters as text, the other glyphs each in a cell of its own width,
  // so that the columns stay in line whatever font draws them. Few elements keep the first layout
  // quick.
  function buildGrid() {
    rowElements.forEach(function (row) { row.remove(); });
    rowElements = [];
    shown = new Uint8Array(W * H).fill(32);
    said = new Array(H).fill('');
    saidRows = new Array(H).fill('');
    var rows = document.createDocumentFragment();
    for (var r = 0; r < H; ++r) {
      var row = document.createElement('div');
      row.className = 'row';
      row.id = 'row-' + (r + 1);
      row.textContent = ' '.repeat(W);
      rows.appendChild(row);
      rowElements.push(row);
    }
    screenElement.appendChild(rows);
    cursorElement.id = 'cursor';
    cursorElement.className = 'hidden';
    cursorElement.setAttribute('aria-hidden', 'true');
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

  function placeCursor(previousRow) {
    var column = Math.min(cursorState.column, W);
    cursorElement.className = cursorState.shape;
    // The row of a waiting entry is the current one; the typing field tells it as well.
    rowElements[previousRow - 1].removeAttribute('aria-current');
    if (cursorState.shape !== 'hidden') {
      rowElements[cursorState.row - 1].setAttribute('aria-current', 'true');
      typing.setAttribute('aria-describedby', 'row-' + cursorState.row + ' keys-help');
    } else {
      typing.setAttribute('aria-describedby', 'keys-help');
    }
    // The screen's padding is half an em; each row is var(--row-height) high.
    cursorElement.style.left = 'calc(0.5em + ' + (column - 1) + 'ch)';
    cursorElement.style.top = 'calc(0.5em + ' + (cursorState.row - 1) + ' * var(--row-height))';
    // Restart the blink so that the cursor is seen where it has just moved.
    cursorElement.style.animation = 'none';
    void cursorElement.offsetWidth;
    cursorElement.style.animation = '';
  }

  // A flush point of the program: the grid is brought up to date cell by cell. shape: "hidden",
  // "underline" or "half".
  function present(cells, width, height, row, column, shape) {
    if (width !== W || height !== H) {
      W = width;
      H = height;
      buildGrid();
    }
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
    unsaid = true;
    var previous = cursorState;
    cursorState = { row: row, column: column, shape: shape };
    if (cursorState.shape !== 'hidden' &&
        (previous.shape === 'hidden' || row !== entryStart.row)) {
      entryStart = { row: row, column: column };
    }
    if (row !== previous.row || column !== previous.column ||
        cursorState.shape !== previous.shape) {
      placeCursor(previous.row);
    }
  }

  // What a screen reader is told: each row once it has been written, only what is new in it;
  // of the row where an entry waits only its prompt, as the keys typed into it are the
  // reader's own to echo. Told whenever the program waits, so not on every cell.
  var said = new Array(H).fill('');
  var saidRows = new Array(H).fill('');
  var entryStart = { row: 0, column: 0 };
  var unsaid = false; // whether the screen has been presented since it was last told
  function say(text) {
    var line = document.createElement('p');
    line.textContent = text.trim();
    saidElement.appendChild(line);
    while (saidElement.childElementCount > 50) {
      saidElement.firstElementChild.remove();
    }
  }
  function sayWhatIsNew() {
    if (!unsaid) {
      return;
    }
    unsaid = false;
    var rows = screenText().map(function (text) { return text.trimEnd(); });
    // Text that scrolled up has been said already.
    for (var lines = 1; lines < 4; ++lines) {
      var scrolled = rows.slice(0, H - 1 - lines).every(function (text, r) {
        return text === saidRows[r + lines];
      });
      if (scrolled && rows[0] !== '' && rows[0] !== saidRows[0]) {
        said = said.slice(lines).concat(new Array(lines).fill(''));
        break;
      }
    }
    saidRows = rows;
    for (var r = 0; r < H; ++r) {
      var text = rows[r];
      if (cursorState.shape !== 'hidden' && r === entryStart.row - 1) {
        text = text.slice(0, entryStart.column - 1).trimEnd();
      }
      if (text === said[r]) {
        continue;
      }
      var fresh = said[r] !== '' && text.startsWith(said[r]) ? text.slice(said[r].length).trim()
                                                            : text;
      said[r] = text;
      if (fresh !== '') {
        say(fresh);
      }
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
    say('Beep');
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
    focusTyping();
  }

  // Beside the screen, which itself shows neither: the pause and printer echo.
  function indicators(paused, echoing) {
    document.getElementById('paused').hidden = !paused;
    document.getElementById('echoing').hidden = !echoing;
  }

  var wakeUp = null;
  var wakeTimer = 0;
  // The program waits for a key: a promise that the next key or request, or the limit, keeps.
  function sleep(limit) {
    sayWhatIsNew();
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

  // The letter of a key with Ctrl or Alt: the layout's own, or the key's place where the
  // layout's letter is not a Latin one.
  function letterOf(event) {
    if (/^[a-z]$/i.test(event.key)) {
      return event.key.toLowerCase();
    }
    var place = /^Key([A-Z])$/.exec(event.code);
    return place ? place[1].toLowerCase() : '';
  }

  // The browser's shortcuts that the program gives no meaning or only a beep: zoom, reload,
  // the address bar, back and forward.
  function browserShortcut(event) {
    var modifiers = modifiersOf(event);
    if (modifiers === modifier.ctrl || modifiers === (modifier.ctrl | modifier.shift)) {
      if (['=', '+', '-', '0'].indexOf(event.key) >= 0 || event.code === 'NumpadAdd' ||
          event.code === 'NumpadSubtract') {
        return true;
      }
    }
    if (modifiers === modifier.ctrl && letterOf(event) === 'l') {
      return true;
    }
    if (modifiers === modifier.alt &&
        (letterOf(event) === 'd' || event.code === 'ArrowLeft' || event.code === 'ArrowRight')) {
      return true;
    }
    return event.code === 'F5';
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
    var ctrlOnly = event.ctrlKey && !event.altKey;
    // With text of the screen selected, Ctrl+C copies it.
    if (ctrlOnly && letterOf(event) === 'c' && !window.getSelection().isCollapsed) {
      return true;
    }
    // Ctrl+V pastes; F11 and F12 are the browser's full screen and its tools.
    return (ctrlOnly && letterOf(event) === 'v') || event.code === 'F11' || event.code === 'F12' ||
           browserShortcut(event);
  }

  // F6 (which does nothing in an entry) leaves the screen for the page's controls, as it moves
  // between the parts of a browser's window; Tab stays the program's key.
  function leavesTheScreen(event) {
    return event.code === 'F6' && modifiersOf(event) === 0;
  }

  function onKeyDown(event) {
    if (leftAlone(event)) {
      return;
    }
    if (runState !== 'running') {
      // After the end, Tab leaves the screen as anywhere else, and Enter runs the program again.
      if ((event.code === 'Enter' || event.code === 'NumpadEnter') && modifiersOf(event) === 0) {
        event.preventDefault();
        runAgain();
      }
      return;
    }
    event.preventDefault();
    if (leavesTheScreen(event)) {
      document.querySelector('#buttons button').focus();
      return;
    }
    sendKey(event.code, event.key, modifiersOf(event), event.repeat ? action.repeat : action.press);
  }

  function onKeyUp(event) {
    if (leftAlone(event) || runState !== 'running') {
      return;
    }
    event.preventDefault();
    if (!leavesTheScreen(event)) {
      sendKey(event.code, event.key, modifiersOf(event), action.release);
    }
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

  // A page button's key comes after what an input method was still composing, which is
  // typed first, as keys. The composition is then ended (the field loses the focus for a moment),
  // and its end brings nothing more.
  function commitComposition() {
    if (!composing) {
      return;
    }
    var text = composing;
    composing = null;
    paste(text);
    typing.blur();
    typing.value = '';
    focusTyping();
  }

  function pressAndRelease(code, key, modifiers) {
    sendKey(code, key, modifiers, action.press);
    sendKey(code, key, modifiers, action.release);
  }

  function focusTyping() {
    typing.focus({ preventScroll: true });
  }

  function startUpText(text) {
    document.getElementById('start-up-text').textContent = text;
    document.getElementById('start-up').hidden = text === '';
  }

  // A new pass is being entered: the last one's chart no longer stands beside the screen.
  function entriesStarted() {
    chartText = null;
    chartElement.replaceChildren();
  }

  // The chart of the pass just reported, from its record, or null for a pass without one.
  // A fault here must never reach the program, which is in the middle of its pass.
  function drawChart(chart) {
    chartText = null;
    try {
      chartElement.innerHTML = chart === null ? talmeronChart.noChartSvg()
                                              : talmeronChart.chartSvg(chart);
      chartText = JSON.stringify(chart);
    } catch (error) {
      chartElement.replaceChildren();
      console.error('The chart of the pass could not be drawn: ' + error);
    }
  }

  // The records of page_records.hpp, one a call.
  function passStarted(json) {
    var pass = JSON.parse(json);
    window.dispatchEvent(new CustomEvent('talmeron:pass', {
      detail: { lat: pass.lat, dec: pass.dec, latSign: pass.latSign, decSign: pass.decSign }
    }));
  }

  function reportWritten(json) {
    var report = JSON.parse(json);
    drawChart(report.chart);
    window.dispatchEvent(new CustomEvent('talmeron:report', {
      detail: { lat: report.lat, dec: report.dec, latSign: report.latSign,
                decSign: report.decSign, result: report.result }
    }));
  }

  function ended(message) {
    runState = 'ended';
    started = false;
    statusText.textContent = message;
    statusElement.hidden = false;
    indicators(false, false);
    sayWhatIsNew();
    say(message);
  }

  function run() {
    said.fill('');
    saidRows.fill('');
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
    indicators: indicators,
    sleep: sleep,
    wake: wake,
    startUpText: startUpText,
    entriesStarted: entriesStarted,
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
    // What the chart shows: its record of page_records.hpp.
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
  typing.addEventListener('compositionstart', function () { composing = ''; });
  typing.addEventListener('compositionupdate', function (event) {
    if (composing !== null) {
      composing = event.data;
    }
  });
  typing.addEventListener('compositionend', function (event) {
    if (composing !== null) {
      paste(event.data);
      typing.value = '';
    }
    composing = null;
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
      commitComposition();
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
