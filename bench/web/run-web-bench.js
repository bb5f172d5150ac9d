// The page's speed and size against the x87 desktop build, in one run:
//  - ComputeOptics as WebAssembly under node and in Chromium against the
//    native build, on the same cases (the plain case; random digits), the
//    runs interleaved so that a busy machine slows all alike: ratios of
//    medians;
//  - both builds' instructions per call, counted by callgrind;
//  - the page's size gzipped, and the time from the page's arrival (which
//    carries the module) to its first result, written and drawn, over fresh
//    browser contexts, with a Calculate pressed as soon as the page is there.
//   NODE_PATH=.../node_modules node run-web-bench.js NATIVE-TIMING WASM-TIMING.js PAGE.html [RUNS]
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const zlib = require("zlib");
const { chromium } = require("playwright-core");

const [nativeTiming, wasmTiming, pagePath, runsText = "5"] = process.argv.slice(2);
const runs = Number(runsText);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// {plain, random}: the median over one program's rounds, in ns per call.
function roundsMedian(output) {
  const rounds = output.split("\n").filter((line) => line.startsWith("round "));
  const field = (name) => median(rounds.map((line) => Number(line.split(" ")[line.split(" ").indexOf(name) + 1])));
  return { plain: field("plain"), random: field("random") };
}

async function inChromium(browser) {
  const page = await browser.newPage();
  const printed = [];
  page.on("console", (message) => printed.push(message.text()));
  await page.setContent("<!DOCTYPE html><title>timing</title>");
  await page.addScriptTag({ content: fs.readFileSync(wasmTiming, "utf8") });
  while (printed.filter((line) => line.startsWith("round ")).length < 7) await page.waitForTimeout(50);
  await page.close();
  return roundsMedian(printed.join("\n"));
}

// Milliseconds from the page's response to its first result: written into
// its box, and on the screen (the frame that shows it drawn: its animation
// frame's work done, the next task run).
async function firstResult(browser) {
  const context = await browser.newContext({ locale: "en-US" });
  const page = await context.newPage();
  await page.addInitScript(() => document.addEventListener("DOMContentLoaded", () => {
    const boxes = document.querySelectorAll("#Form1 input:not([readonly])");
    ["200", "100", "100", "400", "500", "2", "30", "9", "9"].forEach((text, i) => { boxes[i].value = text; });
    document.getElementById("Form1").requestSubmit();
    requestAnimationFrame(() => {
      const afterTheFrame = new MessageChannel();
      afterTheFrame.port1.onmessage = () => performance.mark("first-result-drawn");
      afterTheFrame.port2.postMessage(0);
    });
  }));
  await page.goto("file://" + require("path").resolve(pagePath));
  await page.waitForFunction(() => performance.getEntriesByName("first-result-drawn").length > 0);
  const taken = await page.evaluate(() => {
    const at = (name) => performance.getEntriesByName(name)[0].startTime;
    const arrival = performance.getEntriesByType("navigation")[0].responseEnd;
    return { written: at("quorvel-first-result") - arrival, drawn: at("first-result-drawn") - arrival,
             fromPageScript: at("quorvel-first-result") - at("quorvel-page-script") };
  });
  await context.close();
  return taken;
}

// Instructions per call under callgrind: the difference between two runs of
// different lengths. The WebAssembly runs under node with its optimising
// compiler alone, on one thread, so that what is counted is the compiled
// code, not the compiler or the tiering (which the timings above include).
function instructionsPerCall(command, set, calls) {
  const count = (n) => {
    const out = `/tmp/quorvel-callgrind-${process.pid}.out`;
    execFileSync("valgrind", ["--tool=callgrind", "--smc-check=all", `--callgrind-out-file=${out}`, ...command, "count",
                              set, String(n)], { stdio: "pipe" });
    const summary = fs.readFileSync(out, "utf8").match(/^summary: (\d+)/m);
    fs.unlinkSync(out);
    return Number(summary[1]);
  };
  return (count(2 * calls) - count(calls)) / calls;
}

(async () => {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
  const native = [], node = [], inBrowser = [];
  for (let run = 0; run < runs; ++run) {
    native.push(roundsMedian(execFileSync(nativeTiming, { encoding: "utf8" })));
    node.push(roundsMedian(execFileSync("node", [wasmTiming], { encoding: "utf8" })));
    inBrowser.push(await inChromium(browser));
  }
  console.log("ComputeOptics, ns per call (median of runs, each the median of 7 rounds of 20,000 calls):");
  for (const set of ["plain", "random"]) {
    const n = median(native.map((r) => r[set])), w = median(node.map((r) => r[set])), c = median(inBrowser.map((r) => r[set]));
    console.log(`  ${set.padEnd(6)} native x87 ${n.toFixed(1)}, wasm under node ${w.toFixed(1)} (${(w / n).toFixed(2)}x), ` +
                `wasm in Chromium ${c.toFixed(1)} (${(c / n).toFixed(2)}x)`);
  }
  const optimisedNode = ["node", "--no-liftoff", "--single-threaded", "--no-wasm-lazy-compilation", wasmTiming];
  for (const set of ["plain", "random"]) {
    const native = instructionsPerCall([nativeTiming], set, 10000), wasm = instructionsPerCall(optimisedNode, set, 50000);
    console.log(`  instructions per call, ${set}: native x87 ${native.toFixed(0)}, wasm under node ${wasm.toFixed(0)} ` +
                `(${(wasm / native).toFixed(2)}x)`);
  }
  const page = fs.readFileSync(pagePath);
  console.log(`the page: ${page.length} bytes, ${zlib.gzipSync(page, { level: 9 }).length} gzipped`);
  const times = [];
  for (let i = 0; i < 15; ++i) times.push(await firstResult(browser));
  for (const [what, key] of [["written, after the page arrived", "written"],
                             ["drawn on the screen, after the page arrived", "drawn"],
                             ["written, after the page's script started (the module made and compiled included)",
                              "fromPageScript"]]) {
    const values = times.map((time) => time[key]);
    console.log(`first result ${what}: median ${median(values).toFixed(1)} ms over ${values.length} fresh contexts ` +
                `(${Math.min(...values).toFixed(1)} to ${Math.max(...values).toFixed(1)})`);
  }
  await browser.close();
})();
