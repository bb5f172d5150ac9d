// Every case of the golden file that the native (x87) build wrote, through the
// page's own call path under node: the lines it makes must be the file's,
// byte for byte.
//   node golden-node.js MODULE.js PAGE-CALCULATION.js GOLDEN-FILE
"use strict";
const fs = require("fs");
const { goldenCase, goldenLine } = require("./golden-format.js");

const [modulePath, calculationPath, goldenPath] = process.argv.slice(2);
const QuorvelModule = require(modulePath);
const { quorvelModuleReady, quorvelCalculator } = require(calculationPath);

quorvelModuleReady(QuorvelModule).then((quorvel) => {
  const calculate = quorvelCalculator(quorvel);
  const golden = fs.readFileSync(goldenPath);
  const lines = golden.toString("utf8").split("\n");
  if (lines.pop() !== "") throw new Error(`${goldenPath} does not end with a line end`);
  const made = lines.map((line) => {
    const thisCase = goldenCase(line);
    return goldenLine(thisCase, calculate(thisCase.texts, thisCase.mark));
  });
  const madeBytes = Buffer.from(made.join("\n") + "\n", "utf8");
  const differing = made.map((line, i) => i).filter((i) => made[i] !== lines[i]);
  console.log(`${lines.length} cases, ${differing.length} differ; ` +
              `${madeBytes.length} bytes made, ${golden.length} in the file, ` +
              `${madeBytes.equals(golden) ? "the same bytes" : "NOT the same bytes"}`);
  for (const i of differing.slice(0, 10)) console.log(`line ${i + 1}:\n  golden: ${lines[i]}\n  page:   ${made[i]}`);
  if (lines.length < 100000) console.log(`too few cases: at least 100000 are wanted`);
  process.exitCode = madeBytes.equals(golden) && lines.length >= 100000 ? 0 : 1;
});
