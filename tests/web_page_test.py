#!/usr/bin/python3
"""The page in a real browser: headless Chromium opens the one-file page alone,
from disk and from a static server, opens the example fonts, every font of a
folder of real fonts (when it is there) and damaged fonts made here, and
checks each against glyphmint-bridge on the command line: the download
controls it offers, each download's name and bytes (a picture's pixels), the
lines the program prints beside the download they concern, a refusal shown
once, the sheet's size and pixels, and that the page makes no request beyond
itself. Then it drives the tool: zoom, the glyph under the pointer, a glyph
chosen and drawn large, one pixel edited with every download read back by
the command line, undo and redo, a header edit, back to the file, the text
sample with characters the font lacks, a drop outside the drop box, the
codes a character set gives a Unicode font's glyphs under the pointer, a
click on such a renumbered cell choosing and editing the glyph drawn there
(in a BDF and a PSF font), and a browser without WebAssembly.

Usage: web_page_test.py --page PAGE.html --bridge GLYPHMINT-BRIDGE
                        [--fonts DIR] [--screenshot FILE.png]
                        [--screenshots DOCS [--update-screenshots]]

With --screenshots, the README's screenshots of the page (light and dark,
wide and narrow) are made again and compared with those in DOCS, within the
tolerance SHOT_SHARE says; with --update-screenshots they are written there.
"""

import argparse
import base64
import functools
import http.server
import threading
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Every download control the page may show: its extension and the options
# it adds to the command line.
FORMATS = {
    "fnt": (".fnt", []),
    "fnt-le": ("-le.fnt", ["--little-endian"]),
    "txt": (".txt", []),
    "c": (".c", []),
    "bdf": (".bdf", []),
    "psf": (".psf", []),
    "psf1": ("-psf1.psf", ["--psf1"]),
    "ttf": (".ttf", []),
    "otb": (".otb", []),
    "png": (".png", []),
}


# The controls shown only where the program makes the file.
WHERE_IT_APPLIES = ("psf1",)


# Documents of the browser itself, whose requests are not the page's.
BROWSER_PAGES = ("chrome://", "chrome-untrusted://", "devtools://")


class Checks:
    """Counts checks and reports the failed ones as they happen."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, condition, what):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAILED: {what}", flush=True)
        return condition


def png_pixels(data):
    """The pixels of a non-interlaced PNG of grey (1, 2, 4 or 8 bits), of a
    palette (1, 2, 4 or 8 bits) or of 8-bit RGB or RGBA, as (width, height,
    grey bytes); None when a pixel is not a grey, opaque one."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, chunks = 8, {}
    idat = b""
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks[kind] = body
        pos += 12 + length
    header = chunks[b"IHDR"]
    width = int.from_bytes(header[0:4], "big")
    height = int.from_bytes(header[4:8], "big")
    depth, colour, interlace = header[8], header[9], header[12]
    assert interlace == 0 and (colour in (0, 3) and depth in (1, 2, 4, 8) or
                               colour in (2, 6) and depth == 8), "unexpected PNG form"
    channels = {0: 1, 2: 3, 3: 1, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = (width * channels * depth + 7) // 8
    unit = max(1, channels * depth // 8)  # the bytes a filter looks back
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - unit] if i >= unit else 0
            up = previous[i]
            corner = previous[i - unit] if i >= unit else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 0xFF
        rows.append(bytes(line))
        previous = line
    if depth < 8:
        per_byte, mask = 8 // depth, (1 << depth) - 1
        rows = [bytes((row[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask
                      for x in range(width)) for row in rows]
    pixels = b"".join(rows)
    if colour == 3:
        palette = chunks[b"PLTE"]
        alpha = chunks.get(b"tRNS", b"")
        grey = bytearray()
        for index in pixels:
            r, g, b = palette[3 * index:3 * index + 3]
            if r != g or g != b or (index < len(alpha) and alpha[index] != 0xFF):
                return None
            grey.append(r)
        return width, height, bytes(grey)
    if channels == 1:
        if depth < 8:
            pixels = bytes(v * 255 // ((1 << depth) - 1) for v in pixels)
        return width, height, pixels
    grey = pixels[0::channels]
    for c in range(1, 3):
        if pixels[c::channels] != grey:
            return None
    if channels == 4 and pixels[3::4] != b"\xff" * (width * height):
        return None
    return width, height, grey


def run_bridge(bridge, font_path, args, work):
    """glyphmint-bridge run as the page runs it: in a folder that holds a copy
    of the font, on its bare name. Returns (status, stderr text, output
    bytes or None)."""
    folder = pathlib.Path(tempfile.mkdtemp(dir=work))
    shutil.copyfile(font_path, folder / font_path.name)
    output = args[-1]
    done = subprocess.run([str(bridge), *args], cwd=folder, capture_output=True)
    out_path = folder / output
    data = out_path.read_bytes() if done.returncode == 0 and out_path.exists() else None
    shutil.rmtree(folder)
    return done.returncode, done.stderr.decode("utf-8", "replace"), data


def shown_lines(said):
    lines = said.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return "\n".join(line for line in lines if line not in ("done.", "aborted."))


def start_browser(downloads, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1100,1500",
                 f"--user-data-dir={profile}"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        # Chromium's sandbox does not run as root.
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    # Every download is allowed as it comes: on a busy machine the click that
    # starts one may be old by the time the browser takes it, and a download
    # not started by a fresh click would wait for a permission no one gives.
    # Nor is a download held back for a reputation check that has no network.
    options.add_experimental_option("prefs", {
        "profile.default_content_setting_values.automatic_downloads": 1,
        "download.prompt_for_download": False,
        "safebrowsing.enabled": False,
    })
    service = Service(executable_path=shutil.which("chromedriver") or "/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(downloads)})
    return driver


# How long the page and the browser may take for one conversion or one
# download. Waits end as soon as the thing waited for is there; this is only
# how long a busy machine may take before the check gives up on it.
PATIENCE = 300


def body_state(driver):
    """The page's state and the generation of its current conversion."""
    body = driver.find_element(By.TAG_NAME, "body")
    return body.get_attribute("data-state"), int(body.get_attribute("data-generation") or 0)


def wait_until_converted(driver, before):
    """Waits until a conversion begun after generation before has put all of
    its links and pictures in place."""
    def converted(d):
        state, generation = body_state(d)
        return state == "ready" and generation > before
    WebDriverWait(driver, PATIENCE).until(converted)


def download(driver, link, folder):
    """Clicks link with the browser's downloads going to a folder of their
    own, so that no earlier download of the same name, however late the
    browser is in finishing it, can rename or hide this one. Returns the
    path of the one file downloaded, or None."""
    folder.mkdir()
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(folder)})
    link.click()
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        files = list(folder.iterdir())
        if len(files) == 1 and not files[0].name.endswith(".crdownload"):
            return files[0]
        time.sleep(0.05)
    return None


def open_font(driver, path):
    _, before = body_state(driver)
    # A fresh file input each time: the same file chosen twice in a row
    # would fire no change.
    driver.execute_script("document.getElementById('font-file').value = '';")
    driver.find_element(By.ID, "font-file").send_keys(str(path))
    wait_until_converted(driver, before)


def set_option(driver, option, value):
    _, before = body_state(driver)
    driver.execute_script(
        "const s = document.querySelector(`[data-option='${arguments[0]}']`);"
        "s.value = arguments[1]; s.dispatchEvent(new Event('change'));", option, value)
    wait_until_converted(driver, before)


def canvas_pixels(driver, element_id):
    """The canvas's size and pixels as grey bytes (None where one is not an
    opaque grey)."""
    result = driver.execute_script("""
        const canvas = document.getElementById(arguments[0]);
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let grey = '', ok = true;
        const bytes = new Uint8Array(data.length / 4);
        for (let i = 0; i < bytes.length; ++i) {
          const r = data[4 * i];
          if (data[4 * i + 1] !== r || data[4 * i + 2] !== r || data[4 * i + 3] !== 255) ok = false;
          bytes[i] = r;
        }
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) {
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        return [canvas.width, canvas.height, ok, btoa(text)];
    """, element_id)
    width, height, ok, grey = result
    return width, height, base64.b64decode(grey) if ok else None


def check_font(driver, checks, bridge, path, work, downloads, offered, options):
    """Opens path (already open in the page with options) and checks every
    offered control against the command line."""
    name = path.name
    stem = name[:name.rfind(".")] if name.rfind(".") > 0 else name
    program = {}
    for fmt in offered:
        extension, extra = FORMATS[fmt]
        args = list(extra)
        if options.get("charset"):
            args += ["--charset", options["charset"]]
        if fmt == "png" and options.get("scale"):
            args += ["--scale", options["scale"]]
        args += [name, "-o", stem + extension]
        program[fmt] = run_bridge(bridge, path, args, work)
    words = {shown_lines(said) for _, said, _ in program.values()}
    refusal = driver.find_element(By.ID, "refusal")
    if all(status != 0 for status, _, _ in program.values()) and len(words) == 1:
        # Refused as a whole: the words once, and nothing of a font.
        said = words.pop()
        checks.check(refusal.is_displayed() and
                     driver.find_element(By.ID, "refusal-words").text == said,
                     f"{name}: refused by the program with {said!r}, the page shows "
                     f"{refusal.text!r}")
        checks.check(not driver.find_element(By.ID, "font").is_displayed(),
                     f"{name}: refused, yet the page shows a font's section")
        page_text = driver.find_element(By.TAG_NAME, "body").text
        checks.check(page_text.count(said.split("\n")[0]) == 1,
                     f"{name}: the refusal is shown {page_text.count(said.split(chr(10))[0])} times")
        links = driver.find_elements(By.CSS_SELECTOR, "#downloads [data-format]")
        checks.check(not links, f"{name}: refused, yet the page offers {len(links)} downloads")
        return
    checks.check(not refusal.is_displayed(), f"{name}: a refusal is shown: {refusal.text!r}")
    shown = [e.get_attribute("data-format")
             for e in driver.find_elements(By.CSS_SELECTOR, "#downloads [data-format]")]
    offered = [f for f in offered if f not in WHERE_IT_APPLIES or program[f][0] == 0]
    checks.check(shown == offered, f"{name}: the page offers {shown}, the program {offered}")
    for fmt in offered:
        extension, extra = FORMATS[fmt]
        output = stem + extension
        args = list(extra)
        if options.get("charset"):
            args += ["--charset", options["charset"]]
        if fmt == "png" and options.get("scale"):
            args += ["--scale", options["scale"]]
        args += [name, "-o", output]
        what = f"{name} {fmt} ({' '.join(args)})"
        status, said, expected = program[fmt]
        runs = driver.find_elements(By.CSS_SELECTOR, f"#downloads [data-run='{fmt}'] pre")
        page_lines = runs[0].text if runs else ""
        checks.check(page_lines == shown_lines(said),
                     f"{what}: the page says {page_lines!r}, the program {said!r}")
        link = driver.find_element(By.CSS_SELECTOR, f"#downloads [data-format='{fmt}']")
        href = link.get_attribute("href")
        if status != 0:
            checks.check(href is None, f"{what}: the program refuses it, the page offers {href}")
            continue
        if not checks.check(href is not None and href.startswith("blob:"),
                            f"{what}: no Blob URL download ({href})"):
            continue
        checks.check(link.get_attribute("download") == output,
                     f"{what}: download named {link.get_attribute('download')!r}")
        if fmt == "ttf":
            # The browser takes the TrueType it was given as a web font and
            # sets the sample in it.
            face = driver.execute_script("""
                const element = document.getElementById('browser-text');
                const family = element.style.fontFamily;
                return [element.dataset.face, family !== '' &&
                        document.fonts.check('16px ' + family), element.textContent];
            """)
            sample = driver.find_element(By.ID, "sample-text").get_attribute("value")
            checks.check(face == ["loaded", True, sample],
                         f"{what}: the sample as browser text through @font-face: {face}")
        state, current = body_state(driver)
        checks.check(state == "ready" and link.get_attribute("data-generation") == str(current),
                     f"{what}: the link is of conversion {link.get_attribute('data-generation')},"
                     f" the page {state} with conversion {current}")
        got = download(driver, link, downloads / f"{len(list(downloads.iterdir()))}")
        if not checks.check(got is not None, f"{what}: nothing downloaded"):
            continue
        checks.check(got.name == output, f"{what}: downloaded as {got.name!r}")
        data = got.read_bytes()
        if fmt != "png":
            checks.check(data == expected,
                         f"{what}: {len(data)} bytes downloaded differ from the program's "
                         f"{len(expected)}")
            continue
        want = png_pixels(expected)
        checks.check(png_pixels(data) == want, f"{what}: the PNG's pixels differ")
        sheet = canvas_pixels(driver, "sheet")
        checks.check(sheet[:2] == want[:2] or options.get("scale") not in (None, "1"),
                     f"{what}: sheet canvas {sheet[:2]}, the PNG {want[:2]}")
        checks.check(sheet == want, f"{what}: the sheet's pixels differ from the PNG's")


def read_bdf(data):
    """A BDF font as its lines before the glyphs and, by code, each glyph's
    lines but its box and bitmap, and its ink pixels as a set of (x right of
    the pen, y above the baseline)."""
    lines = data.decode("latin-1").split("\n")
    head, glyphs, i = [], {}, 0
    while i < len(lines) and not lines[i].startswith("STARTCHAR"):
        head.append(lines[i])
        i += 1
    while i < len(lines) and lines[i].startswith("STARTCHAR"):
        kept, code, box = [], None, (0, 0, 0, 0)
        while lines[i] != "BITMAP":
            words = lines[i].split()
            if words[0] == "ENCODING":
                code = int(words[1])
            if words[0] == "BBX":
                box = tuple(int(w) for w in words[1:5])
            else:
                kept.append(lines[i])
            i += 1
        i += 1
        ink, row = set(), 0
        width, height, left, bottom = box
        while lines[i] != "ENDCHAR":
            bits = int(lines[i], 16) if lines[i] else 0
            length = len(lines[i]) * 4
            for x in range(width):
                if bits >> (length - 1 - x) & 1:
                    ink.add((left + x, bottom + height - 1 - row))
            row += 1
            i += 1
        i += 1
        glyphs[code] = (kept, ink)
    return head, glyphs


def read_back(bridge, name, data, work):
    """The BDF glyphmint-bridge makes of a file of the given name and bytes."""
    folder = pathlib.Path(tempfile.mkdtemp(dir=work))
    (folder / name).write_bytes(data)
    done = subprocess.run([str(bridge), name, "-o", "back.bdf"], cwd=folder, capture_output=True)
    back = (folder / "back.bdf").read_bytes() if done.returncode == 0 else None
    shutil.rmtree(folder)
    return back


def page_downloads(driver, downloads, formats):
    """What each download of the page's current conversion offers, by
    format, as (its name, its bytes): the bytes read from the link's Blob
    URL in the page, its name the link's. (None, None) for one the page
    refuses. The browser's own downloads are checked, file by file, for
    every font in check_font(); the edits' many downloads are read so,
    which no download limit of the browser's can hold up under load."""
    got = {}
    for fmt in formats:
        links = driver.find_elements(By.CSS_SELECTOR, f"#downloads [data-format='{fmt}']")
        if not links or links[0].get_attribute("href") is None:
            got[fmt] = (None, None)
            continue
        data = driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch(arguments[0].href).then((r) => r.arrayBuffer()).then((buffer) => {
              const bytes = new Uint8Array(buffer);
              let text = '';
              for (let i = 0; i < bytes.length; i += 0x8000) {
                text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
              }
              done(btoa(text));
            }, () => done(null));""", links[0])
        got[fmt] = (links[0].get_attribute("download"), base64.b64decode(data)) \
            if data is not None else (None, None)
    return got


def differences_of_c(a, b):
    """The places where two C files differ, as pairs of differing numbers;
    None when they differ elsewhere than in a number."""
    import re
    ta, tb = re.findall(r"0x[0-9A-Fa-f]+|\d+|\S", a.decode()), \
        re.findall(r"0x[0-9A-Fa-f]+|\d+|\S", b.decode())
    if len(ta) != len(tb):
        return None
    pairs = []
    for x, y in zip(ta, tb):
        if x != y:
            try:
                pairs.append((int(x, 0), int(y, 0)))
            except ValueError:
                return None
    return pairs


def wait_edited(driver, act):
    """Does act, then waits for the conversion it begins."""
    _, before = body_state(driver)
    act()
    wait_until_converted(driver, before)


def viewport_point(driver, element, x, y, scroll=True):
    """The point (x, y) CSS pixels from element's top left corner, in the
    window's CSS pixels, first scrolled into the middle of the element's
    scroll box and of the window, unless scroll is False."""
    return driver.execute_script("""
        const [element, x, y, scroll] = arguments;
        let r = element.getBoundingClientRect();
        if (scroll) {
          const box = element.parentElement;
          const b = box.getBoundingClientRect();
          box.scrollLeft += r.left + x - (b.left + b.width / 2);
          box.scrollTop += r.top + y - (b.top + b.height / 2);
          r = element.getBoundingClientRect();
          window.scrollBy(r.left + x - window.innerWidth / 2, r.top + y - window.innerHeight / 2);
          r = element.getBoundingClientRect();
        }
        return [Math.floor(r.left + x), Math.floor(r.top + y)];""", element, x, y, scroll)


def pointer(driver, points, press=False):
    """The pointer moved through points of the window, pressed from the
    first to the last when press is set, clicked at the one point when it
    is alone and press is set."""
    actions = ActionChains(driver)
    move = actions.w3c_actions.pointer_action
    move.move_to_location(*points[0])
    if press:
        move.pointer_down()
        for point in points[1:]:
            move.move_to_location(*point)
        move.pointer_up()
    actions.perform()


def sheet_point(driver, x, y):
    """The window's point of the sheet picture's point (x, y), scrolled into
    view."""
    sheet = driver.find_element(By.ID, "sheet")
    zoom = float(sheet.get_attribute("data-zoom"))
    return viewport_point(driver, sheet, x * zoom, y * zoom)


def cell_centre(layout, code):
    row = layout["rows"].index(code // 16 * 16)
    column = code % 16
    return (layout["grid_left"] + column * layout["cell_pitch_x"] + layout["cell_pitch_x"] // 2,
            layout["grid_top"] + row * layout["cell_pitch_y"] + layout["cell_pitch_y"] // 2)


def check_looking(driver, checks, example):
    """Zoom by control and keys, the glyph under the pointer, and a glyph
    chosen by a click and by the keys, drawn large."""
    open_font(driver, example)
    sheet = driver.find_element(By.ID, "sheet")
    box = driver.find_element(By.ID, "sheet-box")
    width = int(sheet.get_attribute("width"))
    for zoom in ("1", "4", "16"):
        driver.execute_script("const z = document.getElementById('zoom'); z.value = arguments[0];"
                              "z.dispatchEvent(new Event('change'));", zoom)
        checks.check(sheet.size["width"] == width * int(zoom),
                     f"zoom {zoom}: the sheet is {sheet.size['width']} wide, the picture {width}")
    box.send_keys("-")
    checks.check(sheet.size["width"] == width * 15, f"zoom out by key: {sheet.size['width']}")
    box.send_keys("0")
    fit = float(sheet.get_attribute("data-zoom"))
    checks.check(driver.find_element(By.ID, "zoom").get_attribute("value") == "fit" and
                 sheet.size["width"] <= box.size["width"] and fit >= 1,
                 f"zoom to fit by key: the sheet {sheet.size['width']} wide in a box "
                 f"{box.size['width']} wide")
    box.send_keys("+")
    checks.check(sheet.size["width"] == width * (int(fit) + 1),
                 f"zoom in by key from {fit}: {sheet.size['width']}")
    driver.execute_script("const z = document.getElementById('zoom'); z.value = '1';"
                          "z.dispatchEvent(new Event('change'));")

    layout = json.loads(sheet.get_attribute("data-layout"))
    readout = driver.find_element(By.ID, "under-pointer")
    for code in (65, 0x7E):
        pointer(driver, [sheet_point(driver, *cell_centre(layout, code))])
        checks.check(readout.get_attribute("data-code") == str(code) and
                     readout.text.startswith(f"code {code} (0x{code:02X})") and
                     "advance " in readout.text,
                     f"pointer on the cell of {code}: the page says {readout.text!r}")
    # Under a character set the sheet writes each glyph's character beside
    # its code, and its cells widen: the layout is the picture's still.
    set_option(driver, "charset", "cp437")
    layout = json.loads(sheet.get_attribute("data-layout"))
    checks.check((layout["width"], layout["height"]) ==
                 (int(sheet.get_attribute("width")), int(sheet.get_attribute("height"))),
                 f"the layout's size {layout['width']} x {layout['height']} is not the sheet's")
    pointer(driver, [sheet_point(driver, *cell_centre(layout, 65))])
    checks.check(readout.text.startswith("code 65 (0x41), \u201cA\u201d U+0041, advance "),
                 f"pointer on the cell of 65 under cp437: the page says {readout.text!r}")
    set_option(driver, "charset", "")
    layout = json.loads(sheet.get_attribute("data-layout"))
    pointer(driver, [sheet_point(driver, *cell_centre(layout, 65))], press=True)
    title = driver.find_element(By.ID, "glyph-title")
    checks.check(title.text == "Glyph 65 (0x41)", f"a click on the cell of 65 chooses {title.text!r}")
    box.send_keys(Keys.ARROW_RIGHT)
    checks.check(title.text == "Glyph 66 (0x42)", f"the right arrow chooses {title.text!r}")
    box.send_keys(Keys.ARROW_DOWN)
    checks.check(title.text == "Glyph 82 (0x52)", f"the down arrow chooses {title.text!r}")
    box.send_keys(Keys.ARROW_LEFT, Keys.ARROW_UP)
    checks.check(title.text == "Glyph 65 (0x41)", f"back by the arrows: {title.text!r}")
    view = driver.find_element(By.ID, "glyph-view")
    checks.check(view.get_attribute("aria-label").startswith("Glyph code 65") and
                 int(view.get_attribute("width")) > 0,
                 f"the large view of 65: {view.get_attribute('aria-label')!r}")
    return layout


# A small font numbered by Unicode, drawn here: 'A' and 'e' with an acute
# accent (U+00E9), which cp437 holds under code 0x82, not 0xE9.
ACCENTS_BDF = """STARTFONT 2.1
FONT -Test-Accents-Medium-R-Normal--8-80-75-75-P-55-ISO10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 6 8 0 -1
STARTPROPERTIES 4
FONT_ASCENT 7
FONT_DESCENT 1
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
ENDPROPERTIES
CHARS 2
STARTCHAR A
ENCODING 65
SWIDTH 625 0
DWIDTH 5 0
BBX 5 7 0 0
BITMAP
20
50
88
F8
88
88
88
ENDCHAR
STARTCHAR eacute
ENCODING 233
SWIDTH 750 0
DWIDTH 6 0
BBX 4 7 1 0
BITMAP
20
40
60
90
F0
80
70
ENDCHAR
ENDFONT
"""


def txt_codes(text):
    """The codes of a TXT font's glyphs, in its order."""
    codes = []
    for line in text.split("\n"):
        if line.startswith("char '") and line.endswith("'") and len(line) == 8:
            codes.append(ord(line[6]))
        elif line.startswith("char "):
            codes.append(int(line.split()[1], 0))
    return codes


def check_recoded_pointer(driver, checks, bridge, work):
    """A Unicode font under a character set: the sheet gives each glyph the
    set's code, and the glyph under the pointer is named by the code the
    sheet labels, as the command line draws it."""
    path = pathlib.Path(work) / "accents.bdf"
    path.write_text(ACCENTS_BDF)
    open_font(driver, path)
    set_option(driver, "charset", "cp437")
    status, said, picture = run_bridge(
        bridge, path, ["--charset", "cp437", path.name, "-o", "accents.png"], work)
    if not checks.check(status == 0, f"{path.name}: the program draws no sheet: {said!r}"):
        return
    checks.check(canvas_pixels(driver, "sheet") == png_pixels(picture),
                 f"{path.name} under cp437: the sheet's pixels differ from the PNG's")
    # The codes the program gives the glyphs under the set, as its GDOS text
    # form writes them: the PNG labels its cells by the same.
    status, said, text = run_bridge(
        bridge, path, ["--charset", "cp437", path.name, "-o", "accents.txt"], work)
    if not checks.check(status == 0, f"{path.name}: no TXT from the program: {said!r}"):
        return
    codes = txt_codes(text.decode())
    checks.check(codes == [0x41, 0x82], f"{path.name} under cp437: the program's codes {codes}")
    layout = json.loads(driver.find_element(By.ID, "sheet").get_attribute("data-layout"))
    checks.check(layout["rows"] == [0x40, 0x80],
                 f"{path.name} under cp437: the layout's rows {layout['rows']}")
    if layout["rows"] == [0x40, 0x80]:
        readout = driver.find_element(By.ID, "under-pointer")
        pointer(driver, [sheet_point(driver, *cell_centre(layout, 0x82))])
        checks.check(readout.get_attribute("data-code") == str(0x82) and
                     readout.text.startswith("code 130 (0x82), \u201c\u00e9\u201d U+00E9, "
                                             "advance 6"),
                     f"pointer on the cell of 0x82 under cp437: the page says {readout.text!r}")
    set_option(driver, "charset", "")


# The same font with a glyph past the console fonts' 512 codes, the euro
# sign (U+20AC, which cp437 lacks): its PSF keeps the glyphs in this order
# with a table of their characters, so the glyph of 0x82 under cp437 is the
# file's second.
ACCENTS_EURO_BDF = ACCENTS_BDF.replace("CHARS 2", "CHARS 3").replace("ENDFONT", """STARTCHAR Euro
ENCODING 8364
SWIDTH 625 0
DWIDTH 5 0
BBX 5 7 0 0
BITMAP
38
40
F0
40
F0
40
38
ENDCHAR
ENDFONT""")


def view_ink(driver):
    """The pixels the large view draws as ink (x right of the pen, y above
    the baseline): those whose square is black at its centre."""
    return {tuple(p) for p in driver.execute_script("""
        const view = document.getElementById('glyph-view');
        const left = Number(view.dataset.left), top = Number(view.dataset.top);
        const size = Number(view.dataset.pixel);
        const data = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
        const ink = [];
        for (let row = 0; (row + 1) * size < view.height; ++row) {
          for (let column = 0; (column + 1) * size < view.width; ++column) {
            const at = 4 * ((row * size + (size >> 1)) * view.width + column * size + (size >> 1));
            if (data[at] === 0 && data[at + 1] === 0 && data[at + 2] === 0) {
              ink.push([left + column, top - 1 - row]);
            }
          }
        }
        return ink;""")}


def check_recoded_click(driver, checks, bridge, path, work, downloads, formats, own_code):
    """A font whose sheet cp437 renumbers (its e with an acute accent,
    U+00E9, drawn under 0x82): a click on the cell of 0x82 chooses that
    glyph and draws it large; one pixel of it cleared, every download under
    cp437 differs from the command line's in that pixel alone, and the glyph
    stays chosen on the sheet without the set, under own_code."""
    open_font(driver, path)
    set_option(driver, "charset", "cp437")
    sheet = driver.find_element(By.ID, "sheet")
    layout = json.loads(sheet.get_attribute("data-layout"))
    if not checks.check(0x80 in layout["rows"],
                        f"{path.name} under cp437: the layout's rows {layout['rows']}"):
        set_option(driver, "charset", "")
        return
    pointer(driver, [sheet_point(driver, *cell_centre(layout, 0x82))], press=True)
    title = driver.find_element(By.ID, "glyph-title").text
    info = driver.find_element(By.ID, "glyph-info").text
    checks.check(title == "Glyph 130 (0x82)" and
                 info.startswith("code 130 (0x82), \u201c\u00e9\u201d U+00E9, advance 6"),
                 f"{path.name} under cp437, a click on 0x82: {title!r}, {info!r}")
    _, glyphs = read_bdf(command_line_files(bridge, path, work, ["bdf"])["bdf"])
    accented = glyphs[0xE9][1] if 0xE9 in glyphs else set()
    checks.check(accented and view_ink(driver) == accented,
                 f"{path.name} under cp437: the large view of 0x82 draws "
                 f"{sorted(view_ink(driver))}, not the file's glyph {sorted(accented)}")
    pixel = sorted(accented)[len(accented) // 2] if accented else (0, 0)
    wait_edited(driver, lambda: click_glyph_pixel(driver, *pixel))
    check_edited_downloads(driver, checks, bridge, path, work, downloads, formats, 0x82, pixel,
                           "cp437", accented)
    # An advance of the glyph's own, which a console font cannot hold: the
    # BDF download carries it on that glyph alone.
    wait_edited(driver, lambda: driver.execute_script(
        "const f = document.getElementById('advance'); f.value = '7';"
        "f.dispatchEvent(new Event('change'));"))
    _, back = read_bdf(page_downloads(driver, downloads, ["bdf"])["bdf"][1] or b"")
    widths = {c: [line for line in kept if line.startswith("DWIDTH")]
              for c, (kept, _) in back.items()}
    wanted = {c: ["DWIDTH 7 0"] if c == 0xE9 else
              [line for line in kept if line.startswith("DWIDTH")]
              for c, (kept, _) in glyphs.items()}
    checks.check(widths == wanted, f"{path.name} under cp437, the advance of 0x82 made 7: "
                                   f"the BDF download's advances {widths}")
    wait_edited(driver, lambda: driver.find_element(By.ID, "undo").click())
    set_option(driver, "charset", "")
    title = driver.find_element(By.ID, "glyph-title").text
    checks.check(title == f"Glyph {own_code} (0x{own_code:02X})",
                 f"{path.name} without a set: the large view shows {title!r}, not {own_code}")
    checks.check(view_ink(driver) == accented - {pixel},
                 f"{path.name} without a set: the large view lost its glyph or its edit")
    wait_edited(driver, lambda: driver.find_element(By.ID, "back").click())


def glyph_points(driver, pixels):
    """The window's points of the centres of pixels of the large view (x
    right of the pen, y above the baseline), the first scrolled into view."""
    view = driver.find_element(By.ID, "glyph-view")
    left = int(view.get_attribute("data-left"))
    top = int(view.get_attribute("data-top"))
    size = int(view.get_attribute("data-pixel"))
    return [viewport_point(driver, view, (x - left) * size + size // 2,
                           (top - 1 - y) * size + size // 2, scroll=i == 0)
            for i, (x, y) in enumerate(pixels)]


def click_glyph_pixel(driver, x, y):
    pointer(driver, glyph_points(driver, [(x, y)]), press=True)


def command_line_files(bridge, path, work, formats, charset=None):
    """The files glyphmint-bridge makes of path, by format (None where it
    refuses)."""
    name = path.name
    stem = name[:name.rfind(".")] if name.rfind(".") > 0 else name
    files = {}
    for fmt in formats:
        extension, extra = FORMATS[fmt]
        options = [*extra, *(["--charset", charset] if charset else [])]
        files[fmt] = run_bridge(bridge, path, [*options, name, "-o", stem + extension], work)[2]
    return files


def placed(pixel, ink, there):
    """pixel of a glyph whose pixels are ink, where a file that moved the
    whole glyph put it (a console font keeps no baseline of its own): there
    is the glyph's pixels as the file reads back."""
    if not ink or not there:
        return pixel
    dx = min(x for x, _ in there) - min(x for x, _ in ink)
    dy = min(y for _, y in there) - min(y for _, y in ink)
    moved = {(x + dx, y + dy) for x, y in ink}
    return (pixel[0] + dx, pixel[1] + dy) if moved == there else pixel


def check_edited_downloads(driver, checks, bridge, path, work, downloads, formats, code, pixel,
                           charset=None, ink=None):
    """Every download of the page, its font edited by pixel of glyph code
    cleared, against the command line's of the file: read back by the
    command line, one glyph differs, in that pixel alone (the C file in one
    bit of one number, the picture in one square of the sheet's scale).
    With the glyph's pixels as ink, a file that moves the whole glyph is
    checked for the pixel where it put it. Returns the command line's files
    and the page's."""
    name = path.name
    stem = name[:name.rfind(".")] if name.rfind(".") > 0 else name
    program = command_line_files(bridge, path, work, formats, charset)
    refused = [fmt for fmt in formats if program[fmt] is None]
    for fmt in refused:
        links = driver.find_elements(By.CSS_SELECTOR, f"#downloads [data-format='{fmt}']")
        checks.check(all(link.get_attribute("href") is None for link in links),
                     f"{name} edited, {fmt}: the program refuses the file, the page offers it")
    edited = page_downloads(driver, downloads, [f for f in formats if f not in refused])
    for fmt in edited:
        got_name, data = edited[fmt]
        want_name = stem + FORMATS[fmt][0]
        what = f"{name} with pixel {pixel} of {code} cleared, {fmt}" + \
            (f" --charset {charset}" if charset else "")
        if not checks.check(got_name == want_name and data is not None,
                            f"{what}: downloaded {got_name!r}"):
            continue
        if fmt == "png":
            before, after = png_pixels(program["png"]), png_pixels(data)
            changed = [i for i in range(len(before[2])) if before[2][i] != after[2][i]]
            scale = json.loads(driver.find_element(By.ID, "sheet").get_attribute(
                "data-layout"))["scale"]
            checks.check(before[:2] == after[:2] and len(changed) == scale * scale and
                         all(after[2][i] == 255 for i in changed),
                         f"{what}: {len(changed)} pixels of the picture changed, "
                         f"not one square of {scale} x {scale} cleared")
            continue
        if fmt == "c":
            pairs = differences_of_c(program["c"], data)
            checks.check(pairs is not None and len(pairs) == 1 and
                         bin(pairs[0][0] ^ pairs[0][1]).count("1") == 1 and
                         pairs[0][1] & ~pairs[0][0] == 0,
                         f"{what}: the C file differs in {pairs}, not in one bit cleared")
            continue
        was = read_bdf(read_back(bridge, want_name, program[fmt], work))
        now = read_back(bridge, want_name, data, work)
        if not checks.check(now is not None, f"{what}: the command line cannot read it back"):
            continue
        now = read_bdf(now)
        checks.check(now[0] == was[0], f"{what}: the header read back differs")
        checks.check(now[1].keys() == was[1].keys(), f"{what}: the glyphs read back differ")
        other = [c for c in was[1] if c in now[1] and now[1][c] != was[1][c]]
        if checks.check(len(other) == 1, f"{what}: glyphs {other} changed, not one"):
            c = other[0]
            checks.check(now[1][c][0] == was[1][c][0] and
                         was[1][c][1] - now[1][c][1] == {placed(pixel, ink, was[1][c][1])} and
                         now[1][c][1] <= was[1][c][1],
                         f"{what}: glyph {c} read back lost "
                         f"{sorted(was[1][c][1] - now[1][c][1])}, gained "
                         f"{sorted(now[1][c][1] - was[1][c][1])}")
    return program, edited


def check_pixel_edit(driver, checks, bridge, path, work, downloads, formats, code):
    """One ink pixel of glyph code (the glyph in the large view) cleared by
    a click, and every download checked. Returns the command line's files
    of the font unedited, the page's edited ones, the pixel and the glyphs
    of the font."""
    name = path.name
    _, glyphs = read_bdf(command_line_files(bridge, path, work, ["bdf"])["bdf"])
    ink = sorted(glyphs[code][1])
    pixel = ink[len(ink) // 2]
    wait_edited(driver, lambda: click_glyph_pixel(driver, *pixel))
    checks.check(driver.find_element(By.ID, "font-title").text == name + " (edited)",
                 f"after an edit the page says {driver.find_element(By.ID, 'font-title').text!r}")
    program, edited = check_edited_downloads(driver, checks, bridge, path, work, downloads,
                                             formats, code, pixel)
    return program, edited, pixel, glyphs


def drag_glyph(driver, start, end):
    """A drag in the large view from pixel start to pixel end, along a row."""
    pixels = [(x, start[1]) for x in range(start[0], end[0] + 1)]
    pointer(driver, glyph_points(driver, pixels), press=True)


def check_editing(driver, checks, bridge, example, work, downloads, formats):
    """On the example, glyph 65 in the large view: one pixel cleared (every
    download read back), undo, redo, header and advance edits, back to the
    file, and a drag that sets a row of pixels, undone at once."""
    name = example.name
    stem = example.stem
    program, edited, pixel, glyphs = check_pixel_edit(driver, checks, bridge, example, work,
                                                      downloads, formats, 65)
    # The edit under a character set, as the file's conversions are.
    set_option(driver, "charset", "desktop")
    check_edited_downloads(driver, checks, bridge, example, work, downloads, formats, 65, pixel,
                           "desktop")
    set_option(driver, "charset", "")

    def fnt():
        return page_downloads(driver, downloads, ["fnt"])["fnt"][1]
    wait_edited(driver, lambda: driver.find_element(By.ID, "undo").click())
    checks.check(fnt() == program["fnt"] and
                 driver.find_element(By.ID, "font-title").text == name,
                 "after undo the FNT download is not the file's")
    wait_edited(driver, lambda: driver.find_element(By.ID, "redo").click())
    checks.check(fnt() == edited["fnt"][1], "after redo the FNT download is not the edit's")

    def set_field(field, value):
        driver.execute_script("const f = document.getElementById(arguments[0]);"
                              "f.value = arguments[1]; f.dispatchEvent(new Event('change'));",
                              field, value)
    wait_edited(driver, lambda: set_field("field-name", "Mended 9x15"))
    wait_edited(driver, lambda: set_field("field-id", "77"))
    wait_edited(driver, lambda: set_field("field-point", "12"))
    wait_edited(driver, lambda: set_field("advance", "5"))
    back = read_bdf(read_back(bridge, stem + ".fnt", fnt(), work))
    header = "\n".join(back[0])
    for line in ('GLYPHMINT_NAME "Mended 9x15"', "GLYPHMINT_FONT_ID 77", "GLYPHMINT_POINT 12"):
        checks.check(line in header, f"after the header edits the FNT read back lacks {line!r}")
    checks.check("DWIDTH 5 0" in back[1][65][0] and pixel not in back[1][65][1],
                 f"after the advance edit glyph 65 of the FNT reads back as {back[1][65][0]}")
    wait_edited(driver, lambda: driver.find_element(By.ID, "undo").click())
    back = read_bdf(read_back(bridge, stem + ".fnt", fnt(), work))
    dwidth = [line for line in glyphs[65][0] if line.startswith("DWIDTH")]
    checks.check([line for line in back[1][65][0] if line.startswith("DWIDTH")] == dwidth and
                 "GLYPHMINT_POINT 12" in "\n".join(back[0]),
                 "undo of the advance edit: glyph 65 or the point size read back wrong")
    wait_edited(driver, lambda: driver.find_element(By.ID, "back").click())
    again = page_downloads(driver, downloads, formats)
    for fmt in formats:
        same = png_pixels(again[fmt][1]) == png_pixels(program[fmt]) if fmt == "png" \
            else again[fmt][1] == program[fmt]
        checks.check(same, f"back to the file: the {fmt} download is not the file's")
    checks.check(driver.find_element(By.ID, "font-title").text == name and
                 driver.find_element(By.ID, "undo").get_attribute("disabled") is not None and
                 driver.find_element(By.ID, "field-name").get_attribute("value") ==
                 "Misc Fixed 9x15 proportional",
                 "back to the file: the title, undo or the name field")

    # A drag below the baseline, where 65 has no ink: one stroke, one edit.
    row = min(y for _, y in glyphs[65][1]) - 2
    wait_edited(driver, lambda: drag_glyph(driver, (0, row), (2, row)))
    back = read_bdf(read_back(bridge, stem + ".fnt", fnt(), work))
    checks.check(back[1][65][1] - glyphs[65][1] == {(0, row), (1, row), (2, row)} and
                 glyphs[65][1] <= back[1][65][1],
                 f"a drag along row {row} of 65: the FNT reads back with "
                 f"{sorted(back[1][65][1] ^ glyphs[65][1])} changed")
    wait_edited(driver, lambda: driver.find_element(By.ID, "undo").click())
    checks.check(fnt() == program["fnt"], "the drag undone in one step: the FNT is not the file's")

    # The keyboard: the cursor from the pen's start one right and one up,
    # and the space bar.
    view = driver.find_element(By.ID, "glyph-view")
    driver.execute_script("arguments[0].focus()", view)
    wait_edited(driver, lambda: view.send_keys(Keys.ARROW_RIGHT, Keys.ARROW_UP, Keys.SPACE))
    checks.check(driver.find_element(By.ID, "glyph-cursor").text.startswith("Pixel 1, 1: "),
                 f"the cursor: {driver.find_element(By.ID, 'glyph-cursor').text!r}")
    back = read_bdf(read_back(bridge, stem + ".fnt", fnt(), work))
    checks.check(back[1][65][1] ^ glyphs[65][1] == {(1, 1)},
                 f"the space bar on pixel (1, 1) of 65: the FNT reads back with "
                 f"{sorted(back[1][65][1] ^ glyphs[65][1])} changed")
    wait_edited(driver, lambda: driver.find_element(By.ID, "back").click())


def check_sample(driver, checks, bridge, example, work):
    """The sample with characters the font lacks, and cleared."""
    text = "Aü€ x\nB"
    kept = driver.find_element(By.ID, "sample-text").get_attribute("value")
    driver.execute_script("const t = document.getElementById('sample-text');"
                          "t.value = arguments[0]; t.dispatchEvent(new Event('input'));", text)
    missing = driver.find_element(By.ID, "sample-missing")
    checks.check(missing.get_attribute("data-missing") == "ü€" and "ü" in missing.text and
                 "€" in missing.text,
                 f"the sample {text!r} on {example.name}: the page says {missing.text!r}")
    status, said, expected = run_bridge(bridge, example,
                                        ["--sample", text, example.name, "-o", "s.png"], work)
    checks.check(status == 0 and canvas_pixels(driver, "sample") == png_pixels(expected),
                 "the sample with missing characters differs from the program's")
    driver.execute_script("const t = document.getElementById('sample-text');"
                          "t.value = ''; t.dispatchEvent(new Event('input'));")
    sample = driver.find_element(By.ID, "sample")
    checks.check(sample.get_attribute("width") == "0" and not sample.is_displayed() and
                 missing.text == "", "the sample cleared leaves a picture or words")
    driver.execute_script("const t = document.getElementById('sample-text');"
                          "t.value = arguments[0]; t.dispatchEvent(new Event('input'));", kept)


def check_for_everyone(driver, checks, name):
    """Every control labelled, every picture described, the results in a
    live region."""
    unlabelled = driver.execute_script("""
        const missing = [];
        for (const control of document.querySelectorAll('input, select, textarea, button')) {
          if (control.offsetParent === null) continue;
          const named = (control.labels && control.labels.length > 0) ||
                        control.getAttribute('aria-label') ||
                        (control.tagName === 'BUTTON' && control.textContent.trim() !== '');
          if (!named) missing.push(control.id || control.outerHTML.slice(0, 60));
        }
        for (const canvas of document.querySelectorAll('canvas')) {
          if (canvas.offsetParent === null) continue;
          if (canvas.getAttribute('role') !== 'img' || !canvas.getAttribute('aria-label'))
            missing.push(canvas.id);
        }
        return missing;""")
    checks.check(unlabelled == [], f"controls or pictures without a label: {unlabelled}")
    status = driver.find_element(By.ID, "status")
    offered = len(driver.find_elements(By.CSS_SELECTOR, "#downloads a[href]"))
    checks.check(status.get_attribute("role") == "status" and
                 status.text.startswith(f"{name}: {offered} downloads ready"),
                 f"the live region says {status.text!r} with {offered} downloads on the page")


def check_drop(driver, checks, path):
    """A font dropped on the footer, outside the drop box, is opened."""
    _, before = body_state(driver)
    driver.execute_script("""
        const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
        const transfer = new DataTransfer();
        transfer.items.add(new File([bytes], arguments[1]));
        const footer = document.querySelector('footer');
        for (const kind of ['dragenter', 'dragover', 'drop']) {
          footer.dispatchEvent(new DragEvent(kind, {bubbles: true, cancelable: true,
                                                    dataTransfer: transfer}));
        }""", base64.b64encode(path.read_bytes()).decode(), path.name)
    wait_until_converted(driver, before)
    checks.check(driver.find_element(By.ID, "font-title").text == path.name,
                 f"a drop on the footer opened {driver.find_element(By.ID, 'font-title').text!r}")


def check_without_webassembly(driver, checks, url):
    """A browser that runs no WebAssembly is told so."""
    script = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": "delete window.WebAssembly;"})
    try:
        driver.get(url)
        WebDriverWait(driver, PATIENCE).until(lambda d: body_state(d)[0] == "failed")
        words = driver.find_element(By.ID, "status").text
        checks.check("WebAssembly" in words, f"without WebAssembly the page says {words!r}")
    finally:
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                               {"identifier": script["identifier"]})


# The screenshots of the README: the page with the proportional example font
# open, its glyph 65 chosen, in fixed viewports, light and dark.
SCREENSHOTS = {
    "web-page.png": (1100, 1400, "light"),
    "web-page-dark.png": (1100, 1400, "dark"),
    "web-page-narrow.png": (400, 1200, "light"),
    "web-page-narrow-dark.png": (400, 1200, "dark"),
}

# How far a screenshot made again may be from the committed one: the share
# of pixels with a channel more than SHOT_CHANNEL apart. The page's own
# pictures are drawn on canvases, pixel for pixel the converter's (checked
# exactly above); its words are drawn by the browser's fonts, whose
# rendering a different version of a font package may move by a pixel.
SHOT_SHARE = 0.02
SHOT_CHANNEL = 16


def screenshot(driver, width, height, scheme):
    """The page in a viewport of width x height CSS pixels at one device
    pixel each, in the colour scheme given, as PNG bytes."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1,
                            "mobile": False})
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                           {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
    # Laid out at the new size, the sheet fitted to it, nothing focused (no
    # caret), scrolled to the top, and two frames drawn.
    driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const zoom = document.getElementById('zoom');
        zoom.value = 'fit';
        zoom.dispatchEvent(new Event('change'));
        document.activeElement.blur();
        window.scrollTo(0, 0);
        requestAnimationFrame(() => requestAnimationFrame(() => done()));""")
    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
    return base64.b64decode(shot["data"])


def shot_difference(driver, a, b):
    """The sizes of two PNG pictures and the number of their pixels more
    than SHOT_CHANNEL apart in a channel, compared in the browser."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const load = async (data) => {
          const image = new Image();
          image.src = 'data:image/png;base64,' + data;
          await image.decode();
          const canvas = document.createElement('canvas');
          canvas.width = image.naturalWidth;
          canvas.height = image.naturalHeight;
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          return context.getImageData(0, 0, canvas.width, canvas.height);
        };
        Promise.all([load(arguments[0]), load(arguments[1])]).then(([a, b]) => {
          let differ = 0;
          if (a.width === b.width && a.height === b.height) {
            for (let i = 0; i < a.data.length; i += 4) {
              for (let c = 0; c < 4; ++c) {
                if (Math.abs(a.data[i + c] - b.data[i + c]) > arguments[2]) {
                  ++differ;
                  break;
                }
              }
            }
          }
          done([a.width, a.height, b.width, b.height, differ]);
        }, (error) => done([0, 0, 0, 0, -1]));""",
        base64.b64encode(a).decode(), base64.b64encode(b).decode(), SHOT_CHANNEL)


def check_screenshots(driver, checks, example, folder, update):
    """Makes the README's screenshots again and compares each with the one in
    folder (or writes it there, when update is set)."""
    open_font(driver, example)
    box = driver.find_element(By.ID, "sheet-box")
    box.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
    title = driver.find_element(By.ID, "glyph-title").text
    checks.check(title == "Glyph 65 (0x41)", f"screenshots: the glyph chosen is {title!r}")
    try:
        for name, (width, height, scheme) in SCREENSHOTS.items():
            made = screenshot(driver, width, height, scheme)
            wide, background = driver.execute_script(
                "return [document.documentElement.scrollWidth,"
                " getComputedStyle(document.body).backgroundColor];")
            checks.check(wide <= width, f"screenshot {name}: the page is {wide} wide in {width}")
            level = sum(int(v) for v in background[background.index("(") + 1:-1].split(",")[:3])
            checks.check((level < 150) == (scheme == "dark"),
                         f"screenshot {name}: the background is {background} in {scheme}")
            if update:
                (folder / name).write_bytes(made)
                print(f"web: wrote {folder / name}", flush=True)
                continue
            committed = folder / name
            if not checks.check(committed.exists(), f"screenshot {name}: none in {folder}"):
                continue
            wa, ha, wb, hb, differ = shot_difference(driver, committed.read_bytes(), made)
            checks.check((wa, ha) == (wb, hb) == (width, height) and
                         0 <= differ <= SHOT_SHARE * width * height,
                         f"screenshot {name}: {wb} x {hb} made, {wa} x {ha} committed, "
                         f"{differ} pixels apart")
    finally:
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def damaged_fonts(bridge, work):
    """Fonts that the program refuses: a text font cut off in its header and
    a binary font cut off in its header, both made from the example."""
    made = pathlib.Path(work) / "damaged"
    made.mkdir()
    text = (ROOT / "examples" / "fixed8x13.txt").read_bytes()
    (made / "cut.txt").write_bytes(text[:text.index(b"first_ade")] + b"first_ade 3x\n")
    subprocess.run([str(bridge), str(ROOT / "examples" / "fixed8x13.txt"), "-o",
                    str(made / "whole.fnt")], check=True, capture_output=True)
    (made / "cut.fnt").write_bytes((made / "whole.fnt").read_bytes()[:60])
    (made / "whole.fnt").unlink()
    return sorted(made.iterdir())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, type=pathlib.Path)
    parser.add_argument("--bridge", required=True, type=pathlib.Path)
    parser.add_argument("--fonts", type=pathlib.Path)
    parser.add_argument("--screenshot", type=pathlib.Path)
    parser.add_argument("--screenshots", type=pathlib.Path,
                        help="the folder of the README's screenshots, to compare with")
    parser.add_argument("--update-screenshots", action="store_true",
                        help="write the screenshots into --screenshots' folder")
    args = parser.parse_args()
    page = args.page.resolve()
    bridge = args.bridge.resolve()
    shared = args.fonts.resolve() if args.fonts else None
    checks = Checks()

    usage = subprocess.run([str(bridge)], capture_output=True).stderr.decode()
    expected_formats = ["fnt", "txt", "c", "bdf"]
    if "--little-endian" in usage:
        expected_formats.insert(1, "fnt-le")
    if "PSF" in usage:
        expected_formats.append("psf")
    if "--psf1" in usage:
        expected_formats.append("psf1")
    if "TTF  .ttf" in usage:
        expected_formats += ["ttf", "otb"]
    if "--scale" in usage:
        expected_formats.append("png")
    # The edits are read back through BDF: the TrueType forms, which FreeType
    # draws at a size of its choosing unless told, are checked unedited.
    edit_formats = [fmt for fmt in expected_formats if fmt not in ("ttf", "otb")]

    work = tempfile.mkdtemp(prefix="glyphmint-web-")
    downloads = pathlib.Path(work) / "downloads"
    downloads.mkdir()
    # The page is one file: a copy of it alone in a folder is all it needs.
    alone = pathlib.Path(work) / "page"
    alone.mkdir()
    shutil.copyfile(page, alone / page.name)
    page = alone / page.name
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=str(alone)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    served = f"http://127.0.0.1:{server.server_address[1]}/{page.name}"
    driver = start_browser(downloads, pathlib.Path(work) / "profile")
    try:
        check_without_webassembly(driver, checks, page.as_uri())
        # From a static server as from disk.
        driver.get(served)
        WebDriverWait(driver, PATIENCE).until(lambda d: body_state(d)[0] == "ready")
        example = ROOT / "examples" / "prop9x15.txt"
        open_font(driver, example)
        check_font(driver, checks, bridge, example, work, downloads, expected_formats, {})
        print("web: served over HTTP: " + ("ok" if checks.failed == 0 else "FAILED"), flush=True)

        driver.get(page.as_uri())
        WebDriverWait(driver, PATIENCE).until(lambda d: body_state(d)[0] == "ready")
        accept = driver.find_element(By.ID, "font-file").get_attribute("accept").split(",")
        checks.check(".fnt" in accept and ".txt" in accept and ".bdf" in accept,
                     f"the chooser lists {accept}")

        fonts = sorted((ROOT / "examples").glob("*.txt"))
        if shared and shared.is_dir():
            fonts += sorted(p for p in shared.iterdir() if p.is_file() and p.suffix != ".md")
        else:
            print(f"web: no folder {args.fonts}: its fonts are skipped", flush=True)
        fonts += damaged_fonts(bridge, work)

        for path in fonts:
            open_font(driver, path)
            before = checks.failed
            check_font(driver, checks, bridge, path, work, downloads, expected_formats, {})
            print(f"web: {path.name}: {'ok' if checks.failed == before else 'FAILED'}",
                  flush=True)

        # The tool, on an example font: looking, editing, typing, dropping.
        before = checks.failed
        check_looking(driver, checks, example)
        check_editing(driver, checks, bridge, example, work, downloads, edit_formats)
        check_sample(driver, checks, bridge, example, work)
        check_for_everyone(driver, checks, example.name)
        # A real GDOS font, held as BDF with all its header fields: the glyph
        # the page chooses first, one pixel of it cleared.
        real = shared / "AMSHSS07.FNT" if shared else None
        if real and real.exists():
            open_font(driver, real)
            code = int(driver.find_element(By.ID, "glyph-title").text.split()[1])
            _, _, pixel, _ = check_pixel_edit(driver, checks, bridge, real, work, downloads,
                                              edit_formats, code)
            set_option(driver, "charset", "cp437")
            check_edited_downloads(driver, checks, bridge, real, work, downloads,
                                   edit_formats, code, pixel, "cp437")
            set_option(driver, "charset", "")
        check_drop(driver, checks, ROOT / "examples" / "fixed8x13.txt")
        print(f"web: the tool: {'ok' if checks.failed == before else 'FAILED'}", flush=True)

        # The options, each on an example font: the picture's scales, and
        # every character set.
        open_font(driver, example)
        if "png" in expected_formats:
            for scale in ("1", "3"):
                set_option(driver, "scale", scale)
                check_font(driver, checks, bridge, example, work, downloads,
                           expected_formats, {"scale": scale})
            set_option(driver, "scale", "")
            # The text sample, as --sample draws it.
            text = driver.find_element(By.ID, "sample-text").get_attribute("value")
            status, said, expected = run_bridge(
                bridge, example, ["--sample", text, example.name, "-o", "sample.png"], work)
            if checks.check(status == 0, f"the program draws no sample: {said!r}"):
                checks.check(canvas_pixels(driver, "sample") == png_pixels(expected),
                             "the text sample's pixels differ from the program's")
        if "--charset" in usage:
            for charset in ("system", "desktop", "cp437", "latin1"):
                set_option(driver, "charset", charset)
                check_font(driver, checks, bridge, example, work, downloads,
                           expected_formats, {"charset": charset})
            # Options changed faster than the page converts: only the last
            # one's conversion shows, with none of the earlier ones' links.
            _, before = body_state(driver)
            driver.execute_script("""
                const s = document.querySelector("[data-option='charset']");
                for (const value of ["system", "desktop", "latin1"]) {
                  s.value = value;
                  s.dispatchEvent(new Event('change'));
                }""")
            wait_until_converted(driver, before + 2)
            links = driver.find_elements(By.CSS_SELECTOR, "#downloads [data-format]")
            # (The example's glyphs are 9 pixels wide: no PSF version 1.)
            checks.check([e.get_attribute("data-format") for e in links] ==
                         [f for f in expected_formats if f != "psf1"],
                         "options changed at once: the page offers "
                         f"{[e.get_attribute('data-format') for e in links]}")
            check_font(driver, checks, bridge, example, work, downloads,
                       expected_formats, {"charset": "latin1"})
            set_option(driver, "charset", "")
            if "png" in expected_formats:
                check_recoded_pointer(driver, checks, bridge, work)
                accents = pathlib.Path(work) / "accents.bdf"
                check_recoded_click(driver, checks, bridge, accents, work, downloads,
                                    edit_formats, 0xE9)
                if "psf" in expected_formats:
                    euro = pathlib.Path(work) / "euro.bdf"
                    euro.write_text(ACCENTS_EURO_BDF)
                    status, said, psf = run_bridge(bridge, euro, [euro.name, "-o", "euro.psf"],
                                                   work)
                    if checks.check(status == 0, f"no PSF of {euro.name}: {said!r}"):
                        (pathlib.Path(work) / "euro.psf").write_bytes(psf)
                        check_recoded_click(driver, checks, bridge,
                                            pathlib.Path(work) / "euro.psf", work, downloads,
                                            edit_formats, 1)

        if args.screenshots:
            check_screenshots(driver, checks, example, args.screenshots.resolve(),
                              args.update_screenshots)
        if args.screenshot:
            # The light, wide one, written where asked.
            open_font(driver, example)
            args.screenshot.write_bytes(screenshot(driver, 1100, 1400, "light"))
            driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

        # Every request the page made: its own files, and the Blob URLs of
        # its downloads. The browser's own pages (its download bubble's,
        # say) are not the page's.
        requests = []
        for entry in driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            params = message.get("params", {})
            if params.get("documentURL", "").startswith(BROWSER_PAGES):
                continue
            if message["method"] == "Network.requestWillBeSent":
                requests.append(params["request"]["url"])
            elif message["method"] == "Network.webSocketCreated":
                requests.append(params["url"])
        checks.check(page.as_uri() in requests, f"the page's own load not seen in {requests}")
        for url in requests:
            checks.check(url in (page.as_uri(), served) or url.startswith("blob:")
                         or url.startswith("data:"), f"a request beyond the page itself: {url}")
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)

    print(f"web: {checks.passed} passed, {checks.failed} failed", flush=True)
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
