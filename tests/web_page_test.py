#!/usr/bin/python3
"""The page in a real browser: headless Chromium opens it from disk, opens the
example fonts, every font of a folder of real fonts (when it is there) and
damaged fonts made here, and checks each against glyphmint-bridge on the
command line: the download controls it offers, each download's name and
bytes (a picture's pixels), the lines the program prints, the sheet's size and
pixels, and that no request leaves the page's folder.

Usage: web_page_test.py --page PAGE.html --bridge GLYPHMINT-BRIDGE
                        [--fonts DIR] [--screenshot FILE.png]
"""

import argparse
import base64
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
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Every download control the page may show: its extension and the options
# it adds to the command line.
FORMATS = {
    "fnt": (".fnt", []),
    "fnt-le": (".fnt", ["--little-endian"]),
    "txt": (".txt", []),
    "c": (".c", []),
    "bdf": (".bdf", []),
    "psf": (".psf", []),
    "png": (".png", []),
}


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
    """The pixels of a non-interlaced PNG of 8-bit grey, RGB or RGBA or of
    1-bit grey, as (width, height, grey bytes); None when a pixel is not a
    grey, opaque one."""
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
    one_bit = depth == 1 and colour == 0
    assert (depth == 8 or one_bit) and interlace == 0 and colour in (0, 2, 6), \
        "unexpected PNG form"
    channels = {0: 1, 2: 3, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = (width + 7) // 8 if one_bit else width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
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
    if one_bit:
        rows = [bytes(0xFF if row[x // 8] & (0x80 >> x % 8) else 0 for x in range(width))
                for row in rows]
    pixels = b"".join(rows)
    if channels == 1:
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
        status, said, expected = run_bridge(bridge, path, args, work)
        runs = driver.find_elements(By.CSS_SELECTOR, f"#messages [data-run='{fmt}'] pre")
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
    if "--scale" in usage:
        expected_formats.append("png")

    work = tempfile.mkdtemp(prefix="glyphmint-web-")
    downloads = pathlib.Path(work) / "downloads"
    downloads.mkdir()
    driver = start_browser(downloads, pathlib.Path(work) / "profile")
    try:
        driver.get(page.as_uri())
        WebDriverWait(driver, PATIENCE).until(lambda d: body_state(d)[0] == "ready")

        fonts = sorted((ROOT / "examples").glob("*.txt"))
        if shared and shared.is_dir():
            fonts += sorted(p for p in shared.iterdir() if p.is_file() and p.suffix != ".md")
        else:
            print(f"web: no folder {args.fonts}: its fonts are skipped", flush=True)
        fonts += damaged_fonts(bridge, work)

        for path in fonts:
            open_font(driver, path)
            offered = [e.get_attribute("data-format")
                       for e in driver.find_elements(By.CSS_SELECTOR, "#downloads [data-format]")]
            checks.check(offered == expected_formats,
                         f"{path.name}: the page offers {offered}, the program {expected_formats}")
            before = checks.failed
            check_font(driver, checks, bridge, path, work, downloads, offered, {})
            print(f"web: {path.name}: {'ok' if checks.failed == before else 'FAILED'}",
                  flush=True)

        # The options, each on an example font: the picture's scales, and
        # every character set.
        example = ROOT / "examples" / "prop9x15.txt"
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
            checks.check([e.get_attribute("data-format") for e in links] == expected_formats,
                         "options changed at once: the page offers "
                         f"{[e.get_attribute('data-format') for e in links]}")
            check_font(driver, checks, bridge, example, work, downloads,
                       expected_formats, {"charset": "latin1"})
            set_option(driver, "charset", "")

        if args.screenshot:
            # The top of the page: the controls, the sheet, the sample and
            # what the converter said.
            open_font(driver, example)
            driver.set_window_size(1100, 1400)
            driver.save_screenshot(str(args.screenshot))

        # Every request the page made: its own files, and the Blob URLs of
        # its downloads. The browser's own pages (its download bubble's,
        # say) are not the page's.
        folder = page.parent.as_uri() + "/"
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
            checks.check(url.startswith(folder) or url.startswith("blob:")
                         or url.startswith("data:"), f"a request outside the page's folder: {url}")
    finally:
        driver.quit()
        shutil.rmtree(work, ignore_errors=True)

    print(f"web: {checks.passed} passed, {checks.failed} failed", flush=True)
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
