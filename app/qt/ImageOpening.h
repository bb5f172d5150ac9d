#pragma once
// How images reach the main window: a file named on the command line, a file
// dropped anywhere on the window, or Ctrl+O and a file dialog. Each opens in
// an image window of its own (ImageWindow.h); the main window itself stays as
// it is.

#include <QString>

class TForm1;

namespace quorvel::qt {

// Reads the image at `path` and shows it in a new image window over `form`.
// A file that cannot be read as an image throws EImageError, whose message
// names the file and the reason; nothing else changes then.
void OpenImageWindow(const QString& path, TForm1& form);

// Makes `form` open the image files dropped on it, and ask for one on Ctrl+O.
void AcceptImages(TForm1& form);

}  // namespace quorvel::qt
