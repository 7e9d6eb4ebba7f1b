#!/usr/bin/env python3
"""Start-up time and peak memory of the reader against its floor, per document size.

Each round starts, one after the other on the same document:
  stream  the reader's window and web view loading the document's HTML from a file, so the engine
          parses and paints it as the bytes stream in (what a plain browser does);
  string  the same web view showing the same HTML handed over as one string;
  parts   the same web view showing the same HTML in parts, as the reader's page hands them on
          (written into an inert document a piece at a time, each piece's nodes moved into the
          page by a script, task after task), with nothing of the reader: what it costs beyond
          "stream" is the engine's own price for a document shown in parts;
  reader  the reader opening the Markdown file.
The documents are real Markdown: the Markdown files shipped in node_modules, joined in a fixed
order (and repeated) up to each size.

Times run from the process start to two moments: "first", when the program's document area first
shows what it shows at the end (the first screen of the document), and "shown", when the whole
screen last changed (the whole document laid out, scroll bar included; overlay scroll bars are
turned off so that their fading does not count). Both are read off the screen, grabbed every few
tens of milliseconds, because the page's own report after the frame that shows the document comes
some hundred milliseconds before the screen shows it. Those reports are printed too: the floors'
pages carry two small scripts (one after the first few kilobytes, one at the end), and the reader
logs "document first screen" and "document shown" to debug.log; a run lasts until "shown" was
reported and a settling time has passed. Memory is the peak of the summed PSS of the whole process
tree over the run; since both programs go on working after they show the document (the reader's
page finishes code tools and contents near the view, the web process grows and gives back), the run
goes on until the peak has not risen for the settling time, at most PEAK_WAIT seconds more.

A fourth run, "keys", opens the reader on the same document and, from its first screen until the
whole document is shown, presses PageDown (through the XTEST extension) every KEY_INTERVAL seconds;
each press is answered when the document area first changes after it. The median and the longest
answer are printed, and a press the screen did not answer before the next one counts as that long.
"stream-keys" does the same in the streamed floor. "rest" and "stream-rest" (reader and floor) press
no key while the document comes in, only the few once it is shown: what a reader who waited for the
whole document gets from their first keys (each press is printed, since the page's work after the
document is shown fades out over them; --rest-wait delays them, to tell that work from the cost of
a key press in the laid-out document).

The reader's "document shown" line carries its trace (the page's time per phase); the medians per
phase are printed for each size. With QUILLORY_BENCH_FILM set, every change of the screen is listed
and saved as a picture (into --shots, else the temporary folder).

With QUILLORY_BENCH_KEEP_LOG=PREFIX each run's debug.log is kept as PREFIX-SIZE-PROGRAM-ROUND.log.

The full run: bench/startup/run.sh (four sizes, three rounds); a smoke run: --sizes 100K --rounds 1.
"""

import argparse
import ctypes
import glob
import hashlib
import json
import os
import re
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))


def parse_size(text):
    units = {'K': 1 << 10, 'M': 1 << 20, 'G': 1 << 30}
    text = text.strip().upper().rstrip('B')
    return int(float(text[:-1]) * units[text[-1]]) if text[-1] in units else int(text)


# ---- documents

def markdown_sources():
    """Real Markdown files shipped with the page's npm packages, in a fixed order."""
    found = sorted(set(glob.glob(os.path.join(ROOT, 'node_modules', '**', '*.md'), recursive=True)))
    # The largest first: a long changelog, so every document opens on a screen of text (a README
    # often opens on a large picture, which says nothing about when the text is shown).
    found.sort(key=os.path.getsize, reverse=True)
    texts = []
    for path in found:
        with open(path, encoding='utf-8', errors='replace') as f:
            text = f.read()
        if len(text) >= 2048:
            texts.append(text)
    if not texts:
        raise RuntimeError('no Markdown files under node_modules: run npm ci first')
    return texts


def make_document(path, size, sources):
    parts, length, i = [], 0, 0
    while length < size:
        text = sources[i % len(sources)].rstrip('\n') + '\n\n'
        parts.append(text)
        length += len(text.encode('utf-8'))
        i += 1
    data = ''.join(parts).encode('utf-8')[:size]
    cut = data.rfind(b'\n\n')
    with open(path, 'wb') as f:
        f.write(data[:cut + 1] if cut > 0 else data)


def floor_page(html):
    """The document's HTML as a whole plain page, with the floor's two report scripts."""
    def report(name):
        return ('<script>requestAnimationFrame(() => setTimeout(() => '
                f"webkit.messageHandlers.floor.postMessage('{name}')))</script>")
    # The first report goes in at the first top-level paragraph after a screenful of text.
    cut = html.find('\n<p>', 8192)
    cut = len(html) if cut < 0 else cut + 1
    return ('<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>' + html[:cut]
            + report('first') + html[cut:] + report('shown') + '</body></html>')


# The parts floor's page: the same HTML comes in as the page is read, in script elements of 64 KB
# each (as the reader's page is handed the HTML in parts), and is written into an inert document a
# piece at a time, each piece's finished top-level nodes moved into the page in a box of their own,
# one task after another (16 KB first, then 24 KB pieces for up to 16 ms a task), as the reader's
# stream hands its parts on, but with nothing of the reader: no checking or sanitising, no page
# around the document, no style sheet, nothing done to the nodes. What it costs beyond the
# streamed floor is the engine's own price for a document shown in parts.
PARTS_SCRIPT = r"""
const report = (name) => requestAnimationFrame(() => setTimeout(() =>
  webkit.messageHandlers.floor.postMessage(name)));
const inert = document.implementation.createHTMLDocument('');
inert.open();
const view = document.getElementById('document');
let html = '';
let taken = 0;
let at = 0;
let first = true;
function step() {
  const began = performance.now();
  do {
    // Each chunk is let go once taken, as the reader lets go of each part it was handed.
    for (; taken < HTML.length; taken++, at = 0) {
      html = html.slice(at) + HTML[taken];
      HTML[taken] = '';
    }
    const size = first ? 16384 : 24576;
    const end0 = Math.min(html.length, at + size);
    const last = HTML.done && end0 >= html.length;
    if (end0 - at < size && !last) {
      // The rest of the markup is still being read.
      setTimeout(step, 1);
      return;
    }
    let end = end0;
    const line = html.lastIndexOf('\n', end);
    if (!last && line > at) end = line + 1;
    inert.write(html.slice(at, end));
    at = end;
    if (last) inert.close();
    const part = document.createElement('div');
    const keep = last ? null : inert.body.lastChild;
    while (inert.body.firstChild && inert.body.firstChild !== keep) part.append(inert.body.firstChild);
    view.append(part);
    if (first) {
      first = false;
      report('first');
      break;
    }
    if (last) {
      report('shown');
      return;
    }
  } while (performance.now() - began < 16);
  setTimeout(step, 0);
}
setTimeout(step, 0);
"""
PARTS_CHUNK = 64 * 1024


def parts_page(html):
    """The parts floor: the document's HTML shown in parts by a script, without the reader."""
    def script(text):
        return '<script>' + text + '</script>'
    chunks = [script('HTML.push(' + json.dumps(html[i:i + PARTS_CHUNK]).replace('</', '<\\/')
                     + ');') for i in range(0, len(html), PARTS_CHUNK)]
    return ('<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><div id="document">'
            '</div>' + script('const HTML = [];' + PARTS_SCRIPT) + ''.join(chunks)
            + script('HTML.done = true;') + '</body></html>')


# ---- the process tree

def tree(root):
    children = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open(f'/proc/{entry}/stat') as f:
                fields = f.read().rsplit(')', 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            continue
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f'/proc/{pid}/smaps_rollup') as f:
                for line in f:
                    if line.startswith('Pss:'):
                        total += int(line.split()[1])
                        break
        except OSError:
            continue
    return total


# ---- the screen

class Screen:
    """Grabs the virtual display's root window through Xlib."""

    class XImage(ctypes.Structure):
        _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                    ('format', ctypes.c_int), ('data', ctypes.POINTER(ctypes.c_ubyte)),
                    ('byte_order', ctypes.c_int), ('bitmap_unit', ctypes.c_int),
                    ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                    ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int),
                    ('bits_per_pixel', ctypes.c_int)]

    def __init__(self):
        self.x = ctypes.CDLL('libX11.so.6')
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(Screen.XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError('cannot open the display')
        self.root = self.x.XDefaultRootWindow(self.display)
        self.x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.width = self.x.XDisplayWidth(self.display, 0)
        self.height = self.x.XDisplayHeight(self.display, 0)

    def grab(self):
        """The screen as (width, height, BGRX bytes)."""
        image = self.x.XGetImage(self.display, self.root, 0, 0, self.width, self.height,
                                 0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
        if not image:
            return None
        im = image.contents
        width, height, row = im.width, im.height, im.bytes_per_line
        data = ctypes.string_at(im.data, row * height)
        # XDestroyImage is a macro: free the pixels, then the structure.
        self.x.XFree(ctypes.cast(im.data, ctypes.c_void_p))
        self.x.XFree(ctypes.cast(image, ctypes.c_void_p))
        return width, height, row, data


def samples(shot, x0, x1, y0, y1, step):
    """One colour channel of every step-th pixel of every step-th row of the region."""
    _, _, row, data = shot
    return b''.join(data[y * row + x0 * 4:y * row + x1 * 4:4 * step] for y in range(y0, y1, step))


def differs(a, b):
    """Whether two samplings show something different: a few samples that differ by more than
    the few levels compositing alone changes (the same screen is not always the same bytes)."""
    return sum(1 for p, q in zip(a, b) if p - q > 24 or q - p > 24) >= 3


# Where each program shows the document on the 1280x1024 virtual screen, as shares of its width
# and height, without the scroll bar: the floor's window sits in the top left corner and is all
# document; the reader's is centred, with the document right of the contents sidebar.
FLOOR_AREA = (0.0, 0.0, 0.83, 0.82)
READER_AREA = (0.32, 0.16, 0.9, 0.9)


def document_area(name):
    return READER_AREA if name in ('reader', 'keys', 'rest') else FLOOR_AREA

KEY_INTERVAL = 0.6
# How much longer than its settling time a run goes on while its memory still rises.
PEAK_WAIT = 20.0
IDLE_KEYS = 5


def presses_keys(name):
    return name.endswith('keys') or name.endswith('rest')


class Keyboard:
    """Presses keys on the virtual display as a keyboard would, with the pointer at a point of the
    screen so that the window under it gets them (there is no window manager to give focus)."""

    XK_NEXT = 0xFF56  # PageDown

    def __init__(self):
        self.x = ctypes.CDLL('libX11.so.6')
        self.t = ctypes.CDLL('libXtst.so.6')
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                             ctypes.c_ulong]
        self.t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                ctypes.c_int, ctypes.c_ulong]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError('cannot open the display')

    def point(self, x, y):
        self.t.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x.XFlush(self.display)

    def press(self, keysym):
        code = self.x.XKeysymToKeycode(self.display, keysym)
        self.t.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.t.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x.XFlush(self.display)


class Film:
    """Grabs the screen over and over in its own thread. Each frame that differs in its bytes from
    the one before is kept as a sampling of the whole screen and of the program's document area.
    When the screen first showed what it shows at the end (and kept showing it) is read off the
    samplings afterwards."""

    def __init__(self, began, area):
        self.began = began
        self.area = area
        self.frames = []  # (seconds since the start, band sampling, screen sampling)
        self.count = 0
        self.last = None
        self.keep = bool(os.environ.get('QUILLORY_BENCH_FILM'))
        self.kept = []
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.roll, daemon=True)
        self.thread.start()

    def roll(self):
        screen = Screen()
        w, h = screen.width, screen.height
        previous = None
        while not self.stop.is_set():
            shot = screen.grab()
            at = time.monotonic() - self.began
            if shot is None:
                continue
            self.count += 1
            digest = hashlib.blake2b(shot[3], digest_size=16).digest()
            if digest != previous:
                previous = digest
                x0, y0, x1, y1 = self.area
                self.frames.append((at, samples(shot, int(w * x0), int(w * x1), int(h * y0),
                                                int(h * y1), 4),
                                    samples(shot, 0, w, 0, h, 8)))
                if self.keep:
                    self.kept.append((at, shot))
            self.last = shot
            self.stop.wait(0.015)

    def finish(self):
        self.stop.set()
        self.thread.join()

    def settled(self, which):
        """When the screen (which=2) or its document area (which=1) last changed to what it shows
        at the end; None when nothing was grabbed."""
        if not self.frames:
            return None
        final = self.frames[-1][which]
        at = self.frames[-1][0]
        for frame in reversed(self.frames):
            if differs(frame[which], final):
                break
            at = frame[0]
        return at


def write_png(path, shot):
    width, height, row, data = shot
    raw = bytearray()
    for y in range(height):
        line = data[y * row:y * row + width * 4]
        raw.append(0)
        rgb = bytearray(width * 3)
        rgb[0::3] = line[2::4]
        rgb[1::3] = line[1::4]
        rgb[2::3] = line[0::4]
        raw += rgb

    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body
                + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2,
                                                                     0, 0, 0))
                + chunk(b'IDAT', zlib.compress(bytes(raw), 6)) + chunk(b'IEND', b''))


# ---- one run

class Run:
    def __init__(self, name, argv, cwd, settle, timeout, film, shots, rest_wait=0.0):
        self.name, self.argv, self.cwd = name, argv, cwd
        self.rest_wait = rest_wait
        self.settle, self.timeout, self.film, self.shots = settle, timeout, film, shots
        self.events = {}  # the page's own reports
        self.screen = {}  # what the screen showed, and when
        self.trace = None
        self.peak = 0
        self.peak_at = 0.0  # time.monotonic() of the last new peak
        self.keys = []  # when PageDown was pressed, seconds since the start
        self.answers = []  # how long each press took to change the document area
        self.idle_keys = []  # the same, once the whole document is shown
        self.idle_answers = []

    def sample_memory(self, child, stop):
        while not stop.is_set():
            pss = pss_kib(tree(child.pid))
            if pss > self.peak:
                self.peak, self.peak_at = pss, time.monotonic()
            stop.wait(0.02)

    def read_floor_reports(self, child, began):
        for line in child.stdout:
            name, _, at = line.decode().strip().partition(' ')
            if name and at:
                self.events.setdefault(name, float(at) - began)

    def read_log(self, log, offset, began):
        """Scans the reader's debug.log from offset for its two moments."""
        try:
            with open(log, 'rb') as f:
                f.seek(offset)
                text = f.read()
        except OSError:
            return offset
        end = text.rfind(b'\n') + 1
        now = time.monotonic() - began
        for line in text[:end].decode('utf-8', 'replace').splitlines():
            if line.startswith('[js] boot start'):
                self.events.setdefault('boot', now)
            elif line.startswith('[js] document first screen'):
                self.events.setdefault('first', now)
            elif line.startswith('[js] document shown'):
                self.events.setdefault('shown', now)
                self.trace = line[len('[js] '):]
        return offset + end

    def press_keys(self, stop, began):
        """PageDown every KEY_INTERVAL seconds from the first screen until the whole document is
        shown."""
        keyboard = Keyboard()
        x0, y0, x1, y1 = document_area(self.name)
        screen = Screen()
        keyboard.point(int(screen.width * (x0 + x1) / 2), int(screen.height * (y0 + y1) / 2))
        while not stop.is_set() and 'first' not in self.events:
            stop.wait(0.01)
        while not stop.is_set() and 'shown' not in self.events:
            if self.name.endswith('rest'):
                stop.wait(0.005)
                continue
            stop.wait(KEY_INTERVAL)
            if 'shown' in self.events or stop.is_set():
                break
            self.keys.append(time.monotonic() - began)
            keyboard.press(Keyboard.XK_NEXT)
        # And a few once all of it is shown: what the same presses take at rest.
        stop.wait(self.rest_wait)
        for _ in range(IDLE_KEYS):
            stop.wait(KEY_INTERVAL)
            if stop.is_set():
                break
            self.idle_keys.append(time.monotonic() - began)
            keyboard.press(Keyboard.XK_NEXT)

    def answer_keys(self, film):
        """For each press, the time until the document area first differed from how it looked
        when the key was pressed."""
        self.answers = self.answer_presses(film, self.keys)
        self.idle_answers = self.answer_presses(film, self.idle_keys)

    @staticmethod
    def answer_presses(film, keys):
        answers = []
        for n, key in enumerate(keys):
            until = keys[n + 1] if n + 1 < len(keys) else key + KEY_INTERVAL
            before = None
            answered = None
            for at, band, _ in film.frames:
                if at <= key:
                    before = band
                elif before is not None and differs(band, before):
                    answered = at - key
                    break
            answers.append(min(answered, until - key) if answered is not None else until - key)
        return answers

    def go(self, round_no, label):
        box = tempfile.mkdtemp(prefix='quillory-bench-')
        env = dict(os.environ, HOME=box, XDG_DATA_HOME=os.path.join(box, 'data'),
                   XDG_RUNTIME_DIR=os.path.join(box, 'run'),
                   XDG_CACHE_HOME=os.path.join(box, 'cache'),
                   MESA_SHADER_CACHE_DISABLE='true', NO_AT_BRIDGE='1',
                   GTK_OVERLAY_SCROLLING='0')
        os.makedirs(env['XDG_RUNTIME_DIR'], mode=0o700)
        log = os.path.join(env['XDG_DATA_HOME'], 'tervo-quillory', 'debug.log')
        stop = threading.Event()
        began = time.monotonic()
        film = Film(began, document_area(self.name)) if self.film else None
        child = subprocess.Popen(self.argv, env=env, cwd=self.cwd, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL)
        sampler = threading.Thread(target=self.sample_memory, args=(child, stop))
        sampler.start()
        reporter = threading.Thread(target=self.read_floor_reports, args=(child, began),
                                    daemon=True)
        reporter.start()
        presser = None
        if presses_keys(self.name) and film:
            presser = threading.Thread(target=self.press_keys, args=(stop, began), daemon=True)
            presser.start()
        offset = 0
        self.failure = None
        try:
            while 'shown' not in self.events:
                offset = self.read_log(log, offset, began)
                if time.monotonic() - began > self.timeout:
                    self.failure = f'not shown within {self.timeout} s'
                    break
                if child.poll() is not None:
                    self.failure = f'ended with status {child.returncode}'
                    break
                time.sleep(0.005)
            else:
                keys = presses_keys(self.name) and film
                at_rest = (IDLE_KEYS + 1.5) * KEY_INTERVAL + self.rest_wait
                time.sleep(max(self.settle, at_rest) if keys else self.settle)
                deadline = time.monotonic() + PEAK_WAIT
                while time.monotonic() - self.peak_at < self.settle and time.monotonic() < deadline:
                    time.sleep(0.05)
        finally:
            stop.set()
            sampler.join()
            if presser:
                presser.join()
            if film:
                film.finish()
            for pid in reversed(tree(child.pid)):
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
            child.wait()
            if os.environ.get('QUILLORY_BENCH_KEEP_LOG') and os.path.exists(log):
                prefix = os.environ['QUILLORY_BENCH_KEEP_LOG']
                shutil.copy(log, f'{prefix}-{label}-{self.name}-{round_no}.log')
            shutil.rmtree(box, ignore_errors=True)
        if film:
            # A run that never showed all of its document may still have shown its first screen.
            self.screen = {'first': film.settled(1),
                           'shown': None if self.failure else film.settled(2)}
            if presses_keys(self.name):
                # The document is scrolled: what it shows at the end says nothing of when.
                self.screen = {}
                self.answer_keys(film)
            if film.keep:
                final = film.frames[-1]
                for at, band, whole in film.frames:
                    print(f'    {self.name} {at * 1000:6.0f} ms: document '
                          f'{"differs" if differs(band, final[1]) else "final"}, screen '
                          f'{"differs" if differs(whole, final[2]) else "final"}')
                print(f'    {self.name} events {self.events} ({film.count} frames)')
                for at, shot in film.kept:
                    write_png(os.path.join(self.shots or tempfile.gettempdir(),
                                           f'film-{label}-{self.name}-{at * 1000:05.0f}.png'), shot)
            if self.shots and film.last:
                write_png(os.path.join(self.shots, f'{label}-{self.name}-{round_no}.png'),
                          film.last)
        return self


TRACE_PHASE = re.compile(r'([a-z][a-z ]*?) (\d+)(?=,|\)|$| \()')


def trace_phases(line):
    """'document shown in 812 ms (read 400, sanitise 300, ...)' as {phase: ms}."""
    inner = line[line.find('(') + 1:] if '(' in line else ''
    return {name.strip(): int(ms) for name, ms in TRACE_PHASE.findall(inner)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', default='build/release')
    parser.add_argument('--sizes', default='100K,1M,10M,50M')
    parser.add_argument('--rounds', type=int, default=3)
    parser.add_argument('--settle', type=float, default=2.0)
    parser.add_argument('--timeout', type=float, default=300)
    parser.add_argument('--only', default='stream,string,parts,reader,keys,rest,stream-rest',
                        help='which programs to run, comma-separated')
    parser.add_argument('--shots', help='a folder for the screenshots at "shown" and later')
    parser.add_argument('--rest-wait', type=float, default=0.0,
                        help='seconds to wait after "shown" before the presses at rest')
    args = parser.parse_args()
    reader = os.path.abspath(os.path.join(args.build, 'app', 'quillory'))
    floor = os.path.abspath(os.path.join(args.build, 'bench', 'startup', 'quillory-startup-floor'))
    render = os.path.join(args.build, 'tools', 'quillory-render')
    only = args.only.split(',')
    try:
        Screen()
        film = True
    except (OSError, RuntimeError):
        film = False
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    sources = markdown_sources()
    work = tempfile.mkdtemp(prefix='quillory-bench-doc-')
    table = []
    try:
        for label in args.sizes.split(','):
            size = parse_size(label)
            md = os.path.join(work, f'bench-{label}.md')
            make_document(md, size, sources)
            record = json.loads(subprocess.run([render, '--json', md], check=True,
                                               capture_output=True).stdout)
            page = os.path.join(work, f'bench-{label}.html')
            with open(page, 'w', encoding='utf-8') as f:
                f.write(floor_page(record['html']))
            parts = os.path.join(work, f'bench-{label}-parts.html')
            with open(parts, 'w', encoding='utf-8') as f:
                f.write(parts_page(record['html']))
            del record
            programs = {'stream': [floor, '--uri', page], 'string': [floor, '--string', page],
                        'parts': [floor, '--uri', parts],
                        'reader': [reader, md], 'keys': [reader, md],
                        'stream-keys': [floor, '--uri', page], 'rest': [reader, md],
                        'stream-rest': [floor, '--uri', page]}
            runs = {name: [] for name in programs if name in only}
            for round_no in range(args.rounds):
                for name in runs:
                    run = Run(name, programs[name], work, args.settle, args.timeout, film,
                              args.shots, args.rest_wait).go(round_no, label)
                    if run.failure:
                        print(f'  {label} {name}: {run.failure}', flush=True)
                    runs[name].append(run)
            table.append((label, os.path.getsize(md), runs))
            report_size(label, os.path.getsize(md), runs)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    report_summary(table)
    return 0


def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def summary(runs):
    """Medians: the screen's times where there is a screen, else the page's own reports."""
    def moment(run, key):
        return run.screen.get(key) if run.screen.get(key) is not None else run.events.get(key)
    return {'first': med([moment(r, 'first') for r in runs]),
            'shown': med([moment(r, 'shown') for r in runs]),
            'page first': med([r.events.get('first') for r in runs]),
            'page shown': med([r.events.get('shown') for r in runs]),
            'peak': med([r.peak for r in runs]) / 1024,
            'keys': [a for r in runs for a in r.answers],
            'idle keys': [a for r in runs for a in r.idle_answers],
            'idle rounds': [r.idle_answers for r in runs]}


def ms(value):
    return '-' if value is None else f'{value * 1000:.0f}'


def report_size(label, size, runs):
    print(f'\n{label} document ({size} bytes of Markdown), {len(next(iter(runs.values())))} '
          'rounds, medians (ms from the process start; screen, then the page\'s own report):')
    print(f'  {"program":8} {"first":>7} {"shown":>7} {"page first":>11} {"page shown":>11} '
          f'{"peak MiB":>9}')
    for name, group in runs.items():
        s = summary(group)
        if name.endswith('rest'):
            answers = s['idle keys']
            print(f'  {name:8} PageDown once it is all shown, nothing pressed before: ' + (
                f'{len(answers)} presses, answered in {ms(med(answers))} ms (median), '
                f'{ms(max(answers))} ms (longest); each round: ' + '; '.join(
                    ' '.join(ms(a) for a in r) for r in s['idle rounds'])
                if answers else 'none'))
            continue
        if name.endswith('keys'):
            for when, answers in (('while the document comes in', s['keys']),
                                  ('once it is all shown', s['idle keys'])):
                print(f'  {name:8} PageDown {when}: ' + (
                    f'{len(answers)} presses, answered in {ms(med(answers))} ms (median), '
                    f'{ms(max(answers))} ms (longest)' if answers else 'none'))
            continue
        print(f'  {name:8} {ms(s["first"]):>7} {ms(s["shown"]):>7} {ms(s["page first"]):>11} '
              f'{ms(s["page shown"]):>11} {s["peak"]:9.0f}')
    traces = [trace_phases(r.trace) for r in runs.get('reader', []) if r.trace]
    if traces:
        phases = list(traces[0])
        print('  reader trace (page ms per phase, median): ' + ', '.join(
            f'{p} {med([t.get(p) for t in traces]):.0f}' for p in phases))
    sys.stdout.flush()


def ratios(runs, program, floor):
    """The program's first screen, whole document and peak memory as ratios of the floor's."""
    if program not in runs or floor not in runs:
        return []
    r, f = summary(runs[program]), summary(runs[floor])
    out = []
    for key in ('first', 'shown'):
        if r[key] is not None and f[key] is not None:
            out.append(f'{key} {r[key] / f[key]:.2f}x ({(r[key] - f[key]) * 1000:+.0f} ms)')
    out.append(f'memory {r["peak"] / f["peak"]:.2f}x')
    return out


def report_summary(table):
    print('\nthe reader against the streamed floor (first screen, whole document shown, peak '
          'memory):')
    for label, _, runs in table:
        parts = ratios(runs, 'reader', 'stream')
        keys = summary(runs['keys'])['keys'] if 'keys' in runs else []
        if keys:
            parts.append(f'PageDown {ms(med(keys))}/{ms(max(keys))} ms (median/longest)')
        rest = summary(runs['rest'])['idle keys'] if 'rest' in runs else []
        floor_rest = summary(runs['stream-rest'])['idle keys'] if 'stream-rest' in runs else []
        if rest:
            parts.append(f'PageDown at rest {ms(med(rest))}/{ms(max(rest))} ms'
                         + (f' (floor {ms(med(floor_rest))}/{ms(max(floor_rest))})'
                            if floor_rest else ''))
        if parts:
            print(f'  {label:>5}: ' + ', '.join(parts))
    if any('parts' in runs for _, _, runs in table):
        print('\nthe parts floor against the streamed floor (the engine\'s own price for a document '
              'shown in parts), and the reader against the parts floor:')
        for label, _, runs in table:
            engine, reader = ratios(runs, 'parts', 'stream'), ratios(runs, 'reader', 'parts')
            if engine or reader:
                print(f'  {label:>5}: parts/stream ' + (', '.join(engine) or '-')
                      + '; reader/parts ' + (', '.join(reader) or '-'))
    print('  goals: 100K and 1M shown at most 1.2x; 10M and 50M first screen within 1000 ms of '
          'the floor\'s; PageDown answered within 100 ms while a document comes in and at rest; '
          'memory at most 1.2x')


if __name__ == '__main__':
    sys.exit(main())
