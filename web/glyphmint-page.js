// The page's script: reads the font the user opens, has the converter (the
// bridge compiled to WebAssembly) convert it into every format it writes, and
// shows what came of each conversion: a download, or the converter's own
// words. Each conversion runs in a folder of its own of the converter's
// in-memory file system, as "glyphmint-bridge NAME -o STEM.EXT" would in a
// folder that holds the font.
"use strict";

(function () {
  // The download controls, in the order the page shows them. A control is
  // shown only when the converter writes its extension and knows its
  // option.
  const FORMATS = [
    { format: "fnt", extension: ".fnt", label: "FNT" },
    { format: "fnt-le", extension: ".fnt", label: "FNT, little-endian", option: "--little-endian" },
    { format: "txt", extension: ".txt", label: "TXT" },
    { format: "c", extension: ".c", label: "C" },
    { format: "bdf", extension: ".bdf", label: "BDF" },
    { format: "psf", extension: ".psf", label: "PSF" },
    { format: "png", extension: ".png", label: "PNG", picture: true },
  ];
  const LARGEST_SCALE = 16;

  const body = document.body;
  const fileInput = document.getElementById("font-file");
  const drop = document.getElementById("drop");
  const fontSection = document.getElementById("font");
  const downloads = document.getElementById("downloads");
  const messages = document.getElementById("messages");
  const fields = document.querySelector("#fields tbody");
  const scaleControl = document.querySelector('[data-option="scale"]');
  const charsetControl = document.querySelector('[data-option="charset"]');
  const sampleText = document.getElementById("sample-text");

  let converter = null;
  let offered = [];     // the entries of FORMATS the converter offers
  let usage = "";       // what the converter prints for no arguments
  let font = null;      // { name, bytes } of the open font
  let runs = 0;         // folders used so far
  let generation = 0;   // conversions of a font and its options begun so far
  let opening = 0;      // files opened so far
  let blobUrls = [];    // to be let go when the font's downloads are replaced

  const utf8 = new TextEncoder();
  const text = new TextDecoder("utf-8");

  // Runs the converter with args in a new folder that holds the font, and
  // returns its exit status, what it printed on standard error and the bytes
  // of output (null when it wrote none).
  function run(args, output) {
    const folder = "/run" + (++runs);
    const FS = converter.FS;
    FS.mkdir(folder);
    FS.chdir(folder);
    FS.writeFile(font.name, font.bytes);
    const argument = [];
    for (const arg of args) {
      argument.push(...utf8.encode(arg), 0);
    }
    const status = converter.ccall("page_run", "number", ["array", "number"],
                                   [argument, argument.length]);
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
    FS.chdir("/");
    for (const entry of FS.readdir(folder)) {
      if (entry !== "." && entry !== "..") {
        FS.unlink(folder + "/" + entry);
      }
    }
    FS.rmdir(folder);
    return { status, said: text.decode(said), bytes, picture };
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
    // density: at scale 1 the sheet is exactly the PNG's size.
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

  function showRun(entry, args, result) {
    const block = document.createElement("div");
    block.className = "run" + (result.status === 0 ? "" : " refused");
    block.dataset.run = entry.format;
    const command = document.createElement("code");
    command.textContent = ["glyphmint-bridge", ...args].join(" ");
    block.append(command);
    const lines = shownLines(result.said);
    if (lines.length > 0) {
      const pre = document.createElement("pre");
      pre.textContent = lines.join("\n");
      block.append(pre);
    }
    messages.append(block);
  }

  function control(entry, outputName, mine) {
    const item = document.createElement("li");
    const link = document.createElement("a");
    link.dataset.format = entry.format;
    link.dataset.generation = String(mine);
    link.textContent = entry.label;
    link.title = outputName;
    item.append(link);
    downloads.append(item);
    return link;
  }

  function refuse(link) {
    link.classList.add("refused");
    link.setAttribute("aria-disabled", "true");
    link.title = "The converter refused this conversion: see below.";
  }

  function offerBlob(link, blob, outputName) {
    const url = URL.createObjectURL(blob);
    blobUrls.push(url);
    link.href = url;
    link.download = outputName;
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
  }

  // Converts the open font into every offered format and shows the results.
  // A conversion begun later (another font, another option) supersedes this
  // one: it stops at its next wait and leaves the page to the newer one, so
  // the page never shows links of two conversions at once. The body says
  // "ready" with the generation of the conversion whose links and pictures
  // are all in place; each link carries its generation.
  async function convertAll() {
    const mine = ++generation;
    body.dataset.state = "busy";
    body.dataset.generation = String(mine);
    for (const url of blobUrls) {
      URL.revokeObjectURL(url);
    }
    blobUrls = [];
    downloads.replaceChildren();
    messages.replaceChildren();
    const stem = stemOf(font.name);
    document.getElementById("font-title").textContent = font.name;

    converter.FS.writeFile("/" + font.name, font.bytes);
    showFields(converter.ccall("page_describe", "string", ["string"], ["/" + font.name]));
    converter.FS.unlink("/" + font.name);

    const pictures = document.getElementById("pictures");
    pictures.hidden = true;
    for (const entry of offered) {
      const outputName = stem + entry.extension;
      const args = [...optionArguments(entry), font.name, "-o", outputName];
      const result = run(args, outputName);
      const link = control(entry, outputName, mine);
      showRun(entry, args, result);
      if (result.status !== 0) {
        refuse(link);
      } else if (entry.picture) {
        if (result.picture === null) {
          refuse(link);
          continue;
        }
        const sheet = document.getElementById("sheet");
        drawPicture(sheet, result.picture);
        pictures.hidden = false;
        const blob = await canvasBlob(sheet);
        if (mine !== generation) {
          return;
        }
        offerBlob(link, blob, outputName);
        drawSample();
      } else if (result.bytes !== null) {
        offerBlob(link, new Blob([result.bytes], { type: "application/octet-stream" }),
                  outputName);
      } else {
        refuse(link);
      }
    }
    fontSection.hidden = false;
    body.dataset.loads = String(Number(body.dataset.loads) + 1);
    body.dataset.state = "ready";
  }

  // Sets the sample text in the font, as "--sample TEXT" draws it.
  function drawSample() {
    const entry = offered.find((e) => e.picture);
    if (!entry || font === null || sampleText.value === "") {
      return;
    }
    const outputName = stemOf(font.name) + entry.extension;
    const args = [...optionArguments(entry), "--sample", sampleText.value, font.name, "-o",
                  outputName];
    const result = run(args, null);
    if (result.status === 0 && result.picture !== null) {
      drawPicture(document.getElementById("sample"), result.picture);
    }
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
    const opened = await unpacked(file.name, new Uint8Array(await file.arrayBuffer()));
    if (mine !== opening) {
      return;
    }
    font = opened;
    await convertAll();
  }

  function fillScales() {
    for (let scale = 1; scale <= LARGEST_SCALE; ++scale) {
      const option = document.createElement("option");
      option.value = String(scale);
      option.textContent = String(scale);
      scaleControl.append(option);
    }
  }

  // Which formats and options this build of the converter has: the
  // formats it writes, and the options its usage text names.
  function learnOffers() {
    const written = converter.ccall("page_written_formats", "string", [], []).split("\n");
    const none = run([], null);
    usage = none.said;
    offered = FORMATS.filter((entry) => written.includes(entry.extension) &&
                                        (!entry.option || usage.includes(entry.option)));
    const pictures = offered.some((entry) => entry.picture) && usage.includes("--scale");
    document.getElementById("scale-control").hidden = !pictures;
    document.getElementById("charset-control").hidden = !usage.includes("--charset");
    document.getElementById("formats-read").textContent =
      "It converts to " + offered.map((entry) => entry.label).join(", ") + ".";
  }

  fileInput.addEventListener("change", () => open(fileInput.files[0]));
  drop.addEventListener("dragover", (event) => {
    event.preventDefault();
    drop.classList.add("over");
  });
  drop.addEventListener("dragleave", () => drop.classList.remove("over"));
  drop.addEventListener("drop", (event) => {
    event.preventDefault();
    drop.classList.remove("over");
    open(event.dataTransfer.files[0]);
  });
  for (const select of [scaleControl, charsetControl]) {
    select.addEventListener("change", () => {
      if (font !== null) {
        convertAll();
      }
    });
  }
  sampleText.addEventListener("input", drawSample);

  // The converter needs a font to run on even for its usage text: an empty
  // one will do, as no conversion is asked for.
  font = { name: "none", bytes: new Uint8Array(0) };
  glyphmintConverter().then((module) => {
    converter = module;
    fillScales();
    learnOffers();
    font = null;
    body.dataset.state = "ready";
  });
})();
