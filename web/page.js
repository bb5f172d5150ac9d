// The page's behaviour: Calculate (the button, or Enter in a box) hands the
// nine texts to the calculation and writes both results, or shows the error
// in a modal box as the window does, leaving the results as they were.
"use strict";
(function () {
  const form = document.getElementById("Form1");
  // The boxes a user types into, in the page's order, which is the window's
  // tab order: the order the calculation takes them in.
  const inputs = Array.from(form.querySelectorAll("input:not([readonly])"));
  const focalLength = document.getElementById("FocalLength");
  const ratio = document.getElementById("Ratio");
  const announcement = document.getElementById("Announcement");
  const errorBox = document.getElementById("ErrorBox");
  const errorText = document.getElementById("ErrorText");
  let calculate = null;
  let focusBeforeError = null;

  function captionOf(box) {
    return box.getAttribute("aria-labelledby").split(" ")
      .map((id) => document.getElementById(id).textContent).join(" ");
  }

  function showError(text) {
    focusBeforeError = document.activeElement;
    errorText.textContent = text;
    errorBox.showModal();
  }

  // Enter (on OK) and Escape close the box; the focus goes back where it was.
  errorBox.addEventListener("close", () => {
    if (focusBeforeError) focusBeforeError.focus();
    focusBeforeError = null;
  });

  function run() {
    let outcome;
    try {
      outcome = calculate(inputs.map((input) => input.value), decimalMarkOf());
    } catch (failure) {
      // The module itself failed (it stops on a fault of its own): said as
      // any other error is, rather than nothing happening at all.
      showError(String(failure));
      return;
    }
    if (!("focalLength" in outcome)) {
      showError(outcome.boxText);
      return;
    }
    focalLength.value = outcome.focalLength;
    ratio.value = outcome.ratio;
    // Read out by screen readers, which do not announce a read-only box's change.
    announcement.textContent = captionOf(focalLength) + " " + outcome.focalLength.trim() + ", " +
                               captionOf(ratio) + " " + outcome.ratio.trim();
    if (performance.getEntriesByName("quorvel-first-result").length === 0) performance.mark("quorvel-first-result");
  }

  form.addEventListener("submit", (event) => {
    event.preventDefault();
    if (calculate) run();
  });

  // Compiled on the spot (from the page's head), the module is ready before
  // the page has finished loading, so before any key or click can reach it;
  // a browser that cannot run it says why. The module uses WebAssembly's own
  // exceptions, which browsers before 2021-22 cannot compile.
  if (quorvelPageModule === null) {
    showError("This browser cannot run the calculation: it has no WebAssembly.");
    return;
  }
  quorvelPageModule.then((quorvel) => {
    calculate = quorvelCalculator(quorvel);
    document.documentElement.dataset.ready = "";
  }, (failure) => showError(failure instanceof WebAssembly.CompileError
    ? "This browser cannot run the calculation: its WebAssembly is too old." : String(failure)));
})();
