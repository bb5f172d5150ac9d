// The page in a real browser: Debian's Chromium, headless, driven by
// playwright-core, the page served from 127.0.0.1 by this test and the server
// stopped afterwards.
//   node browser-test.js PAGE-FOLDER GOLDEN-FILE SCREENSHOT.png
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");
const { chromium } = require("playwright-core");
const { goldenCase, unescapeGoldenField } = require("./golden-format.js");

const [pageFolder, goldenPath, screenshotPath] = process.argv.slice(2);
const pagePath = path.join(pageFolder, "index.html");

// The boxes in the window's tab order, and the plain case typed into them.
const inputBoxes = ["Aperture", "X1e", "Y1e", "X2e", "Y2e", "SepMine", "SepSece", "PixXe", "PixYe"];
const plainCase = ["200", "100", "100", "400", "500", "2", "30", "9", "9"];

let server;
let pageUrl;
let browser;

// Serves the page's folder and nothing else.
function servePage() {
  server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/$/, "/index.html");
    const file = path.join(pageFolder, path.normalize(name));
    if (!file.startsWith(pageFolder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => {
    pageUrl = `http://127.0.0.1:${server.address().port}/`;
    resolve();
  }));
}

before(async () => {
  await servePage();
  // As root, without the sandbox; without the background services, whose
  // connections this machine's closed network refuses.
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
});

// A fresh browser with the given language, the page loaded and its module
// ready (unless `ready` is false: a page that cannot make it); `beforePage`
// runs in the browser before the page's own scripts.
async function openPage(locale, { url = pageUrl, viewport = { width: 800, height: 600 }, beforePage, ready = true } = {}) {
  const context = await browser.newContext({ locale, viewport });
  const page = await context.newPage();
  const requests = [];
  page.on("request", (request) => requests.push(request.url()));
  if (beforePage) await page.addInitScript(beforePage);
  await page.goto(url);
  if (ready) await page.waitForSelector("html[data-ready]");
  return { page, requests, close: () => context.close() };
}

const focusedId = (page) => page.evaluate(() => document.activeElement.id);
const results = async (page) => [await page.inputValue("#FocalLength"), await page.inputValue("#Ratio")];
const errorShown = (page) => page.evaluate(() => document.getElementById("ErrorBox").open);
const errorText = (page) => page.textContent("#ErrorBox #ErrorText");

// Types the texts from the first focus as a user would: back to Aperture with
// Shift+Tab, then box by box with Tab, and Enter at the end.
async function typeCase(page, texts) {
  await page.keyboard.press("Shift+Tab");
  for (const [i, text] of texts.entries()) {
    assert.equal(await focusedId(page), inputBoxes[i], "Tab goes through the boxes in the window's order");
    await page.keyboard.type(text);
    if (i + 1 < texts.length) await page.keyboard.press("Tab");
  }
  await page.keyboard.press("Enter");
}

async function fillCase(page, texts) {
  for (const [i, text] of texts.entries()) await page.fill(`#${inputBoxes[i]}`, text);
}

test("the plain case typed in and Enter gives 6188 and 30.9, in English and in German", async () => {
  for (const [locale, ratio] of [["en-US", "30.9"], ["de-DE", "30,9"]]) {
    const { page, close } = await openPage(locale);
    assert.equal(await focusedId(page), "X1e", "the first focus is X1e, as in the window");
    await typeCase(page, plainCase);
    assert.deepEqual(await results(page), ["6188", ratio], locale);
    assert.equal(await errorShown(page), false);
    await close();
  }
});

test("Tab reaches the nine boxes and Calculate, never the results; Shift+Tab goes back", async () => {
  const { page, close } = await openPage("en-US");
  const forward = [];
  for (let i = 0; i < 9; ++i) {
    await page.keyboard.press("Tab");
    forward.push(await focusedId(page));
  }
  assert.deepEqual(forward.slice(0, 8), ["Y1e", "X2e", "Y2e", "SepMine", "SepSece", "PixXe", "PixYe", "Button1"]);
  // After Calculate the focus leaves the page for the browser's own controls,
  // as a web page's must: never to the results.
  assert.ok(!["FocalLength", "Ratio"].includes(forward[8]), `Tab after Calculate went to ${forward[8]}`);
  await page.focus("#Button1");
  const backward = [];
  for (let i = 0; i < 9; ++i) {
    await page.keyboard.press("Shift+Tab");
    backward.push(await focusedId(page));
  }
  assert.deepEqual(backward, [...inputBoxes].reverse());
  // A click puts the focus in a result, whose text can be selected but not changed.
  await fillCase(page, plainCase);
  await page.click("#Button1");
  await page.click("#FocalLength");
  assert.equal(await focusedId(page), "FocalLength");
  await page.keyboard.type("99");
  assert.deepEqual(await results(page), ["6188", "30.9"]);
  await close();
});

test("the decimal mark is the browser language's: 12,5 is a number in German, an error in English", async () => {
  const texts = [...plainCase.slice(0, 7), "12,5", "9"];
  const english = await openPage("en-US");
  await fillCase(english.page, [...plainCase.slice(0, 7), "12.5", "9"]);
  await english.page.press("#PixYe", "Enter");
  const [focal, ratio] = await results(english.page);
  await fillCase(english.page, texts);
  await english.page.press("#PixYe", "Enter");
  assert.equal(await errorText(english.page), "'12,5' is not a valid floating point value.");
  await english.close();

  const german = await openPage("de-DE");
  await fillCase(german.page, texts);
  await german.page.press("#PixYe", "Enter");
  assert.equal(await errorShown(german.page), false);
  assert.deepEqual(await results(german.page), [focal, ratio.replace(".", ",")]);
  await german.close();
});

test("an error is shown with its full stop in a modal box that Escape and Enter close, the results kept", async () => {
  const { page, close } = await openPage("en-US");
  await fillCase(page, plainCase);
  await page.press("#PixYe", "Enter");
  const before = await results(page);

  await fillCase(page, [plainCase[0], "abc", ...plainCase.slice(2)]);
  await page.focus("#X1e");
  await page.keyboard.press("Enter");
  assert.equal(await errorShown(page), true);
  assert.equal(await errorText(page), "'abc' is not a valid floating point value.");
  assert.equal(await page.getAttribute("#ErrorBox", "role"), "alertdialog");
  assert.equal(await page.evaluate(() => document.querySelector("#ErrorBox").matches(":modal")), true);
  assert.deepEqual(await results(page), before, "a failed Calculate leaves the results as they were");
  await page.keyboard.press("Escape");
  assert.equal(await errorShown(page), false);
  assert.equal(await focusedId(page), "X1e", "the focus is back where it was");

  await fillCase(page, [...plainCase.slice(0, 5), "0", "0", ...plainCase.slice(7)]);
  await page.click("#Button1");
  assert.equal(await errorText(page), "Floating point division by zero.");
  await page.keyboard.press("Enter");
  assert.equal(await errorShown(page), false);
  assert.deepEqual(await results(page), before);
  await close();
});

test("a screen reader hears each box by its captions, and the error box with its message", async () => {
  const { page, close } = await openPage("en-US");
  const names = {
    Aperture: "Telecope Aperture (mm)", X1e: "Star 1 pixel coordinates X", Y1e: "Star 1 pixel coordinates Y",
    X2e: "Star 2 pixel coordinates X", Y2e: "Star 2 pixel coordinates Y", SepMine: "Separation of Stars Min",
    SepSece: "Separation of Stars Sec", PixXe: "CCD Pixel Size (uM) X", PixYe: "CCD Pixel Size (uM) Y",
    FocalLength: "Equivalent Focal Length (mm)", Ratio: "Overall Focal Ratio",
  };
  for (const [id, name] of Object.entries(names)) {
    assert.equal(await page.getByRole("textbox", { name, exact: true }).getAttribute("id"), id, name);
  }
  await fillCase(page, plainCase);
  await page.press("#PixYe", "Enter");
  assert.equal(await page.getByRole("status").textContent(),
               "Equivalent Focal Length (mm) 6188, Overall Focal Ratio 30.9");
  await page.fill("#SepSece", "x");
  await page.press("#SepSece", "Enter");
  const dialog = page.getByRole("alertdialog", { name: "Quorvel" });
  assert.match(await dialog.ariaSnapshot(), /'x' is not a valid floating point value\./);
  assert.equal(await page.evaluate(() => document.getElementById(
    document.getElementById("ErrorBox").getAttribute("aria-describedby")).textContent),
    "'x' is not a valid floating point value.");
  await close();
});

test("the page opens from a folder, makes no request of its own, and fits a phone's screen", async () => {
  const { page, requests, close } = await openPage("en-US", {
    url: "file://" + path.resolve(pagePath), viewport: { width: 360, height: 640 } });
  await fillCase(page, plainCase);
  await page.press("#PixYe", "Enter");
  assert.deepEqual(await results(page), ["6188", "30.9"]);
  assert.equal(requests.length, 1, `only the page itself is loaded: ${requests.join(", ")}`);
  const widths = await page.evaluate(() => ({
    page: document.documentElement.scrollWidth,
    boxes: Array.from(document.querySelectorAll("input")).map((box) => box.getBoundingClientRect().width),
  }));
  assert.ok(widths.page <= 360, `no sideways scrolling at 360 pixels (the page is ${widths.page} wide)`);
  assert.ok(Math.min(...widths.boxes) >= 80, `every box is wide enough to type in: ${widths.boxes}`);
  await close();
});

test("the calculation is ready as soon as the page is: a Calculate when it has loaded is answered at once", async () => {
  const context = await browser.newContext({ locale: "en-US" });
  const page = await context.newPage();
  await page.addInitScript((texts) => {
    document.addEventListener("DOMContentLoaded", () => {
      const boxes = document.querySelectorAll("#Form1 input:not([readonly])");
      texts.forEach((text, i) => { boxes[i].value = text; });
      document.getElementById("Form1").requestSubmit();
      document.documentElement.dataset.answered = document.getElementById("FocalLength").value;
    });
  }, plainCase);
  await page.goto(pageUrl);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.answered), "6188");
  await context.close();
});

// A browser that cannot run the module is told why in the error box, and
// Calculate then does nothing.
for (const { browserLacks, takeAway, message } of [
  { browserLacks: "WebAssembly", takeAway: () => { delete window.WebAssembly; },
    message: "This browser cannot run the calculation: it has no WebAssembly." },
  // as a browser from before 2021-22 that cannot compile the module's exceptions
  { browserLacks: "the module's WebAssembly features",
    takeAway: () => { WebAssembly.Module = function () { throw new WebAssembly.CompileError("invalid opcode"); }; },
    message: "This browser cannot run the calculation: its WebAssembly is too old." },
]) {
  test(`a browser without ${browserLacks} is told so in the error box, and Calculate does nothing`, async () => {
    const { page, close } = await openPage("en-US", { beforePage: takeAway, ready: false });
    await page.waitForFunction(() => document.getElementById("ErrorBox").open);
    assert.equal(await errorText(page), message);
    await page.keyboard.press("Escape");
    await fillCase(page, plainCase);
    await page.press("#PixYe", "Enter");
    assert.deepEqual(await results(page), ["", ""]);
    await close();
  });
}

test("a browser without a base64 decoder of its own (browsers from before 2025) reads the module's code all the same", async () => {
  const { page, close } = await openPage("en-US", { beforePage: () => { delete Uint8Array.fromBase64; } });
  await fillCase(page, plainCase);
  await page.press("#PixYe", "Enter");
  assert.deepEqual(await results(page), ["6188", "30.9"]);
  await close();
});

test("the page is at most 40 KB gzipped", () => {
  const gzipped = zlib.gzipSync(fs.readFileSync(pagePath), { level: 9 }).length;
  console.log(`# the page: ${fs.statSync(pagePath).size} bytes, ${gzipped} gzipped`);
  assert.ok(gzipped <= 40 * 1024, `${gzipped} bytes gzipped`);
});

// The error box's text for a message, as the window's error box shows it:
// a full stop after a last byte that sorts after ".".
const withFullStop = (message) => message !== "" && Buffer.from(message).at(-1) > 0x2e ? message + "." : message;

// Cases of the golden file through the page itself: typed into the boxes,
// Calculate, the results or the error box read back; the decimal mark is the
// browser's, so each mark's cases run in a browser of a language that has it.
async function runGoldenCases(locale, cases) {
  const { page, close } = await openPage(locale);
  const shown = await page.evaluate((cases) => {
    const form = document.getElementById("Form1");
    const boxes = Array.from(form.querySelectorAll("input:not([readonly])"));
    const [focal, ratio, box, text] = ["FocalLength", "Ratio", "ErrorBox", "ErrorText"].map((id) => document.getElementById(id));
    return cases.map((thisCase) => {
      thisCase.texts.forEach((value, i) => { boxes[i].value = value; });
      form.requestSubmit();
      const outcome = { focalLength: focal.value, ratio: ratio.value, error: box.open ? text.textContent : null };
      if (box.open) box.close();
      return outcome;
    });
  }, cases);
  await close();
  return shown;
}

test("at least 10,000 golden cases through the page give the native program's results", async () => {
  const lines = fs.readFileSync(goldenPath, "utf8").split("\n").filter((line) => line !== "");
  // A text box holds no line ends (the browser drops them), so cases with
  // one cannot be typed.
  const typeable = lines.filter((line) => !/\\[nr]/.test(line.split("\t").slice(1, 10).join("\t")));
  let compared = 0;
  for (const [locale, mark] of [["en-US", "."], ["de-DE", ","]]) {
    const chosen = typeable.filter((line) => line[0] === mark).slice(0, 6000);
    const shown = await runGoldenCases(locale, chosen.map(goldenCase));
    let previous = ["", ""];
    const differing = [];
    chosen.forEach((line, i) => {
      const fields = line.split("\t");
      const outcome = shown[i];
      const expected = fields[10] === "=" ? { results: fields.slice(11, 13).map(unescapeGoldenField), error: null }
                                          : { results: previous, error: withFullStop(unescapeGoldenField(fields[11])) };
      const actual = { results: [outcome.focalLength, outcome.ratio], error: outcome.error };
      if (JSON.stringify(actual) !== JSON.stringify(expected)) differing.push(`${line}\n    page: ${JSON.stringify(actual)}`);
      previous = actual.results;
    });
    console.log(`# ${chosen.length} cases with "${mark}" in a ${locale} browser: ${differing.length} differ`);
    assert.deepEqual(differing.slice(0, 5), []);
    compared += chosen.length;
  }
  assert.ok(compared >= 10000, `${compared} cases compared`);
});

test("the screenshot for the README", async () => {
  const { page, close } = await openPage("en-US", { viewport: { width: 640, height: 500 } });
  await fillCase(page, plainCase);
  await page.press("#PixYe", "Enter");
  await page.screenshot({ path: screenshotPath });
  await close();
});
