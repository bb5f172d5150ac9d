#pragma once
// Scroll bars for a window smaller than its contents: the components keep
// their places and the view moves over them.

#include <windows.h>

namespace quorvel::win32 {

class ScrollView {
 public:
  // The contents reach at least to `right`, `bottom` (client pixels).
  void Cover(LONG right, LONG bottom);

  // After the window's size changed: the bars show what part of the contents
  // is in view, and a larger window scrolls back what it no longer needs to.
  void Update(HWND window);

  // A WM_HSCROLL (SB_HORZ) or WM_VSCROLL (SB_VERT) request.
  void Scroll(HWND window, int bar, WPARAM request);

 private:
  SIZE content_ = {};
  POINT scrolled_ = {};
};

}  // namespace quorvel::win32
