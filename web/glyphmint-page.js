// The page's script: reads the font the user opens, has the converter (the
// bridge compiled to WebAssembly) convert it into every format it writes, and
// shows what came of each conversion: a download, or the converter's own
// words. Each conversion runs in a folder of its own of the converter's
// in-memory file system, as "glyphmint-bridge NAME -o STEM.EXT" would in a
// folder that holds the font.
//
// The page also holds the font as the converter's BDF, which keeps every
// GDOS header field: the glyph view and the header fields edit that, and an
// edited font is converted from its BDF by the same converter, so that every
// download and picture carries the edit.
"use strict";

(function () {
  // The download controls, in the order the page shows them. A control is
  // shown only when the converter writes its extension and knows its
  // option. The little-endian FNT goes by a stem of its own, so that its
  // download does not take the big-endian one's name.
  const FORMATS = [
    { format: "fnt", extension: ".fnt", label: "FNT" },
    { format: "fnt-le", extension: "-le.fnt", label: "FNT little-endian",
      option: "--little-endian" },
    { format: "txt", extension: ".txt", label: "TXT" },
    { format: "c", extension: ".c", label: "C" },
    { format: "bdf", extension: ".bdf", label: "BDF" },
    { format: "psf", extension: ".psf", label: "PSF" },
    // Offered only for the fonts it applies to: 256 or 512 glyphs 8 pixels
    // wide.
    { format: "psf1", extension: "-psf1.psf", label: "PSF version 1", option: "--psf1",
      whereItApplies: true },
    { format: "ttf", extension: ".ttf", label: "TTF", browserFont: true },
    { format: "otb", extension: ".otb", label: "OTB" },
    { format: "png", extension: ".png", label: "PNG", picture: true },
  ];
  const LARGEST_SCALE = 16;
  const LARGEST_ZOOM = 16;

  const body = document.body;
  const $ = (id) => document.getElementById(id);
  const fileInput = $("font-file");
  const fontSection = $("font");
  const downloads = $("downloads");
  const fields = document.querySelector("#fields tbody");
  const scaleControl = document.querySelector('[data-option="scale"]');
  const charsetControl = document.querySelector('[data-option="charset"]');
  const sampleText = $("sample-text");
  const sheet = $("sheet");
  const sheetBox = $("sheet-box");
  const zoomControl = $("zoom");
  const glyphView = $("glyph-view");
  const status = $("status");

  let converter = null;
  let offered = [];     // the entries of FORMATS the converter offers
  let usage = "";       // what the converter prints for no arguments
  let font = null;      // { name, bytes } of the open font
  let runs = 0;         // folders used so far
  let generation = 0;   // conversions of a font and its options begun so far
  let opening = 0;      // files opened so far
  let blobUrls = [];    // to be let go when the font's downloads are replaced
  let layout = null;    // where the sheet on the page has its glyphs
  let held = null;      // the font as BDF, edited: see parseBdf()
  let original = "";    // the BDF the file gave, for "back to the file"
  let chosen = null;    // the sheet's code of the glyph in the large view
  let chosenPlace = -1; // its place in held.glyphs: see placeOf()
  let undone = [];      // edits undone, the last one last
  let done = [];        // edits made, the last one last
  let stroke = null;    // the pixels being drawn: { glyph, before, value }
  let cursor = { x: 0, y: 0 };  // the keyboard's pixel in the large view
  let missingCache = new Map();

  const utf8 = new TextEncoder();
  const text = new TextDecoder("utf-8");

  function say(words) {
    status.textContent = words;
  }

  function failed(words) {
    say(words);
    status.classList.add("failure");
    body.dataset.state = "failed";
  }

  // The file the conversions run on: the font as opened or, once it has
  // been edited, the edited BDF. A GDOS font's edited BDF is first made a
  // FNT again by the converter, so that the options (a character set) act
  // on it as they do on the file: from the BDF of an unedited GDOS font the
  // converter makes that font's FNT byte for byte. A PSF font's is made a
  // PSF of its version again for the same reason (a console font numbers
  // its glyphs by place, and a set renumbers them from there), where that
  // PSF holds the edited font: its BDF has the same header fields and the
  // same glyphs, in the same order (as the sheet's layout needs), with the
  // same advances and pixels. An edit no PSF holds (an advance of its own,
  // a pixel outside the cell, a header field) is converted from the BDF.
  const GDOS_EXTENSIONS = [".txt", ".fnt", ".vga", ".ega", ".cga", ".b30", ".eps", ".elq",
                           ".elo", ".hph", ".x20", ".tjl"];
  const PSF_EXTENSION = /\.psfu?(\.gz)?$/i;
  let editVersion = 0;  // edits made or undone so far
  let editedSource = null;  // { version, file } of the last edited source made

  function source() {
    if (held === null || done.length === 0) {
      return font;
    }
    if (editedSource !== null && editedSource.version === editVersion) {
      return editedSource.file;
    }
    const stem = stemOf(font.name);
    const bdf = { name: stem + "-edited.bdf", bytes: utf8.encode(writeBdf(held)) };
    let file = bdf;
    const extension = font.name.slice(font.name.lastIndexOf(".")).toLowerCase();
    if (GDOS_EXTENSIONS.includes(extension)) {
      const fnt = run(bdf, [bdf.name, "-o", stem + "-edited.fnt"], stem + "-edited.fnt");
      if (fnt.status === 0 && fnt.bytes !== null) {
        file = { name: stem + "-edited.fnt", bytes: fnt.bytes };
      }
    } else if (PSF_EXTENSION.test(font.name)) {
      // Under the file's own name, which a PSF font's name is made of.
      const name = font.name.replace(/\.gz$/i, "");
      const version1 = font.bytes.length > 1 && font.bytes[0] === 0x36 && font.bytes[1] === 0x04;
      const psf = run(bdf, [...(version1 ? ["--psf1"] : []), bdf.name, "-o", name], name);
      const again = psf.status === 0 && psf.bytes !== null ?
        run({ name, bytes: psf.bytes }, [name, "-o", "again.bdf"], "again.bdf") : null;
      if (again !== null && again.bytes !== null &&
          sameFont(parseBdf(text.decode(again.bytes)), held)) {
        file = { name, bytes: psf.bytes };
      }
    }
    editedSource = { version: editVersion, file };
    return file;
  }

  // Whether two fonts as BDF have the same header fields and the same
  // glyphs in the same order: codes, advances and pixels.
  function sameFont(a, b) {
    const glyphText = (g) => {
      const ink = [];
      for (let y = g.y; y < g.y + g.height; ++y) {
        for (let x = g.x; x < g.x + g.width; ++x) {
          if (pixel(g, x, y)) {
            ink.push(x + "," + y);
          }
        }
      }
      return g.code + " " + g.advance + " " + ink.join(" ");
    };
    return a.fields.name === b.fields.name && a.fields.id === b.fields.id &&
      a.fields.point === b.fields.point && a.glyphs.length === b.glyphs.length &&
      a.glyphs.every((g, i) => glyphText(g) === glyphText(b.glyphs[i]));
  }

  // Calls use(at, size) with the bytes placed in the converter's memory,
  // at byte at, and frees them after.
  function withBytes(bytes, use) {
    const at = converter._malloc(Math.max(bytes.length, 1));
    try {
      converter.HEAPU8.set(bytes, at);
      return use(at, bytes.length);
    } finally {
      converter._free(at);
    }
  }

  // Runs the converter with args in a new folder, on the bytes of the file
  // from, and returns its exit status, what it printed on standard error,
  // the bytes of output (null when it wrote none) and the picture it drew.
  // While the folder is there, within(from) is called, if given.
  function run(from, args, output, within) {
    const folder = "/run" + (++runs);
    const FS = converter.FS;
    FS.mkdir(folder);
    FS.chdir(folder);
    const argument = [];
    for (const arg of args) {
      argument.push(...utf8.encode(arg), 0);
    }
    const status = withBytes(from.bytes, (at, size) => converter.ccall(
      "page_run", "number", ["array", "number", "number", "number"],
      [argument, argument.length, at, size]));
    const said = converter.HEAPU8.slice(converter._page_messages(),
                                        converter._page_messages() + converter._page_messages_size());
    let bytes = null;
    if (status === 0 && output !== null && FS.analyzePath(output).exists) {
      bytes = FS.readFile(output);
    }
    let picture = null;
    if (status === 0 && typeof converter._page_picture_width === "function") {
      picture = takePicture();
    }
    const extra = within ? within(from) : null;
    FS.chdir("/");
    for (const entry of FS.readdir(folder)) {
      if (entry !== "." && entry !== "..") {
        FS.unlink(folder + "/" + entry);
      }
    }
    FS.rmdir(folder);
    return { status, said: text.decode(said), bytes, picture, extra };
  }

  // The last picture the converter drew, as width, height and grey pixels.
  function takePicture() {
    const width = converter._page_picture_width();
    const height = converter._page_picture_height();
    if (width <= 0 || height <= 0) {
      return null;
    }
    const start = converter._page_picture_pixels();
    return { width, height, grey: converter.HEAPU8.slice(start, start + width * height) };
  }

  // Lines the converter printed, as the page shows them: all but "done."
  // and "aborted.".
  function shownLines(said) {
    const lines = said.split("\n");
    if (lines.length > 0 && lines[lines.length - 1] === "") {
      lines.pop();
    }
    return lines.filter((line) => line !== "done." && line !== "aborted.");
  }

  function stemOf(name) {
    const dot = name.lastIndexOf(".");
    return dot > 0 ? name.slice(0, dot) : name;
  }

  function optionArguments(entry) {
    const args = [];
    if (entry.option) {
      args.push(entry.option);
    }
    if (charsetControl.value !== "") {
      args.push("--charset", charsetControl.value);
    }
    if (entry.picture && scaleControl.value !== "") {
      args.push("--scale", scaleControl.value);
    }
    return args;
  }

  function drawPicture(canvas, picture) {
    // One canvas pixel for each of the picture's, whatever the screen's
    // density: at scale 1 and zoom 1 the sheet is exactly the PNG's size.
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.style.width = picture.width + "px";
    canvas.style.height = picture.height + "px";
    const context = canvas.getContext("2d");
    const image = context.createImageData(picture.width, picture.height);
    for (let i = 0; i < picture.grey.length; ++i) {
      image.data[4 * i] = image.data[4 * i + 1] = image.data[4 * i + 2] = picture.grey[i];
      image.data[4 * i + 3] = 255;
    }
    context.putImageData(image, 0, 0);
  }

  function canvasBlob(canvas) {
    return new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
  }

  // A download control, with the file's name and what the converter said of
  // it beside it.
  function control(entry, outputName, result, mine) {
    const item = document.createElement("li");
    item.dataset.run = entry.format;
    const link = document.createElement("a");
    link.dataset.format = entry.format;
    link.dataset.generation = String(mine);
    link.textContent = entry.label;
    const name = document.createElement("span");
    name.className = "file";
    name.textContent = outputName;
    item.append(link, name);
    const lines = shownLines(result.said);
    if (lines.length > 0) {
      const pre = document.createElement("pre");
      pre.textContent = lines.join("\n");
      item.append(pre);
    }
    downloads.append(item);
    return link;
  }

  function refuse(link) {
    link.classList.add("refused");
    link.parentElement.classList.add("refused");
    link.setAttribute("aria-disabled", "true");
    link.title = "The converter refused this conversion: its words are beside it.";
  }

  function offerBlob(link, blob, outputName) {
    const url = URL.createObjectURL(blob);
    blobUrls.push(url);
    link.href = url;
    link.download = outputName;
    link.setAttribute("aria-label", link.textContent + ": download " + outputName);
  }

  function showFields(description) {
    fields.replaceChildren();
    for (const line of description.split("\n")) {
      if (line === "") {
        continue;
      }
      const tab = line.indexOf("\t");
      const row = document.createElement("tr");
      const field = document.createElement("td");
      const value = document.createElement("td");
      field.textContent = line.slice(0, tab);
      value.textContent = line.slice(tab + 1);
      row.append(field, value);
      fields.append(row);
    }
    $("header-section").hidden = fields.children.length === 0;
  }

  function describe(from) {
    return withBytes(from.bytes, (at, size) => converter.ccall(
      "page_describe", "string", ["string", "number", "number"], [from.name, at, size]));
  }

  // The font is refused as a whole when every conversion is refused in the
  // same words: those are shown once, for the font, and nothing else is.
  function showRefusal(name, lines) {
    $("refusal-title").textContent = "The converter cannot convert " + name + ":";
    $("refusal-words").textContent = lines.join("\n");
    $("refusal").hidden = false;
    fontSection.hidden = true;
  }

  // Converts the open font (or its edit) into every offered format and
  // shows the results. A conversion begun later (another font, another
  // option, another edit) supersedes this one: it stops at its next wait
  // and leaves the page to the newer one, so the page never shows links of
  // two conversions at once. The body says "ready" with the generation of
  // the conversion whose links and pictures are all in place; each link
  // carries its generation.
  async function convertAll() {
    const mine = ++generation;
    body.dataset.state = "busy";
    body.dataset.generation = String(mine);
    for (const url of blobUrls) {
      URL.revokeObjectURL(url);
    }
    blobUrls = [];
    downloads.replaceChildren();
    const from = source();
    const stem = stemOf(font.name);
    $("font-title").textContent = font.name + (done.length > 0 ? " (edited)" : "");
    $("refusal").hidden = true;
    showFields(describe(from));

    const results = [];
    for (const entry of offered) {
      const outputName = stem + entry.extension;
      const args = [...optionArguments(entry), from.name, "-o", outputName];
      const scale = scaleControl.value === "" ? 0 : Number(scaleControl.value);
      const within = entry.picture ? (file) => withBytes(file.bytes, (at, size) =>
        converter.ccall("page_sheet_layout", "string",
                        ["string", "number", "number", "number", "string"],
                        [file.name, at, size, scale, charsetControl.value])) : null;
      results.push({ entry, outputName, result: run(from, args, outputName, within) });
    }
    const refusals = results.map(({ result }) => shownLines(result.said).join("\n"));
    if (results.length > 0 && results.every(({ result }) => result.status !== 0) &&
        refusals.every((words) => words === refusals[0])) {
      showRefusal(font.name, shownLines(results[0].result.said));
      layout = null;
      finish(font.name + ": refused by the converter, in the words above.");
      return;
    }

    const pictures = $("pictures");
    pictures.hidden = true;
    fontSection.hidden = false;
    layout = null;
    let warned = 0;
    let refused = 0;
    let shown = 0;
    for (const { entry, outputName, result } of results) {
      if (entry.whereItApplies && result.status !== 0) {
        continue;
      }
      ++shown;
      const link = control(entry, outputName, result, mine);
      if (shownLines(result.said).length > 0 && result.status === 0) {
        ++warned;
      }
      if (result.status !== 0) {
        refuse(link);
        ++refused;
      } else if (entry.picture) {
        if (result.picture === null) {
          refuse(link);
          ++refused;
          continue;
        }
        drawPicture(sheet, result.picture);
        layout = parseLayout(result.extra);
        pictures.hidden = false;
        applyZoom();
        sheet.setAttribute("aria-label", "The specimen sheet of " + font.name +
                           ": every glyph with its code, as the PNG download shows it");
        pictures.hidden = false;
        const blob = await canvasBlob(sheet);
        if (mine !== generation) {
          return;
        }
        offerBlob(link, blob, outputName);
      } else if (result.bytes !== null) {
        offerBlob(link, new Blob([result.bytes], { type: "application/octet-stream" }),
                  outputName);
      } else {
        refuse(link);
        ++refused;
      }
    }
    const le = offered.find((entry) => entry.format === "fnt-le");
    const psf1 = offered.find((entry) => entry.format === "psf1");
    $("download-note").textContent = "Each file is named after the font" +
      (le ? "; the little-endian FNT ends in -le.fnt (" + stem + le.extension + ")" : "") +
      (psf1 ? "; PSF version 1, offered for fonts of 256 or 512 glyphs 8 pixels wide, " +
              "ends in -psf1.psf" : "") +
      ". What the converter said of a file stands beside it.";
    drawSample();
    keepChoice();
    showGlyph();
    await showBrowserText(results, mine);
    if (mine !== generation) {
      return;
    }
    const count = shown - refused;
    finish(font.name + (done.length > 0 ? " (edited)" : "") + ": " + count + " download" +
           (count === 1 ? "" : "s") + " ready" +
           (refused > 0 ? ", " + refused + " refused" : "") +
           (warned > 0 ? ", " + warned + " with the converter's remarks" : "") + ".");
  }

  // The sample set as the browser's own text, in the TrueType font the
  // converter made, through @font-face (a FontFace of its bytes), at the
  // font's pixel size, where the pixel outlines draw crisply: as a web page
  // would use the font.
  let browserFace = null;
  async function showBrowserText(results, mine) {
    const element = $("browser-text");
    const note = $("browser-text-note");
    if (browserFace !== null) {
      document.fonts.delete(browserFace);
      browserFace = null;
    }
    element.hidden = true;
    element.dataset.face = "none";
    note.textContent = "";
    const made = results.find(({ entry, result }) => entry.browserFont && result.status === 0 &&
                                                    result.bytes !== null);
    if (!made) {
      return;
    }
    const bdf = results.find(({ entry, result }) => entry.format === "bdf" &&
                                                   result.status === 0 && result.bytes !== null);
    const face = new FontFace("glyphmint-font-" + mine, made.result.bytes);
    try {
      await face.load();
    } catch (error) {
      if (mine === generation) {
        element.dataset.face = "refused";
        note.textContent = "The browser does not take the TrueType font: " + error.message;
      }
      return;
    }
    if (mine !== generation) {
      return;
    }
    document.fonts.add(face);
    browserFace = face;
    element.style.fontFamily = "\"" + face.family + "\"";
    element.style.fontSize = (bdf ? pixelSizeOf(text.decode(bdf.result.bytes)) : 16) + "px";
    element.textContent = sampleText.value;
    element.hidden = sampleText.value === "";
    element.dataset.face = "loaded";
    note.textContent = "The same text as the browser sets it in the TrueType download, " +
                       "through @font-face:";
  }

  // The pixel size of a font as its BDF gives it: PIXEL_SIZE, else its
  // ascent and descent together.
  function pixelSizeOf(bdf) {
    const property = (name) => {
      const found = bdf.match(new RegExp("^" + name + " (-?\\d+)$", "m"));
      return found ? Number(found[1]) : null;
    };
    const pixels = property("PIXEL_SIZE");
    if (pixels !== null && pixels > 0) {
      return pixels;
    }
    const total = (property("FONT_ASCENT") ?? 0) + (property("FONT_DESCENT") ?? 0);
    return total > 0 ? total : 16;
  }

  function finish(words) {
    say(words);
    body.dataset.loads = String(Number(body.dataset.loads) + 1);
    body.dataset.state = "ready";
  }

  // The sheet's layout as page_sheet_layout() describes it, with the glyphs
  // by code, each with the place of the file's glyph it was recoded from.
  function parseLayout(description) {
    if (!description) {
      return null;
    }
    const result = { glyphs: new Map() };
    for (const line of description.split("\n")) {
      const words = line.split(" ");
      if (words[0] === "rows") {
        result.rows = words.slice(1).map(Number);
      } else if (words[0] === "glyph") {
        result.glyphs.set(Number(words[1]), { advance: Number(words[2]),
                                              character: Number(words[3]),
                                              place: Number(words[4] ?? -1) });
      } else if (words[0] !== "") {
        result[words[0]] = Number(words[1]);
      }
    }
    sheet.dataset.layout = JSON.stringify({ ...result, glyphs: undefined });
    return result;
  }

  // Zoom: the sheet shown at 1 to 16 screen pixels a picture pixel, or as
  // large as fits the window.
  function zoomFactor() {
    if (zoomControl.value !== "fit") {
      return Number(zoomControl.value);
    }
    if (sheet.width === 0) {
      return 1;
    }
    const wide = (sheetBox.clientWidth || sheet.width) / sheet.width;
    const tall = Math.max(100, window.innerHeight * 0.8) / sheet.height;
    // Whole screen pixels a picture pixel where the sheet fits at 1 or more.
    const fit = Math.min(LARGEST_ZOOM, wide, tall);
    return fit >= 1 ? Math.floor(fit) : fit;
  }

  function applyZoom() {
    const factor = zoomFactor();
    sheet.style.width = sheet.width * factor + "px";
    sheet.style.height = sheet.height * factor + "px";
    sheet.dataset.zoom = String(factor);
  }

  function stepZoom(step) {
    const factor = zoomFactor();
    const next = step > 0 ? Math.floor(factor) + 1 : Math.ceil(factor) - 1;
    zoomControl.value = String(Math.min(LARGEST_ZOOM, Math.max(1, next)));
    applyZoom();
  }

  // The code of the sheet's cell at a point of the picture; null outside the
  // cells or in a row of glyphs without a code.
  function codeAt(x, y) {
    if (layout === null) {
      return null;
    }
    const column = Math.floor((x - layout.grid_left) / layout.cell_pitch_x);
    const row = Math.floor((y - layout.grid_top) / layout.cell_pitch_y);
    if (column < 0 || column >= 16 || row < 0 || row >= layout.rows.length ||
        layout.rows[row] < 0) {
      return null;
    }
    return layout.rows[row] + column;
  }

  function pictureXY(canvas, event) {
    const box = canvas.getBoundingClientRect();
    return [(event.clientX - box.left) * canvas.width / box.width,
            (event.clientY - box.top) * canvas.height / box.height];
  }

  function hex(code) {
    return "0x" + code.toString(16).toUpperCase().padStart(2, "0");
  }

  function characterWords(point) {
    if (point < 0) {
      return "no character";
    }
    const shown = point < 0x20 || (point >= 0x7F && point < 0xA0) ? "" :
      "\u201C" + String.fromCodePoint(point) + "\u201D ";
    return shown + "U+" + point.toString(16).toUpperCase().padStart(4, "0");
  }

  function glyphWords(code) {
    const glyph = layout !== null ? layout.glyphs.get(code) : undefined;
    if (glyph === undefined) {
      return "code " + code + " (" + hex(code) + "): no glyph";
    }
    return "code " + code + " (" + hex(code) + "), " + characterWords(glyph.character) +
      ", advance " + glyph.advance;
  }

  sheet.addEventListener("pointermove", (event) => {
    const [x, y] = pictureXY(sheet, event);
    const code = codeAt(x, y);
    $("under-pointer").textContent = code === null ? "\u00A0" : glyphWords(code);
    $("under-pointer").dataset.code = code === null ? "" : String(code);
  });
  sheet.addEventListener("pointerleave", () => {
    $("under-pointer").textContent = "\u00A0";
    $("under-pointer").dataset.code = "";
  });
  sheet.addEventListener("click", (event) => {
    const [x, y] = pictureXY(sheet, event);
    const code = codeAt(x, y);
    if (code !== null && glyphOf(code) !== null) {
      choose(code);
    }
  });
  zoomControl.addEventListener("change", applyZoom);
  window.addEventListener("resize", () => {
    if (zoomControl.value === "fit") {
      applyZoom();
    }
  });
  sheetBox.addEventListener("keydown", (event) => {
    if (event.key === "+" || event.key === "=") {
      stepZoom(1);
    } else if (event.key === "-") {
      stepZoom(-1);
    } else if (event.key === "0") {
      zoomControl.value = "fit";
      applyZoom();
    } else if (["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"].includes(event.key)) {
      moveChoice(event.key);
    } else {
      return;
    }
    event.preventDefault();
  });

  // Keys choose the glyph next in code order (left, right) or 16 codes on
  // (up, down), the nearest there is.
  function moveChoice(key) {
    if (held === null || held.glyphs.length === 0) {
      return;
    }
    const codes = (layout !== null ? [...layout.glyphs.keys()] : held.glyphs.map((g) => g.code))
      .filter((c) => c >= 0 && glyphOf(c) !== null).sort((a, b) => a - b);
    if (codes.length === 0) {
      return;
    }
    let at = chosen === null ? -1 : codes.indexOf(chosen);
    if (at < 0) {
      choose(codes[0]);
      return;
    }
    if (key === "ArrowLeft" || key === "ArrowRight") {
      at = Math.min(codes.length - 1, Math.max(0, at + (key === "ArrowRight" ? 1 : -1)));
      choose(codes[at]);
      return;
    }
    const target = chosen + (key === "ArrowDown" ? 16 : -16);
    let best = codes[at];
    for (const code of codes) {
      if (Math.abs(code - target) < Math.abs(best - target) ||
          (best === chosen && code !== chosen && Math.abs(code - target) <= 8)) {
        best = code;
      }
    }
    choose(best);
  }

  // The font as BDF: the lines before the first glyph (with the properties
  // the header fields edit read from them), the glyphs, each with its own
  // lines but the bitmap, its advance, box and pixels, and the lines after.
  function parseBdf(bdf) {
    const lines = bdf.split("\n");
    const font = { head: [], glyphs: [], tail: [] };
    let i = 0;
    while (i < lines.length && !lines[i].startsWith("STARTCHAR")) {
      font.head.push(lines[i++]);
    }
    while (i < lines.length && lines[i].startsWith("STARTCHAR")) {
      const glyph = { lines: [], code: -1, advance: 0, x: 0, y: 0, width: 0, height: 0, rows: [] };
      while (i < lines.length && lines[i] !== "BITMAP") {
        const words = lines[i].split(" ");
        if (words[0] === "ENCODING") {
          glyph.code = Number(words[1]);
        } else if (words[0] === "DWIDTH") {
          glyph.advance = Number(words[1]);
        } else if (words[0] === "BBX") {
          [glyph.width, glyph.height, glyph.x, glyph.y] = words.slice(1, 5).map(Number);
        }
        glyph.lines.push(lines[i++]);
      }
      ++i;
      while (i < lines.length && lines[i] !== "ENDCHAR") {
        const row = new Uint8Array(glyph.width);
        const hexRow = lines[i++];
        for (let x = 0; x < glyph.width; ++x) {
          const nibble = parseInt(hexRow[x >> 2] || "0", 16);
          row[x] = (nibble >> (3 - (x & 3))) & 1;
        }
        glyph.rows.push(row);
      }
      ++i;
      font.glyphs.push(glyph);
    }
    while (i < lines.length) {
      font.tail.push(lines[i++]);
    }
    font.fields = {
      name: property(font, "GLYPHMINT_NAME") ?? property(font, "FAMILY_NAME") ?? "",
      id: Number(property(font, "GLYPHMINT_FONT_ID") ?? 0),
      point: Number(property(font, "GLYPHMINT_POINT") ??
                    (headLine(font, "SIZE") ?? "SIZE 0").split(" ")[1]),
    };
    const box = (headLine(font, "FONTBOUNDINGBOX") ?? "FONTBOUNDINGBOX 0 0 0 0")
      .split(" ").slice(1).map(Number);
    font.box = { width: box[0], height: box[1], x: box[2], y: box[3] };
    return font;
  }

  function headLine(font, keyword) {
    return font.head.find((line) => line.startsWith(keyword + " "));
  }

  // A property's value, a string's without its quotes; undefined when the
  // font has none.
  function property(font, name) {
    const line = headLine(font, name);
    if (line === undefined) {
      return undefined;
    }
    const value = line.slice(name.length + 1);
    return value.startsWith("\"") ? value.slice(1, -1).replace(/""/g, "\"") : value;
  }

  // Sets a property in the head, adding it (and counting it) when it is
  // not there.
  function setProperty(head, name, value) {
    const line = name + " " + value;
    const at = head.findIndex((l) => l.startsWith(name + " "));
    if (at >= 0) {
      head[at] = line;
      return;
    }
    if (!head.includes("ENDPROPERTIES")) {
      // A font without properties is given a block of them before CHARS.
      const chars = head.findIndex((l) => l.startsWith("CHARS "));
      head.splice(chars >= 0 ? chars : head.length, 0, "STARTPROPERTIES 0", "ENDPROPERTIES");
    }
    const end = head.indexOf("ENDPROPERTIES");
    head.splice(end, 0, line);
    const count = head.findIndex((l) => l.startsWith("STARTPROPERTIES "));
    if (count >= 0) {
      head[count] = "STARTPROPERTIES " + (Number(head[count].split(" ")[1]) + 1);
    }
  }

  function quoted(value) {
    return "\"" + value.replace(/"/g, "\"\"") + "\"";
  }

  function writeBdf(font) {
    const head = [...font.head];
    const was = parseFields(font);
    if (font.fields.name !== was.name) {
      setProperty(head, "GLYPHMINT_NAME", quoted(font.fields.name));
      if (headLine(font, "FAMILY_NAME") !== undefined) {
        setProperty(head, "FAMILY_NAME", quoted(font.fields.name));
      }
    }
    if (font.fields.id !== was.id) {
      setProperty(head, "GLYPHMINT_FONT_ID", String(font.fields.id));
    }
    if (font.fields.point !== was.point) {
      setProperty(head, "GLYPHMINT_POINT", String(font.fields.point));
      const size = head.findIndex((l) => l.startsWith("SIZE "));
      if (size >= 0) {
        const words = head[size].split(" ");
        words[1] = String(font.fields.point);
        head[size] = words.join(" ");
      }
      if (headLine(font, "POINT_SIZE") !== undefined) {
        setProperty(head, "POINT_SIZE", String(font.fields.point * 10));
      }
    }
    const out = [...head];
    for (const glyph of font.glyphs) {
      for (const line of glyph.lines) {
        if (line.startsWith("DWIDTH ")) {
          const words = line.split(" ");
          words[1] = String(glyph.advance);
          out.push(words.join(" "));
        } else if (line.startsWith("BBX ")) {
          out.push(["BBX", glyph.width, glyph.height, glyph.x, glyph.y].join(" "));
        } else {
          out.push(line);
        }
      }
      out.push("BITMAP");
      const bytes = (glyph.width + 7) >> 3;
      for (const row of glyph.rows) {
        let line = "";
        for (let b = 0; b < bytes; ++b) {
          let value = 0;
          for (let bit = 0; bit < 8; ++bit) {
            value = (value << 1) | (row[b * 8 + bit] || 0);
          }
          line += value.toString(16).toUpperCase().padStart(2, "0");
        }
        out.push(line);
      }
      out.push("ENDCHAR");
    }
    out.push(...font.tail);
    return out.join("\n");
  }

  // The header fields as the file gave them.
  function parseFields(font) {
    if (!font.originalFields) {
      font.originalFields = { ...font.fields };
    }
    return font.originalFields;
  }

  // The place in held.glyphs of the glyph the sheet draws under code: that
  // of the file's glyph it was recoded from, as the layout says, which the
  // BDF keeps (under a character set a Unicode font's glyphs take the set's
  // codes on the sheet, while the BDF keeps their code points). Without a
  // sheet, the glyph of that code. -1 for none.
  function placeOf(code) {
    if (held === null || code === null) {
      return -1;
    }
    if (layout === null) {
      return held.glyphs.findIndex((g) => g.code === code);
    }
    const entry = layout.glyphs.get(code);
    return entry !== undefined && entry.place >= 0 && entry.place < held.glyphs.length ?
      entry.place : -1;
  }

  function glyphOf(code) {
    const place = placeOf(code);
    return place < 0 ? null : held.glyphs[place];
  }

  // After the sheet is laid out again (another character set, an edit),
  // the large view keeps the glyph it shows, under its code on this sheet;
  // a glyph the sheet no longer shows gives way to the first one with ink.
  function keepChoice() {
    if (held === null || chosenPlace < 0 || placeOf(chosen) === chosenPlace) {
      return;
    }
    const codes = (layout !== null ? [...layout.glyphs.keys()] : held.glyphs.map((g) => g.code))
      .filter((c) => c >= 0).sort((a, b) => a - b);
    const same = codes.find((c) => placeOf(c) === chosenPlace);
    const inked = codes.find((c) => glyphOf(c) !== null && glyphOf(c).width > 0);
    const code = same ?? inked;
    chosen = code ?? null;
    chosenPlace = code === undefined ? -1 : placeOf(code);
  }

  function pixel(glyph, x, y) {
    const column = x - glyph.x;
    const row = glyph.y + glyph.height - 1 - y;
    if (column < 0 || column >= glyph.width || row < 0 || row >= glyph.height) {
      return 0;
    }
    return glyph.rows[row][column];
  }

  // Sets pixel (x, y) of glyph (x right of the pen, y above the baseline),
  // widening its box when the pixel lies outside it.
  function setPixel(glyph, x, y, value) {
    if (pixel(glyph, x, y) === value) {
      return;
    }
    if (value && (x < glyph.x || x >= glyph.x + glyph.width || y < glyph.y ||
                  y >= glyph.y + glyph.height || glyph.width === 0 || glyph.height === 0)) {
      const empty = glyph.width === 0 || glyph.height === 0;
      const left = empty ? x : Math.min(glyph.x, x);
      const bottom = empty ? y : Math.min(glyph.y, y);
      const right = empty ? x + 1 : Math.max(glyph.x + glyph.width, x + 1);
      const top = empty ? y + 1 : Math.max(glyph.y + glyph.height, y + 1);
      const rows = [];
      for (let yy = top - 1; yy >= bottom; --yy) {
        const row = new Uint8Array(right - left);
        for (let xx = left; xx < right; ++xx) {
          row[xx - left] = empty ? 0 : pixel(glyph, xx, yy);
        }
        rows.push(row);
      }
      Object.assign(glyph, { x: left, y: bottom, width: right - left, height: top - bottom, rows });
    }
    glyph.rows[glyph.y + glyph.height - 1 - y][x - glyph.x] = value;
  }

  function glyphState(glyph) {
    return { advance: glyph.advance, x: glyph.x, y: glyph.y, width: glyph.width,
             height: glyph.height, rows: glyph.rows.map((row) => row.slice()) };
  }

  // The large view: the cell (the font's box) in grey, the baseline blue,
  // the pen's start and the advance green, the glyph's ink box red.
  function viewBox(glyph) {
    const box = held.box;
    const ink = glyph.width > 0 && glyph.height > 0;
    return {
      left: Math.min(box.x, ink ? glyph.x : 0, 0) - 1,
      right: Math.max(box.x + box.width, ink ? glyph.x + glyph.width : 0, glyph.advance) + 1,
      bottom: Math.min(box.y, ink ? glyph.y : 0) - 1,
      top: Math.max(box.y + box.height, ink ? glyph.y + glyph.height : 0) + 1,
    };
  }

  function showGlyph() {
    const glyph = chosen === null ? null : glyphOf(chosen);
    $("glyph").hidden = glyph === null;
    $("editing").hidden = held === null;
    updateHistory();
    if (glyph === null) {
      return;
    }
    const view = viewBox(glyph);
    const columns = view.right - view.left;
    const rows = view.top - view.bottom;
    const size = Math.max(4, Math.min(32, Math.floor(400 / Math.max(columns, rows))));
    glyphView.width = columns * size + 1;
    glyphView.height = rows * size + 1;
    glyphView.style.width = glyphView.width + "px";
    glyphView.style.height = glyphView.height + "px";
    glyphView.dataset.left = String(view.left);
    glyphView.dataset.top = String(view.top);
    glyphView.dataset.pixel = String(size);
    const c = glyphView.getContext("2d");
    const px = (x) => (x - view.left) * size + 0.5;
    const py = (y) => (view.top - y) * size + 0.5;
    c.fillStyle = "#fff";
    c.fillRect(0, 0, glyphView.width, glyphView.height);
    const box = held.box;
    c.fillStyle = "#e8e8e8";
    c.fillRect(px(box.x), py(box.y + box.height), box.width * size, box.height * size);
    c.fillStyle = "#000";
    for (let y = view.bottom; y < view.top; ++y) {
      for (let x = view.left; x < view.right; ++x) {
        if (pixel(glyph, x, y)) {
          c.fillRect(px(x), py(y + 1), size, size);
        }
      }
    }
    c.strokeStyle = "#bbb";
    c.lineWidth = 1;
    c.beginPath();
    for (let x = view.left; x <= view.right; ++x) {
      c.moveTo(px(x), 0);
      c.lineTo(px(x), glyphView.height);
    }
    for (let y = view.bottom; y <= view.top; ++y) {
      c.moveTo(0, py(y));
      c.lineTo(glyphView.width, py(y));
    }
    c.stroke();
    const line = (colour, width, x0, y0, x1, y1) => {
      c.strokeStyle = colour;
      c.lineWidth = width;
      c.beginPath();
      c.moveTo(x0, y0);
      c.lineTo(x1, y1);
      c.stroke();
    };
    line("#36c", 2, 0, py(0), glyphView.width, py(0));
    line("#2a2", 2, px(0), 0, px(0), glyphView.height);
    line("#2a2", 2, px(glyph.advance), 0, px(glyph.advance), glyphView.height);
    if (glyph.width > 0 && glyph.height > 0) {
      c.strokeStyle = "#d22";
      c.lineWidth = 2;
      c.strokeRect(px(glyph.x), py(glyph.y + glyph.height), glyph.width * size,
                   glyph.height * size);
    }
    if (document.activeElement === glyphView) {
      c.strokeStyle = "#f80";
      c.lineWidth = 3;
      c.strokeRect(px(cursor.x) + 1, py(cursor.y + 1) + 1, size - 2, size - 2);
      $("glyph-cursor").textContent = "Pixel " + cursor.x + ", " + cursor.y + ": " +
        (pixel(glyph, cursor.x, cursor.y) ? "set" : "clear");
    } else {
      $("glyph-cursor").textContent = "";
    }
    const words = glyphWords(chosen) + "; ink box " + glyph.width + " \u00D7 " + glyph.height +
      " at " + glyph.x + ", " + glyph.y;
    $("glyph-info").textContent = words;
    $("glyph-title").textContent = "Glyph " + chosen + " (" + hex(chosen) + ")";
    glyphView.setAttribute("aria-label", "Glyph " + words + ", drawn large");
    $("advance").value = String(glyph.advance);
  }

  function choose(code) {
    if (code !== chosen) {
      cursor = { x: 0, y: 0 };
    }
    chosen = code;
    chosenPlace = placeOf(code);
    showGlyph();
  }

  function glyphPoint(event) {
    const [x, y] = pictureXY(glyphView, event);
    const size = Number(glyphView.dataset.pixel);
    return [Math.floor(x / size) + Number(glyphView.dataset.left),
            Number(glyphView.dataset.top) - 1 - Math.floor(y / size)];
  }

  glyphView.addEventListener("pointerdown", (event) => {
    const glyph = glyphOf(chosen);
    if (glyph === null || event.button !== 0) {
      return;
    }
    event.preventDefault();
    glyphView.setPointerCapture?.(event.pointerId);
    const [x, y] = glyphPoint(event);
    stroke = { glyph, before: glyphState(glyph), value: pixel(glyph, x, y) ? 0 : 1 };
    setPixel(glyph, x, y, stroke.value);
    showGlyph();
  });
  glyphView.addEventListener("pointermove", (event) => {
    if (stroke === null) {
      return;
    }
    const [x, y] = glyphPoint(event);
    const view = viewBox(stroke.glyph);
    if (x >= view.left && x < view.right && y >= view.bottom && y < view.top) {
      setPixel(stroke.glyph, x, y, stroke.value);
      showGlyph();
    }
  });
  const endStroke = () => {
    if (stroke === null) {
      return;
    }
    const { glyph, before } = stroke;
    stroke = null;
    commit({ glyph, code: chosen, before, after: glyphState(glyph) });
  };
  glyphView.addEventListener("pointerup", endStroke);
  // The keyboard's way: the arrows move a pixel cursor, the space bar or
  // Enter sets or clears the pixel under it.
  glyphView.addEventListener("focus", showGlyph);
  glyphView.addEventListener("blur", showGlyph);
  glyphView.addEventListener("keydown", (event) => {
    const glyph = glyphOf(chosen);
    if (glyph === null) {
      return;
    }
    const view = viewBox(glyph);
    const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1] };
    if (moves[event.key]) {
      const [dx, dy] = moves[event.key];
      cursor = { x: Math.min(view.right - 1, Math.max(view.left, cursor.x + dx)),
                 y: Math.min(view.top - 1, Math.max(view.bottom, cursor.y + dy)) };
      showGlyph();
    } else if (event.key === " " || event.key === "Enter") {
      const before = glyphState(glyph);
      setPixel(glyph, cursor.x, cursor.y, pixel(glyph, cursor.x, cursor.y) ? 0 : 1);
      commit({ glyph, code: chosen, before, after: glyphState(glyph) });
    } else {
      return;
    }
    event.preventDefault();
  });
  glyphView.addEventListener("pointercancel", endStroke);

  $("advance").addEventListener("change", () => {
    const glyph = glyphOf(chosen);
    const value = Number($("advance").value);
    if (glyph === null || !Number.isInteger(value) || value < 0 || value === glyph.advance) {
      return;
    }
    const before = glyphState(glyph);
    glyph.advance = value;
    commit({ glyph, code: chosen, before, after: glyphState(glyph) });
  });

  for (const input of document.querySelectorAll("#header-fields input")) {
    input.addEventListener("change", () => {
      if (held === null) {
        return;
      }
      const field = input.dataset.field;
      const value = field === "name" ? input.value : Number(input.value);
      if (field !== "name" && (!Number.isInteger(value) || value < 0)) {
        input.value = String(held.fields[field]);
        return;
      }
      if (value === held.fields[field]) {
        return;
      }
      commit({ field, before: held.fields[field], after: value });
    });
  }

  function apply(edit, state) {
    if (edit.field) {
      held.fields[edit.field] = state;
      return;
    }
    const copy = { ...state, rows: state.rows.map((row) => row.slice()) };
    Object.assign(edit.glyph, copy);
    chosen = edit.code;
    chosenPlace = held.glyphs.indexOf(edit.glyph);
  }

  // An edit made: kept for undo, and the font converted again.
  function commit(edit) {
    if (edit.field === undefined) {
      apply(edit, edit.after);
    } else {
      held.fields[edit.field] = edit.after;
    }
    done.push(edit);
    undone = [];
    edited();
  }

  function edited() {
    ++editVersion;
    showHeaderFields();
    convertAll();
  }

  function undo() {
    if (done.length === 0) {
      return;
    }
    const edit = done.pop();
    apply(edit, edit.before);
    undone.push(edit);
    edited();
  }

  function redo() {
    if (undone.length === 0) {
      return;
    }
    const edit = undone.pop();
    apply(edit, edit.after);
    done.push(edit);
    edited();
  }

  function backToFile() {
    if (original === "") {
      return;
    }
    held = parseBdf(original);
    parseFields(held);
    done = [];
    undone = [];
    edited();
  }

  function showHeaderFields() {
    if (held === null) {
      return;
    }
    $("field-name").value = held.fields.name;
    $("field-id").value = String(held.fields.id);
    $("field-point").value = String(held.fields.point);
    updateHistory();
  }

  function updateHistory() {
    $("undo").disabled = done.length === 0;
    $("redo").disabled = undone.length === 0;
    $("back").disabled = done.length === 0 && undone.length === 0;
    $("edit-state").textContent = done.length === 0 ? "As the file is." :
      done.length + " edit" + (done.length === 1 ? "" : "s") +
      ": every download and picture carries " + (done.length === 1 ? "it" : "them") + ".";
  }

  $("undo").addEventListener("click", undo);
  $("redo").addEventListener("click", redo);
  $("back").addEventListener("click", backToFile);
  document.addEventListener("keydown", (event) => {
    const typing = event.target instanceof HTMLInputElement ||
                   event.target instanceof HTMLTextAreaElement;
    if (typing || !(event.ctrlKey || event.metaKey) || held === null) {
      return;
    }
    const key = event.key.toLowerCase();
    if (key === "z" && !event.shiftKey) {
      undo();
    } else if (key === "y" || (key === "z" && event.shiftKey)) {
      redo();
    } else {
      return;
    }
    event.preventDefault();
  });

  // Sets the sample text in the font, as "--sample TEXT" draws it, and says
  // which of its characters the font has no glyph for. An empty text shows
  // no sample.
  function drawSample() {
    const entry = offered.find((e) => e.picture);
    const canvas = $("sample");
    $("typing").hidden = !entry || font === null;
    if (!entry || font === null) {
      return;
    }
    if (sampleText.value === "") {
      canvas.width = canvas.height = 0;
      canvas.style.width = canvas.style.height = "0px";
      canvas.parentElement.hidden = true;
      $("sample-missing").textContent = "";
      return;
    }
    const from = source();
    const outputName = stemOf(font.name) + entry.extension;
    const sampleArgs = (textToSet) => [...optionArguments(entry), "--sample", textToSet, from.name,
                                       "-o", outputName];
    const result = run(from, sampleArgs(sampleText.value), null);
    canvas.parentElement.hidden = false;
    if (result.status === 0 && result.picture !== null) {
      drawPicture(canvas, result.picture);
      canvas.setAttribute("aria-label", "\u201C" + sampleText.value + "\u201D set in " +
                          font.name);
    } else {
      canvas.width = canvas.height = 0;
    }
    // The characters left out, each tried alone. Edits change no glyph's
    // presence: what a font and character set lack is kept till another
    // font is opened.
    let missing = [];
    if (shownLines(result.said).some((line) => line.startsWith("left out"))) {
      const key = opening + "\n" + charsetControl.value;
      for (const character of new Set(sampleText.value)) {
        if (character === "\n") {
          continue;
        }
        const known = missingCache.get(key + "\n" + character);
        const lacks = known ?? shownLines(run(from, sampleArgs(character), null).said)
          .some((line) => line.startsWith("left out"));
        missingCache.set(key + "\n" + character, lacks);
        if (lacks) {
          missing.push(character);
        }
      }
    }
    const words = result.status !== 0 ? shownLines(result.said).join(" ") :
      missing.length === 0 ? "" : "The font has no glyph for " +
      missing.map((c) => c === " " ? "the space" : "\u201C" + c + "\u201D").join(", ") +
      ": the sample leaves " + (missing.length === 1 ? "it" : "them") + " out.";
    $("sample-missing").textContent = words;
    $("sample-missing").dataset.missing = missing.join("");
  }

  // A gzipped file, as console fonts often come, is unpacked by the browser
  // and named without its ".gz".
  async function unpacked(name, bytes) {
    if (bytes.length < 2 || bytes[0] !== 0x1f || bytes[1] !== 0x8b ||
        typeof DecompressionStream !== "function") {
      return { name, bytes };
    }
    try {
      const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
      const inner = new Uint8Array(await new Response(stream).arrayBuffer());
      return { name: name.replace(/\.gz$/i, ""), bytes: inner };
    } catch (error) {
      return { name, bytes };
    }
  }

  async function open(file) {
    if (!file || converter === null) {
      return;
    }
    // Of two files opened in quick succession, the one opened last is shown,
    // whichever is read first.
    const mine = ++opening;
    body.dataset.state = "busy";
    say("Reading " + file.name + "\u2026");
    const opened = await unpacked(file.name, new Uint8Array(await file.arrayBuffer()));
    if (mine !== opening) {
      return;
    }
    font = opened;
    ++editVersion;
    done = [];
    undone = [];
    chosen = null;
    chosenPlace = -1;
    missingCache = new Map();
    // The font as the converter's BDF, for the glyph view and the edits.
    const asBdf = offered.some((e) => e.format === "bdf") ?
      run(font, [font.name, "-o", "held.bdf"], "held.bdf") : { bytes: null };
    original = asBdf.bytes !== null ? text.decode(asBdf.bytes) : "";
    held = original !== "" ? parseBdf(original) : null;
    if (held !== null) {
      parseFields(held);
      // Chosen by its place: the sheet gives it its code once laid out.
      const first = held.glyphs.findIndex((g) => g.code >= 0 && g.width > 0);
      chosen = first >= 0 ? held.glyphs[first].code : null;
      chosenPlace = first;
    }
    showHeaderFields();
    await convertAll();
  }

  function fillScales() {
    for (let scale = 1; scale <= LARGEST_SCALE; ++scale) {
      const option = document.createElement("option");
      option.value = String(scale);
      option.textContent = String(scale);
      scaleControl.append(option);
    }
    for (let zoom = 1; zoom <= LARGEST_ZOOM; ++zoom) {
      const option = document.createElement("option");
      option.value = String(zoom);
      option.textContent = zoom + "\u00D7";
      zoomControl.append(option);
    }
  }

  // Which formats and options this build of the converter has: the
  // formats it writes and reads, and the options its usage text names.
  function learnOffers() {
    const written = converter.ccall("page_written_formats", "string", [], []).split("\n");
    const read = converter.ccall("page_read_formats", "string", [], []).split("\n")
      .filter((extension) => extension !== "");
    const none = run({ name: "none", bytes: new Uint8Array(0) }, [], null);
    usage = none.said;
    // An extension of a stem of its own ("-le.fnt") is its format's (".fnt").
    const extensionOf = (entry) => entry.extension.replace(/^-[a-z0-9]+/, "");
    offered = FORMATS.filter((entry) => written.includes(extensionOf(entry)) &&
                                        (!entry.option || usage.includes(entry.option)));
    const pictures = offered.some((entry) => entry.picture) && usage.includes("--scale");
    $("scale-control").hidden = !pictures;
    $("charset-control").hidden = !usage.includes("--charset");
    const accepted = [...read];
    if (typeof DecompressionStream === "function") {
      accepted.push(".gz");
    }
    fileInput.accept = accepted.join(",");
    $("formats-read").textContent = "It reads " + accepted.join(" ") + " files and converts to " +
      offered.map((entry) => entry.label).join(", ") + ".";
  }

  fileInput.addEventListener("change", () => open(fileInput.files[0]));
  // A font may be dropped anywhere on the page.
  let dragDepth = 0;
  document.addEventListener("dragenter", (event) => {
    event.preventDefault();
    ++dragDepth;
    body.classList.add("dragging");
  });
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("dragleave", () => {
    if (--dragDepth <= 0) {
      dragDepth = 0;
      body.classList.remove("dragging");
    }
  });
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    dragDepth = 0;
    body.classList.remove("dragging");
    if (event.dataTransfer && event.dataTransfer.files.length > 0) {
      open(event.dataTransfer.files[0]);
    }
  });
  for (const select of [scaleControl, charsetControl]) {
    select.addEventListener("change", () => {
      if (font !== null) {
        convertAll();
      }
    });
  }
  sampleText.addEventListener("input", () => {
    drawSample();
    const element = $("browser-text");
    if (element.dataset.face === "loaded") {
      element.textContent = sampleText.value;
      element.hidden = sampleText.value === "";
    }
  });

  // The converter is a script inside this page, the WebAssembly inside it:
  // when either is missing, or the browser runs no WebAssembly, the page
  // says so and does nothing else.
  if (typeof WebAssembly !== "object") {
    failed("This browser runs no WebAssembly, which the page's converter is: " +
           "open the page in a browser that does.");
    fileInput.disabled = true;
    return;
  }
  if (typeof glyphmintConverter !== "function") {
    failed("The converter is missing from this page: build the page with " +
           "\u201Ccmake --workflow --preset web\u201D and open the glyphmint.html it makes.");
    fileInput.disabled = true;
    return;
  }
  glyphmintConverter().then((module) => {
    converter = module;
    fillScales();
    learnOffers();
    say("Ready: open a font.");
    body.dataset.state = "ready";
  }, (error) => {
    failed("The page's converter could not start: " + error);
    fileInput.disabled = true;
  });
})();
