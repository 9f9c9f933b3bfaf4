// The horizon chart of a pass as SVG markup: true azimuth across, altitude up, the body's path
// over the day (dashed below the horizon) and the report's values as labelled marks. A classic
// script with no dependencies: it defines globalThis.talmeronChart and touches no document, so
// the page sets innerHTML and the tests read the text.
(function () {
  'use strict';

  // The plot: 1.2 units a degree, azimuth 0 to 360 across, altitude 90 down to -90.
  const scale = 1.2;
  const left = 58;
  const top = 14;
  const right = left + 360 * scale;
  const bottom = top + 180 * scale;
  const width = right + 12;
  const height = bottom + 38;
  const fontSize = 14;
  const charWidth = 8.4; // of the 14-unit monospace labels, for keeping them inside the plot
  const ascent = 10; // of a capital above its baseline, and a little room below it
  const descent = 4;

  const colour = {
    ground: '#000', grid: '#555', text: '#aaa', horizon: '#aaa',
    primeVertical: '#5ff', path: '#ff5', mark: '#f55',
  };

  const x = (zn) => (left + zn * scale).toFixed(2);
  const y = (alt) => (top + (90 - alt) * scale).toFixed(2);

  function escapeText(text) {
    return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  }

  // The label beside each mark and the sentence that says it in words, from the record's texts.
  function labelOf(mark) {
    switch (mark.kind) {
      case 'crossing': return 'Alt ' + mark.altText + ' Zn ' + mark.znText;
      case 'nearest': return 'Nearest: Alt ' + mark.altText + ' Zn ' + mark.znText;
      case 'rising': return 'Rises Zn ' + mark.znText;
      case 'setting': return 'Sets Zn ' + mark.znText;
      case 'never_rises': return 'Never rises: highest Alt ' + mark.altText;
      case 'never_sets': return 'Never sets: lowest Alt ' + mark.altText;
      default: return '';
    }
  }

  function description(marks) {
    const of = (kind) => marks.filter((mark) => mark.kind === kind);
    const sentences = [];
    const crossings = of('crossing');
    if (crossings.length === 2) {
      sentences.push('Crossings of the prime vertical at altitude ' + crossings[0].altText +
        ' east (Zn ' + crossings[0].znText + ') and west (Zn ' + crossings[1].znText + ').');
    }
    const nearest = of('nearest');
    if (nearest.length === 2) {
      sentences.push('No crossing of the prime vertical: nearest approach at altitude ' +
        nearest[0].altText + ', greatest azimuth east (Zn ' + nearest[0].znText +
        ') and west (Zn ' + nearest[1].znText + ').');
    }
    const [rising] = of('rising');
    const [setting] = of('setting');
    if (rising && setting) {
      sentences.push('Contrary names: rises at Zn ' + rising.znText + ' and sets at Zn ' +
        setting.znText + ', its nearest approach to the prime vertical on the horizon.');
    }
    for (const mark of of('never_rises')) {
      sentences.push('The body never rises: its highest altitude is ' + mark.altText +
        ', at Zn ' + mark.znText + '.');
    }
    for (const mark of of('never_sets')) {
      sentences.push('The body never sets: its lowest altitude is ' + mark.altText +
        ', at Zn ' + mark.znText + '.');
    }
    sentences.push('Its path over the day is drawn solid above the horizon and dashed below it.');
    return sentences.join(' ');
  }

  // Where the body stands at the zenith or the nadir its azimuth has no value: it goes straight
  // up the azimuth it comes from and down the one it leaves by.
  function withoutPoles(path) {
    const out = [];
    path.forEach(([zn, alt], i) => {
      if (Math.abs(alt) < 90 - 1e-7) {
        out.push([zn, alt]);
        return;
      }
      if (i > 0) {
        out.push([path[i - 1][0], alt]);
      }
      if (i + 1 < path.length) {
        out.push([path[i + 1][0], alt]);
      }
    });
    return out;
  }

  // Runs of the path that do not cross north, the chart's left and right edge: a step of more
  // than half the circle goes the short way round, through the edge.
  function runsAcrossTheEdge(path) {
    const runs = [];
    let run = [];
    path.forEach((q, i) => {
      const p = path[i - 1];
      if (p && Math.abs(q[0] - p[0]) > 180) {
        const throughZero = q[0] > p[0];
        const before = throughZero ? p[0] : 360 - p[0];
        const after = throughZero ? 360 - q[0] : q[0];
        const alt = p[1] + (q[1] - p[1]) * (before / (before + after || 1));
        const [leaving, entering] = throughZero ? [0, 360] : [360, 0];
        if (p[0] !== leaving) {
          run.push([leaving, alt]);
        }
        runs.push(run);
        run = q[0] === entering ? [] : [[entering, alt]];
      }
      run.push(q);
    });
    if (run.length > 0) {
      runs.push(run);
    }
    return runs;
  }

  // A run split where it meets the horizon into pieces drawn above it and below it.
  function piecesOverTheHorizon(run) {
    const points = [];
    run.forEach((q, i) => {
      const p = run[i - 1];
      if (p && p[1] !== 0 && q[1] !== 0 && (p[1] < 0) !== (q[1] < 0)) {
        const f = p[1] / (p[1] - q[1]);
        points.push([p[0] + (q[0] - p[0]) * f, 0]);
      }
      points.push(q);
    });
    const pieces = [];
    for (let i = 1; i < points.length; ++i) {
      const below = points[i - 1][1] + points[i][1] < 0;
      const last = pieces[pieces.length - 1];
      if (last && last.below === below) {
        last.points.push(points[i]);
      } else {
        pieces.push({ below, points: [points[i - 1], points[i]] });
      }
    }
    return pieces;
  }

  function pathMarkup(path) {
    return runsAcrossTheEdge(withoutPoles(path))
      .flatMap(piecesOverTheHorizon)
      .map((piece) => '<polyline class="path' + (piece.below ? ' below' : '') +
        '" fill="none" stroke="' + colour.path + '" stroke-width="1.5"' +
        (piece.below ? ' stroke-dasharray="4 3"' : '') + ' points="' +
        piece.points.map(([zn, alt]) => x(zn) + ',' + y(alt)).join(' ') + '"/>')
      .join('');
  }

  function gridMarkup() {
    let out = '<rect x="0" y="0" width="' + width + '" height="' + height + '" fill="' +
      colour.ground + '"/>';
    out += '<rect x="' + left + '" y="' + top + '" width="' + 360 * scale + '" height="' +
      180 * scale + '" fill="none" stroke="' + colour.grid + '"/>';
    for (const alt of [60, 30, -30, -60]) {
      out += '<line x1="' + left + '" x2="' + right + '" y1="' + y(alt) + '" y2="' + y(alt) +
        '" stroke="' + colour.grid + '" stroke-dasharray="1 3"/>';
    }
    for (const alt of [90, 60, 30, 0, -30, -60, -90]) {
      out += '<text x="' + (left - 4) + '" y="' + (Number(y(alt)) + 5).toFixed(2) +
        '" text-anchor="end">' + alt + '°</text>';
    }
    const middle = (top + bottom) / 2;
    out += '<text class="axis-caption" x="10" y="' + middle + '" text-anchor="middle" ' +
      'transform="rotate(-90 10 ' + middle + ')">altitude</text>';
    out += '<line class="vertical" x1="' + x(180) + '" x2="' + x(180) + '" y1="' + top +
      '" y2="' + bottom + '" stroke="' + colour.grid + '" stroke-dasharray="1 3"/>';
    for (const zn of [90, 270]) {
      out += '<line class="prime-vertical" x1="' + x(zn) + '" x2="' + x(zn) + '" y1="' + top +
        '" y2="' + bottom + '" stroke="' + colour.primeVertical + '"/>';
    }
    out += '<line class="horizon" x1="' + left + '" x2="' + right + '" y1="' + y(0) + '" y2="' +
      y(0) + '" stroke="' + colour.horizon + '"/>';
    out += '<text x="' + (right - 2) + '" y="' + (Number(y(0)) - 3).toFixed(2) +
      '" text-anchor="end">horizon</text>';
    [['N', 0], ['E', 90], ['S', 180], ['W', 270], ['N', 360]].forEach(([name, zn]) => {
      out += '<text x="' + x(zn) + '" y="' + (bottom + 15) + '" text-anchor="middle">' + name +
        '</text>';
    });
    out += '<text x="' + ((left + right) / 2) + '" y="' + (bottom + 33) +
      '" text-anchor="middle">true azimuth, prime vertical at E and W</text>';
    return out;
  }

  const line = ascent + descent;

  // Where a label may stand: beside its dot to the right or the left, or centred on it, just
  // above the dot or below it, or a line or two further. Each is the label's anchor and
  // baseline, and the box its text takes.
  function placements(label, cx, cy) {
    const labelWidth = label.length * charWidth;
    const out = [];
    const above = cy - 4 - descent;
    const below = cy + 4 + ascent;
    const baselines = [above, below, above - line, below + line, above - 2 * line, below + 2 * line];
    for (const baseline of baselines) {
      const sides = [['start', cx + 5, cx + 5], ['end', cx - 5, cx - 5 - labelWidth],
        ['middle', cx, cx - labelWidth / 2]];
      for (const [anchor, lx, from] of sides) {
        out.push({ anchor, lx, ly: baseline,
          box: [from, from + labelWidth, baseline - ascent, baseline + descent] });
      }
    }
    return out;
  }

  const inside = ([x0, x1, y0, y1]) => x0 >= left + 2 && x1 <= right - 2 && y0 >= top + 1 &&
    y1 <= bottom - 1;
  const apart = (a, b) => a[1] <= b[0] || b[1] <= a[0] || a[3] <= b[2] || b[3] <= a[2];
  // Where another mark's label must not stand: on its dot, or a line above or below it, where
  // the label would seem that mark's own.
  const dotZone = ([cx, cy]) => [cx - 4, cx + 4, cy - 4 - line, cy + 4 + line];
  const distance = ([x1, y1], [x2, y2]) => Math.hypot(x1 - x2, y1 - y2);
  // The end of a label nearest its dot: where its anchor is, halfway up the text.
  const anchorPoint = (p) => [p.lx, (p.box[2] + p.box[3]) / 2];

  // Each label beside its own dot and nearer to it than to any other, inside the plot, clear of
  // the other dots and labels: the
  // first placement that allows it, a lone mark's label preferably centred on the side away from
  // the horizon. Where none does (never, with two marks on this plot), the first inside the plot.
  function placeLabels(marks) {
    const dots = marks.map((mark) => [Number(x(mark.zn)), Number(y(mark.alt))]);
    const choices = marks.map((mark, i) => {
      const all = placements(labelOf(mark), dots[i][0], dots[i][1]).filter((p) => inside(p.box));
      if (marks.length > 1) {
        return all;
      }
      const awayFromTheHorizon = (p) => (p.ly > dots[i][1]) === (mark.alt < 0);
      const rank = (p) => (p.anchor === 'middle' ? 0 : 1) + (awayFromTheHorizon(p) ? 0 : 2);
      return all.sort((a, b) => rank(a) - rank(b));
    });
    const clear = (p, i) => dots.every((dot, j) => j === i || (apart(p.box, dotZone(dot)) &&
      distance(anchorPoint(p), dot) > distance(anchorPoint(p), dots[i])));
    const chosen = [];
    const search = (i) => {
      if (i === marks.length) {
        return true;
      }
      for (const p of choices[i]) {
        if (clear(p, i) && chosen.every((q) => apart(p.box, q.box))) {
          chosen.push(p);
          if (search(i + 1)) {
            return true;
          }
          chosen.pop();
        }
      }
      return false;
    };
    if (!search(0)) {
      chosen.length = 0;
      choices.forEach((c) => chosen.push(c[0]));
    }
    return chosen;
  }

  // A dark edge keeps a label readable where it crosses a line.
  function markMarkup(mark, placement) {
    const cx = Number(x(mark.zn));
    const cy = Number(y(mark.alt));
    return '<g class="mark" data-kind="' + escapeText(String(mark.kind)) + '">' +
      '<circle cx="' + cx.toFixed(2) + '" cy="' + cy.toFixed(2) + '" r="3" fill="' +
      colour.mark + '"/><text x="' + placement.lx.toFixed(2) + '" y="' + placement.ly.toFixed(2) +
      '" text-anchor="' + placement.anchor + '" fill="' + colour.mark + '" stroke="' +
      colour.ground + '" stroke-width="3" paint-order="stroke">' + escapeText(labelOf(mark)) +
      '</text></g>';
  }

  function frame(title, desc, body) {
    return '<svg xmlns="http://www.w3.org/2000/svg" class="talmeron-chart" viewBox="0 0 ' + width +
      ' ' + height + '" width="' + width + '" height="' + height + '" role="img" ' +
      'aria-labelledby="talmeron-chart-title" aria-describedby="talmeron-chart-desc" ' +
      'font-family="monospace" font-size="' + fontSize + '" fill="' + colour.text + '">' +
      '<title id="talmeron-chart-title">' + escapeText(title) + '</title>' +
      '<desc id="talmeron-chart-desc">' + escapeText(desc) + '</desc>' + body + '</svg>';
  }

  // The chart of a pass, or nothing before the first pass (record null).
  function chartSvg(record) {
    if (!record) {
      return '';
    }
    const marks = record.marks.filter((mark) => labelOf(mark) !== '');
    const title = 'Path of the body over one day: latitude ' + record.latText +
      ', declination ' + record.decText;
    const placed = placeLabels(marks);
    return frame(title, description(marks),
      gridMarkup() + pathMarkup(record.path) +
      marks.map((mark, i) => markMarkup(mark, placed[i])).join(''));
  }

  // What stands in the chart's place after a pass whose latitude is named neither N nor S.
  function noChartSvg() {
    const desc = 'The latitude is named neither N nor S, so the pass has no true azimuths to draw.';
    return frame('No chart for this pass', desc, gridMarkup() + '<text x="' +
      ((left + right) / 2) + '" y="' + (Number(y(0)) - 12) + '" text-anchor="middle" fill="' +
      colour.mark + '">No chart: latitude named neither N nor S</text>');
  }

  globalThis.talmeronChart = { chartSvg, noChartSvg };
})();
