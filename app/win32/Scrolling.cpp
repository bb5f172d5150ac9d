/*
 * Keeps the window's scroll bars in step with its contents. Cover grows the content size as each
 * control is added, Update sets each bar's range and page from the client size, and Scroll moves
 * the view. scrolled_ records how far the children have been moved, so each scroll shifts them
 * only by the difference.
 */
#include "app/win32/Scrolling.h"

#include <algorithm>

namespace quorvel::win32 {

namespace {

// What one click on a bar's arrow scrolls by, in client pixels: a third of
// the 25 between the rows of boxes, so that the view creeps rather than jumps
// past a row.
constexpr int kLinePixels = 8;

}  // namespace

void ScrollView::Cover(LONG right, LONG bottom) {
  // The area only grows; a control nearer the origin never shrinks it.
  content_.cx = std::max(content_.cx, right);
  content_.cy = std::max(content_.cy, bottom);
}

void ScrollView::Update(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  for (const int bar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // The range runs from 0 to the content size minus one with the client size as the page, so a
    // bar is hidden once the page covers all of it.
    info.nMax = (bar == SB_HORZ ? content_.cx : content_.cy) - 1;
    info.nPage = static_cast<UINT>(bar == SB_HORZ ? client.right : client.bottom);
    SetScrollInfo(window, bar, &info, TRUE);
  }
  // Scrolling again to the current position lets Scroll clamp it to the new range, which moves the
  // children back when the window grew.
  Scroll(window, SB_HORZ, SB_THUMBPOSITION | (GetScrollPos(window, SB_HORZ) << 16));
  Scroll(window, SB_VERT, SB_THUMBPOSITION | (GetScrollPos(window, SB_VERT) << 16));
}

void ScrollView::Scroll(HWND window, int bar, WPARAM request) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(window, bar, &info);
  const int page = static_cast<int>(info.nPage);
  int position = info.nPos;
  switch (LOWORD(request)) {
    case SB_LINEUP: position -= kLinePixels; break;
    case SB_LINEDOWN: position += kLinePixels; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBTRACK: position = info.nTrackPos; break;
    case SB_THUMBPOSITION: position = HIWORD(request); break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: break;
  }
  // The position is kept within 0..nMax+1-page: with 400 pixels of content and a 300-pixel page,
  // it can go no further than 100.
  position = std::clamp(position, 0, std::max(0, info.nMax + 1 - page));
  LONG& scrolled = bar == SB_HORZ ? scrolled_.x : scrolled_.y;
  // The delta is positive when scrolling back toward the origin, which moves the children right or
  // down.
  const int delta = scrolled - position;
  if (delta == 0) return;
  scrolled = position;
  SetScrollPos(window, bar, position, TRUE);
  // SW_SCROLLCHILDREN moves the child controls by the same delta, so they keep their places
  // relative to the contents.
  ScrollWindowEx(window, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

}  // namespace quorvel::win32
