// The almanac beside the chart: a body's GHA and Dec at a moment, its declination typed into the
// program's entries as keys, the UTC time of each mark of the chart with the day's events, and a
// compass check. Every number comes from talmeron-nav's own commands, run in the page
// (talmeron_nav), so the page and the terminal tool cannot differ; window.talmeron.almanac,
// events and compass give their --json records.
(function () {
  'use strict';

  // Degrees: a pass's declination is the body's when the two differ by no more than 0.1'.
  var sameDeclination = 0.1 / 60 + 1e-9;
  var modifierShift = 1;
  var press = 0;
  var release = 2;

  // The almanac's own WebAssembly, once it is compiled; the program's is Module.
  var almanac = null;

  // A text in a module's memory for the length of a call.
  function withText(module, text, call) {
    var size = module.lengthBytesUTF8(text) + 1;
    var pointer = module._malloc(size);
    try {
      module.stringToUTF8(text, pointer, size);
      return call(pointer);
    } finally {
      module._free(pointer);
    }
  }

  // One command line of talmeron-nav: its standard output, or an Error with its message.
  function nav(args) {
    args.forEach(function (arg) {
      if (typeof arg !== 'string' || arg.indexOf('\n') >= 0) {
        throw new TypeError('not a value for talmeron-nav: ' + JSON.stringify(arg));
      }
    });
    if (almanac === null) {
      throw new Error('The almanac is still being loaded.');
    }
    var now = new Date();
    var answer = withText(almanac, args.join('\n'), function (pointer) {
      return almanac.UTF8ToString(almanac._talmeron_nav(
        pointer, now.getUTCFullYear(), now.getUTCMonth() + 1, now.getUTCDate(), now.getUTCHours(),
        now.getUTCMinutes(), now.getUTCSeconds()));
    });
    var end = answer.indexOf('\n');
    var out = answer.slice(end + 1);
    if (answer.slice(0, end) !== '0') {
      throw new Error(out.split('\n')[0].replace(/^talmeron-nav: /, ''));
    }
    return out;
  }

  function text(value) {
    return value instanceof Date ? value.toISOString().replace(/\.\d+Z$/, 'Z') : String(value);
  }

  function almanacArgs(request) {
    return ['almanac', text(request.body), '--at', request.at === undefined ? 'now' : text(request.at)];
  }

  function eventsArgs(request) {
    var args = ['events', text(request.body), '--lat', text(request.lat), '--lon', text(request.lon)];
    if (request.date !== undefined) {
      args.push('--date', text(request.date));
    }
    if (request.horizon !== undefined) {
      args.push('--horizon', text(request.horizon));
    }
    if (request.eye !== undefined && request.eye !== null) {
      args.push('--eye', text(request.eye));
    }
    return args;
  }

  function compassArgs(request) {
    var args = ['compass', '--zn', text(request.zn), '--bearing', text(request.bearing)];
    if (request.variation !== undefined && request.variation !== null && request.variation !== '') {
      args.push('--variation', text(request.variation));
    }
    return args;
  }

  function record(args) {
    return JSON.parse(nav(args.concat('--json')));
  }

  // The day's events change only with the body, the day, the place and the eye, not with the
  // moment: the panel keeps the last few answers, which the Moon takes milliseconds to find.
  var kept = new Map();
  function navKept(args) {
    var key = args.join('\n');
    if (!kept.has(key)) {
      if (kept.size >= 12) {
        kept.delete(kept.keys().next().value);
      }
      kept.set(key, nav(args));
    }
    return kept.get(key);
  }

  // The panel itself: built here, so that the page's own markup needs no more than the script.
  var style = document.createElement('style');
  style.textContent = [
    '#almanac-panel h3 { font-size: 0.95rem; margin: 0.8rem 0 0.3rem; }',
    '#almanac-form { display: grid; grid-template-columns: max-content minmax(0, 1fr); gap: 0.35rem 0.6rem; align-items: center; }',
    '#almanac-form input, #almanac-form select, #almanac-compass-form input, #almanac-compass-form select { font: inherit; min-width: 0; max-width: 100%; box-sizing: border-box; }',
    '#almanac-moment { display: flex; flex-wrap: wrap; gap: 0.35rem; }',
    '#almanac-place, #almanac-compass { display: block; font-family: "DejaVu Sans Mono", Consolas, monospace; white-space: pre-wrap; margin: 0.5rem 0; }',
    '#almanac-events { font-family: "DejaVu Sans Mono", Consolas, monospace; font-size: 0.85rem; padding-left: 1.2rem; margin: 0.3rem 0; white-space: pre-wrap; overflow-wrap: anywhere; }',
    '#almanac-panel .why, #almanac-panel .help { color: #bbb; font-size: 0.9rem; }',
    '#almanac-panel [role=alert]:empty { display: none; }',
    '#almanac-panel [role=alert] { color: #f99; }',
    '#almanac-panel button[aria-disabled=true] { color: #999; border-style: dashed; }',
    '#almanac-compass-form { display: grid; grid-template-columns: max-content minmax(0, 1fr); gap: 0.35rem 0.6rem; align-items: center; }',
    '#almanac-panel :focus-visible, #almanac-moment input:focus-within { outline: 2px solid #5ff; outline-offset: 2px; }',
    '#chart tspan.time { font-size: 0.9em; }',
    // The date and time fields' own opener, drawn without the browser's picture of it, which
    // would be a request for an image: the page asks for nothing.
    '#almanac-moment input::-webkit-calendar-picker-indicator { background-image: none; background-color: currentColor; clip-path: polygon(15% 30%, 85% 30%, 50% 75%); cursor: pointer; }'
  ].join('\n');
  document.head.appendChild(style);

  var panel = document.createElement('section');
  panel.id = 'almanac-panel';
  panel.setAttribute('aria-labelledby', 'almanac-heading');
  panel.setAttribute('aria-busy', 'true');
  panel.innerHTML =
    '<h2 id="almanac-heading">Almanac</h2>' +
    '<form id="almanac-form" novalidate>' +
    '<label for="almanac-body">Body</label><select id="almanac-body"></select>' +
    '<label for="almanac-date">Date (UTC)</label>' +
    '<div id="almanac-moment"><input type="date" id="almanac-date" required>' +
    '<label for="almanac-time" class="visually-hidden">Time (UTC)</label>' +
    '<input type="time" id="almanac-time" step="1" required>' +
    '<button type="button" id="almanac-now">Now</button></div>' +
    '<label for="almanac-lon">Longitude</label>' +
    '<input type="text" id="almanac-lon" value="0°00.0\'E" autocomplete="off" spellcheck="false" ' +
    'aria-describedby="almanac-lon-help">' +
    '<span></span><span id="almanac-lon-help" class="help">73°30.0\'W, 73 30 W or -73.5</span>' +
    '<label for="almanac-eye">Height of eye (m)</label>' +
    '<input type="number" id="almanac-eye" min="0" step="0.1" value="0" inputmode="decimal">' +
    '</form>' +
    '<output id="almanac-place" for="almanac-body almanac-date almanac-time" aria-live="polite" ' +
    'aria-label="The body at that moment"></output>' +
    '<p id="almanac-error" role="alert"></p>' +
    '<p><button type="button" id="almanac-type" aria-describedby="almanac-type-why">Type this declination</button> ' +
    '<span id="almanac-type-why" class="why"></span></p>' +
    '<h3 id="almanac-events-heading">Marks of the day</h3>' +
    '<p id="almanac-events-why" class="why"></p>' +
    '<ul id="almanac-events" aria-labelledby="almanac-events-heading"></ul>' +
    '<h3 id="almanac-compass-heading">Compass check</h3>' +
    '<form id="almanac-compass-form" novalidate aria-labelledby="almanac-compass-heading">' +
    '<label for="almanac-mark">At the mark</label><select id="almanac-mark"></select>' +
    '<label for="almanac-bearing">Bearing observed</label>' +
    '<input type="text" id="almanac-bearing" inputmode="decimal" autocomplete="off">' +
    '<label for="almanac-variation">Variation</label>' +
    '<input type="text" id="almanac-variation" value="0" autocomplete="off" ' +
    'aria-describedby="almanac-variation-help">' +
    '<span></span><span id="almanac-variation-help" class="help">3.5W or 2E</span>' +
    '</form>' +
    '<output id="almanac-compass" for="almanac-mark almanac-bearing almanac-variation" aria-live="polite" ' +
    'aria-label="Compass error and deviation"></output>' +
    '<p class="help">The almanac links ERFA (BSD-3-Clause) and libnova (LGPL) and carries a star ' +
    'catalogue (CC0); <code>make web</code> rebuilds this page from their Debian sources.</p>';
  // Beside the screen under the chart and the printer, so that the page's own controls keep their
  // order for the keyboard and the panel's follow them.
  document.getElementById('beside').appendChild(panel);

  function element(id) {
    return document.getElementById(id);
  }
  var bodyInput = element('almanac-body');
  var dateInput = element('almanac-date');
  var timeInput = element('almanac-time');
  var lonInput = element('almanac-lon');
  var eyeInput = element('almanac-eye');
  var placeOutput = element('almanac-place');
  var errorOutput = element('almanac-error');
  var typeButton = element('almanac-type');
  var typeWhy = element('almanac-type-why');
  var eventsList = element('almanac-events');
  var eventsWhy = element('almanac-events-why');
  var markInput = element('almanac-mark');
  var bearingInput = element('almanac-bearing');
  var variationInput = element('almanac-variation');
  var compassOutput = element('almanac-compass');
  var chartElement = element('chart');
  var screenElement = element('screen');

  var place = null; // {record, dec: the shown declination {name, degrees, minutes}} or null
  var marks = []; // the day's events that have a Zn, for the compass check
  var typing = false;

  function setNow() {
    var now = text(new Date());
    dateInput.value = now.slice(0, 10);
    timeInput.value = now.slice(11, 19);
  }

  function moment() {
    var time = timeInput.value.length === 5 ? timeInput.value + ':00' : timeInput.value;
    return dateInput.value + 'T' + time + 'Z';
  }

  function showPlace() {
    place = null;
    errorOutput.textContent = '';
    placeOutput.textContent = '';
    if (!dateInput.value || !timeInput.value) {
      errorOutput.textContent = 'Give a date and a time (UTC).';
      return;
    }
    var args = almanacArgs({ body: bodyInput.value, at: moment() });
    try {
      var lines = nav(args).split('\n');
      // The header and the time scales' line aside: GHA, SHA, Dec, SD and HP as the almanac has them.
      var shown = lines.slice(1).filter(function (line) { return /^(GHA|SHA|Dec|SD|HP) /.test(line); });
      var dec = shown.join('\n').match(/^Dec ([NS]) +(\d+)°(\d\d\.\d)'/m);
      place = {
        record: record(args),
        dec: { name: dec[1], degrees: dec[2], minutes: dec[3] }
      };
      placeOutput.textContent = shown.join('\n');
    } catch (error) {
      errorOutput.textContent = error.message;
    }
  }

  // The text before the cursor on its row, while the program waits at an entry.
  function entryPrompt() {
    var cursor = window.talmeron.cursor();
    if (window.talmeron.state() !== 'running' || cursor.shape === 'hidden') {
      return null;
    }
    return window.talmeron.screenText()[cursor.row - 1].slice(0, cursor.column - 1);
  }

  var declinationEntry = {
    degrees: /ENTER DECLINATION \(DEG\) +\[[^\]]*\] \? $/,
    minutes: /ENTER DECLINATION \(MIN\) +\[[^\]]*\] \? $/,
    name: /ENTER DECLINATION SIGN \(N\/S\) +\[[^\]]*\] \? $/
  };

  function whyNotType() {
    if (typing) {
      return 'Typing the declination…';
    }
    if (place === null) {
      return 'Choose a body and a moment first.';
    }
    if (window.talmeron.state() !== 'running') {
      return 'The program has ended.';
    }
    var prompt = entryPrompt();
    if (prompt === null || !declinationEntry.degrees.test(prompt)) {
      return 'Only while the program asks ENTER DECLINATION (DEG), with the entry empty.';
    }
    return '';
  }

  function showTypeState() {
    var why = whyNotType();
    typeButton.setAttribute('aria-disabled', why ? 'true' : 'false');
    var said = why || 'Types ' + place.dec.degrees + ', ' + place.dec.minutes + ' and ' +
      place.dec.name + ' into the three declination entries.';
    if (typeWhy.textContent !== said) {
      typeWhy.textContent = said;
    }
  }

  function pressKey(code, key, modifiers) {
    withText(Module, code, function (codePointer) {
      withText(Module, key, function (keyPointer) {
        Module._talmeron_key(codePointer, keyPointer, modifiers, press);
        Module._talmeron_key(codePointer, keyPointer, modifiers, release);
      });
    });
  }

  // A text and Enter, key by key as a keyboard sends them.
  function typeEntry(entryText) {
    entryText.split('').forEach(function (c) {
      if (c >= '0' && c <= '9') {
        pressKey('Digit' + c, c, 0);
      } else if (c === '.') {
        pressKey('Period', '.', 0);
      } else {
        pressKey('Key' + c, c, modifierShift);
      }
    });
    pressKey('Enter', 'Enter', 0);
  }

  // The program empties its keyboard as each entry starts, so each text waits for its entry.
  function untilEntry(pattern) {
    var started = performance.now();
    return new Promise(function (resolve, reject) {
      (function look() {
        var prompt = entryPrompt();
        if (prompt !== null && pattern.test(prompt)) {
          resolve();
        } else if (performance.now() - started > 5000 || window.talmeron.state() !== 'running') {
          reject(new Error('The program stopped asking for the declination.'));
        } else {
          setTimeout(look, 10);
        }
      })();
    });
  }

  function typeDeclination() {
    if (whyNotType()) {
      showTypeState();
      return;
    }
    var dec = place.dec;
    typing = true;
    showTypeState();
    typeEntry(dec.degrees);
    untilEntry(declinationEntry.minutes)
      .then(function () {
        typeEntry(dec.minutes);
        return untilEntry(declinationEntry.name);
      })
      .then(function () { typeEntry(dec.name); })
      .catch(function (error) { errorOutput.textContent = error.message; })
      .then(function () {
        typing = false;
        showTypeState();
      });
    // Back to the screen, as the page's key buttons leave it.
    element('typing').focus({ preventScroll: true });
  }

  function option(label, value) {
    var item = document.createElement('option');
    item.textContent = label;
    item.value = value;
    return item;
  }

  function clock(at) {
    return at.slice(11, 19) + ' UTC';
  }

  // The time under each mark's label on the chart: east before west, as the chart draws them.
  function timeTheChart(day) {
    var sides = { crossing: ['E', 'W'], nearest: ['E', 'W'] };
    var seen = {};
    chartElement.querySelectorAll('g.mark').forEach(function (mark) {
      var kind = mark.getAttribute('data-kind');
      var label = mark.querySelector('text');
      var old = label.querySelector('tspan.time');
      if (old) {
        old.remove();
      }
      if (day === null || !label) {
        return;
      }
      var index = seen[kind] = (seen[kind] || 0) + 1;
      var side = sides[kind] ? sides[kind][index - 1] : null;
      var event = day.events.filter(function (e) {
        return e.kind === kind && (side === null || e.side === side);
      })[0];
      var note = event ? clock(event.at) : kind === 'never_rises' || kind === 'never_sets' ? ''
                                                                                    : 'not on ' + day.date;
      if (!note) {
        return;
      }
      var time = document.createElementNS('http://www.w3.org/2000/svg', 'tspan');
      time.setAttribute('class', 'time');
      time.setAttribute('x', label.getAttribute('x'));
      time.setAttribute('dy', '1.15em');
      time.textContent = note;
      label.appendChild(time);
    });
  }

  function listItem(line) {
    var item = document.createElement('li');
    item.textContent = line;
    return item;
  }

  var eventLine = /^(\d\d:\d\d:\d\d|none) /;

  // The day's events for the pass on the screen, when its declination is the body's.
  function showEvents() {
    marks = [];
    eventsList.replaceChildren();
    var chart = window.talmeron.chart();
    var why = '';
    if (place === null) {
      why = 'Choose a body and a moment first.';
    } else if (chart === null) {
      why = 'After a pass with a chart, its marks are timed here.';
    } else if (Math.abs(chart.dec - place.record.dec) > sameDeclination) {
      why = 'The pass\'s declination is not ' + place.record.body + '\'s at this moment (within 0.1\'): ' +
        'type it with "Type this declination" and run the pass.';
    }
    var day = null;
    if (!why) {
      var request = { body: bodyInput.value, date: dateInput.value, lat: chart.lat, lon: lonInput.value };
      try {
        day = JSON.parse(navKept(eventsArgs(request).concat('--json')));
        var celestial = navKept(eventsArgs(request)).split('\n').filter(function (line) {
          return eventLine.test(line);
        });
        request.horizon = 'visible';
        request.eye = eyeInput.value || '0';
        var visible = navKept(eventsArgs(request)).split('\n').filter(function (line) {
          return eventLine.test(line) && /rising|setting|never rises|never sets/.test(line);
        });
        celestial.forEach(function (line) { eventsList.appendChild(listItem(line)); });
        visible.forEach(function (line) {
          eventsList.appendChild(listItem(line + '  (visible horizon, eye ' + request.eye + ' m)'));
        });
        why = day.body + ' on ' + day.date + ' at the pass\'s latitude, UTC:';
      } catch (error) {
        day = null;
        why = error.message;
      }
    }
    eventsWhy.textContent = why;
    timeTheChart(day);
    var chosen = markInput.value;
    markInput.replaceChildren();
    (day ? day.events : []).forEach(function (event, i) {
      marks.push(event);
      markInput.appendChild(option(event.kind.replace('_', ' ') + ' ' + event.side + ', ' +
                                   clock(event.at) + ', Zn ' + event.zn.toFixed(1) + '°', String(i)));
    });
    if (marks.length === 0) {
      markInput.appendChild(option('No mark timed yet', ''));
    } else if (chosen && Number(chosen) < marks.length) {
      markInput.value = chosen;
    }
    showCompass();
  }

  function showCompass() {
    compassOutput.textContent = '';
    var event = marks[Number(markInput.value)];
    if (markInput.value === '' || !event || bearingInput.value.trim() === '') {
      return;
    }
    try {
      compassOutput.textContent = nav(compassArgs({
        zn: event.zn, bearing: bearingInput.value.trim(), variation: variationInput.value.trim()
      })).trimEnd();
    } catch (error) {
      compassOutput.textContent = error.message;
    }
  }

  function update() {
    showPlace();
    showEvents();
    showTypeState();
  }

  // Keys typed in the panel are its own controls': none of them reaches the program.
  ['keydown', 'keyup'].forEach(function (type) {
    panel.addEventListener(type, function (event) { event.stopPropagation(); });
  });
  element('almanac-form').addEventListener('submit', function (event) { event.preventDefault(); });
  element('almanac-compass-form').addEventListener('submit', function (event) {
    event.preventDefault();
  });
  [bodyInput, dateInput, timeInput, eyeInput].forEach(function (input) {
    input.addEventListener('change', update);
  });
  lonInput.addEventListener('change', showEvents);
  eyeInput.addEventListener('input', showEvents);
  element('almanac-now').addEventListener('click', function () {
    setNow();
    update();
  });
  [markInput, bearingInput, variationInput].forEach(function (input) {
    input.addEventListener('change', showCompass);
  });
  bearingInput.addEventListener('input', showCompass);
  typeButton.addEventListener('click', typeDeclination);
  // A new chart, or none: its marks timed again. The screen's changes tell when the program
  // reaches (or leaves) the declination's entry.
  new MutationObserver(showEvents).observe(chartElement, { childList: true });
  new MutationObserver(showTypeState).observe(screenElement, {
    childList: true, subtree: true, characterData: true, attributes: true
  });

  window.talmeron.almanac = function (request) { return record(almanacArgs(request || {})); };
  window.talmeron.events = function (request) { return record(eventsArgs(request || {})); };
  window.talmeron.compass = function (request) { return record(compassArgs(request || {})); };

  function begin() {
    var encoded = atob(document.getElementById('almanac-wasm').textContent);
    var gzipped = new Uint8Array(encoded.length);
    for (var i = 0; i < encoded.length; ++i) {
      gzipped[i] = encoded.charCodeAt(i);
    }
    var unzipped = new Blob([gzipped]).stream().pipeThrough(new DecompressionStream('gzip'));
    new Response(unzipped).arrayBuffer().then(function (wasm) {
      return talmeronAlmanac({ wasmBinary: new Uint8Array(wasm) });
    }).then(function (module) {
      almanac = module;
      almanac.UTF8ToString(almanac._talmeron_bodies()).split('\n').filter(Boolean)
        .forEach(function (name) { bodyInput.appendChild(option(name, name)); });
      panel.setAttribute('aria-busy', 'false');
      update();
    }, function (error) {
      panel.setAttribute('aria-busy', 'false');
      errorOutput.textContent = 'The almanac could not be loaded: ' + error;
    });
  }
  // The almanac comes at the end of the page, and is compiled after the program's first screen,
  // which it must not hold up.
  setNow();
  function whenLoaded() {
    if (runtimeInitialized) {
      setTimeout(begin);
    } else {
      var pageBegins = Module.onRuntimeInitialized;
      Module.onRuntimeInitialized = function () {
        if (pageBegins) {
          pageBegins();
        }
        setTimeout(begin);
      };
    }
  }
  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', whenLoaded);
  } else {
    whenLoaded();
  }
})();
