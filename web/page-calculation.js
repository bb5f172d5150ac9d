// The page's one way from the nine texts to an outcome, shared by the page
// and by the tests that run it under node: the texts go into the module's
// memory as UTF-8, the calculation runs there, and the outcome's texts come
// back by address and length.
"use strict";

// The module made by its factory, when it is ready: from `code`, the bytes of
// its .wasm, where they are given (the page's), else from the .wasm beside
// the factory's script (under node). The page's module is compiled on the
// spot, being small (the factory hands back the module itself, with a
// promise of readiness); a module compiled in the background hands back that
// promise alone.
// A module that cannot be made (no WebAssembly in this browser, say) is a
// rejected promise, whichever way it failed.
function quorvelModuleReady(factory, code) {
  return new Promise((resolve) => {
    const made = factory(code ? { wasmBinary: code } : {});
    resolve(made.ready ?? made);
  });
}

// The bytes a base64 text stands for: by the browser's own decoder where it
// has one, which is some milliseconds sooner for the module's code than
// taking atob's text apart character by character.
function bytesOfBase64(text) {
  if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The page's module, begun from the page's head as soon as its code has been
// read, before the boxes are laid out: the page is then first shown ready to
// calculate, rather than drawn once before the module is made and again
// after. As quorvelModuleReady; null in a browser without WebAssembly.
function quorvelPageModuleReady() {
  // For the page's timing: from here on the time is the module's and the page's own.
  performance.mark("quorvel-page-script");
  if (typeof WebAssembly !== "object") return null;
  const ready = quorvelModuleReady(QuorvelModule, bytesOfBase64(document.getElementById("QuorvelModuleCode").textContent));
  // A failure is said by the page's script at the end of the body, later
  // than the browser would report it as a rejection nobody handled.
  ready.catch(() => {});
  return ready;
}

// A function (texts, decimalMark) -> {focalLength, ratio} or {message,
// boxText}, over a ready instance of the WebAssembly module. `texts` are the
// nine inputs in the window's tab order.
function quorvelCalculator(quorvel) {
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const lengthBytes = 4;

  function outcomeText(which) {
    const start = quorvel._QuorvelOutcomeText(which);
    return decoder.decode(quorvel.HEAPU8.subarray(start, start + quorvel._QuorvelOutcomeLength(which)));
  }

  function outcome(calculated) {
    return calculated ? { focalLength: outcomeText(0), ratio: outcomeText(1) }
                      : { message: outcomeText(2), boxText: outcomeText(3) };
  }

  return function calculate(texts, decimalMark) {
    const encoded = texts.map((text) => encoder.encode(text));
    const textBytes = encoded.reduce((sum, bytes) => sum + bytes.length, 0);
    // The lengths first, where malloc's alignment keeps them aligned, then the texts.
    const lengths = quorvel._malloc(lengthBytes * encoded.length + textBytes);
    if (lengths === 0) {
      quorvel._QuorvelOutOfMemory();
      return outcome(false);
    }
    const joined = lengths + lengthBytes * encoded.length;
    try {
      let at = joined;
      encoded.forEach((bytes, i) => {
        quorvel.HEAPU32[lengths / lengthBytes + i] = bytes.length;
        quorvel.HEAPU8.set(bytes, at);
        at += bytes.length;
      });
      return outcome(quorvel._QuorvelCalculate(joined, lengths, decimalMark.charCodeAt(0)) === 1);
    } finally {
      quorvel._free(lengths);
    }
  };
}

// The decimal mark of a language's numbers ("." for "en", "," for "de"), as
// the browser's Intl formats them; the browser's own language when `locales`
// is not given. Like the desktop's, a mark must be one byte: "." stands in
// for any other.
function decimalMarkOf(locales) {
  const parts = new Intl.NumberFormat(locales).formatToParts(1.5);
  const decimal = parts.find((part) => part.type === "decimal");
  const mark = decimal ? decimal.value : ".";
  return mark.length === 1 && mark.charCodeAt(0) < 0x80 ? mark : ".";
}

if (typeof module === "object" && module.exports) module.exports = { quorvelModuleReady, quorvelCalculator, decimalMarkOf };
