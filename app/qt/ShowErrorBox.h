#pragma once
// The application's error display, and the guard every event handler of the
// window runs under so that no error ever crosses the toolkit's event loop.

#include <QWidget>

#include <exception>
#include <new>
#include <utility>

#include "app/core/ErrorText.h"
#include "errors/Exception.h"

// Shows the error in a modal box over `window` (a dialog of that window's,
// whichever window is active), with the application title as caption, the
// stop icon and one OK button; drops EAbort and its kinds.
void ShowErrorBox(const std::exception& error, QWidget& window);

// Runs `handler`, an action of `window`'s; an error that leaves it is shown by
// ShowErrorBox over that window and goes no further.
template <class Handler>
void Guarded(QWidget& window, Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (const std::exception& error) {
    ShowErrorBox(error, window);
  } catch (...) {
    ShowErrorBox(quorvel::Exception(std::string(quorvel::kUnknownErrorMessage)), window);
  }
}
