// The golden file's lines, as the native build writes them: a decimal mark,
// the nine input texts, then "=" with the two results or "!" with the error's
// message, separated by tabs; in every field a backslash, tab, line feed,
// carriage return or other control character is escaped (\\ \t \n \r \xHH).
// Shared by the comparisons under node and in the browser.
"use strict";

const goldenEscapes = { "\\": "\\\\", "\t": "\\t", "\n": "\\n", "\r": "\\r" };

function escapeGoldenField(text) {
  return text.replace(/[\x00-\x1f\x7f\\]/g, (c) =>
    goldenEscapes[c] ?? "\\x" + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0"));
}

function unescapeGoldenField(field) {
  return field.replace(/\\(x[0-9A-F]{2}|.)/g, (_, escape) => {
    if (escape[0] === "x") return String.fromCharCode(parseInt(escape.slice(1), 16));
    return { "\\": "\\", t: "\t", n: "\n", r: "\r" }[escape];
  });
}

// {mark, texts} of a line; what follows the texts is the expected outcome.
function goldenCase(line) {
  const fields = line.split("\t").map(unescapeGoldenField);
  return { mark: fields[0], texts: fields.slice(1, 10) };
}

// The line for a case and the outcome the page's calculation gave it.
function goldenLine(goldenCase, outcome) {
  const ending = "focalLength" in outcome ? ["=", outcome.focalLength, outcome.ratio] : ["!", outcome.message];
  return [goldenCase.mark, ...goldenCase.texts, ...ending].map(escapeGoldenField).join("\t");
}

if (typeof module === "object" && module.exports) module.exports = { goldenCase, goldenLine, unescapeGoldenField };
