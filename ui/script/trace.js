// Where the time goes while a document is shown: the length of each phase, written to the debug
// log in one line once the document is on screen, e.g.
//   document shown in 812 ms (page 640, read 400, sanitise 300, attach 60, paint 52)
// where "page" is the time from the page's start to the request, and the phases follow it.
// and, for a document shown in parts, a line when its first screen is on screen.
import { log } from './host.js';

let trace = null;

// The page's own start-up before its first request, as the moments it reached (ms since the page's
// start), shown as the first trace's breakdown of "page": e.g. "page 235 (script 120, boot 40,
// wait 75)": the page loaded and its script parsed, the controls wired, the wait for the request.
const startup = [];
let startupTraced = false;

export function traceStartup(name) {
  if (!startupTraced) startup.push([name, performance.now()]);
}

export function traceStart(generation) {
  const now = performance.now();
  trace = { generation, start: now, last: now, phases: ['page ' + Math.round(now)], first: false };
  if (!startupTraced && startup.length > 0) {
    startupTraced = true;
    const parts = {};
    let last = 0;
    for (const [name, at] of [...startup, ['wait', now]]) {
      parts[name] = at - last;
      last = at;
    }
    traceDetail(generation, parts);
  }
}

// Closes the phase that ran since the previous mark.
export function tracePhase(generation, name) {
  if (trace && trace.generation === generation) {
    const now = performance.now();
    trace.phases.push(name + ' ' + Math.round(now - trace.last));
    trace.last = now;
  }
}

// Adds a phase's own breakdown, e.g. "(parse 120, check 30)", to the phase closed last.
export function traceDetail(generation, parts) {
  if (trace && trace.generation === generation && trace.phases.length > 0) {
    const detail = Object.entries(parts).map(([name, ms]) => name + ' ' + Math.round(ms)).join(', ');
    trace.phases[trace.phases.length - 1] += ' (' + detail + ')';
  }
}

export function traceFirstScreen(generation) {
  if (trace && trace.generation === generation && !trace.first) {
    trace.first = true;
    log('document first screen in ' + Math.round(performance.now() - trace.start) + ' ms');
  }
}

export function traceShown(generation) {
  if (trace && trace.generation === generation) {
    traceFirstScreen(generation);
    tracePhase(generation, 'paint');
    log('document shown in ' + Math.round(trace.last - trace.start) + ' ms (' +
      trace.phases.join(', ') + ')');
    trace = null;
  }
}
