#pragma once
// The main window on Windows: the standard Windows controls built from the
// description TFORM1, the two click handlers, and the global that refers to
// the window. Layout, captions, fonts and tab order all come from the
// description; this class gives the components their fields and does what
// the form class of the original toolkit did for them (focus, keys, colours,
// scrolling).

#include <windows.h>

#include <vector>

#include "app/core/FormDescription.h"
#include "app/core/Placement.h"
#include "app/core/GlobalReference.h"
#include "app/core/TFORM1.h"
#include "camera/APOGEELib_TLB.h"
#include "camera/ComRef.h"

class ScreenMeasure;

class TForm1 {
  // Form1 refers to the window from before anything of it is built until it
  // is gone, or until building it fails.
  quorvel::GlobalReference<TForm1> reference_;

 public:
  // Builds the window, hidden, from `description`, which must name exactly
  // the fields below (anything else throws EReadError). The layout is
  // rescaled for the screen's pixels per inch and the font's measured height.
  explicit TForm1(const quorvel::form::Description<28>& description = quorvel::form::TFORM1);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return handle_; }

  // The components, in the order the window's unit declares them.
  HWND Label1 = nullptr;
  HWND Label2 = nullptr;
  HWND Label3 = nullptr;
  HWND Label4 = nullptr;
  HWND Label5 = nullptr;
  HWND Aperture = nullptr;
  HWND X1e = nullptr;
  HWND Y2e = nullptr;
  HWND X2e = nullptr;
  HWND SepSece = nullptr;
  HWND SepMine = nullptr;
  HWND PixYe = nullptr;
  HWND PixXe = nullptr;
  HWND Y1e = nullptr;
  HWND Label6 = nullptr;
  HWND Label7 = nullptr;
  HWND Label8 = nullptr;
  HWND Label9 = nullptr;
  HWND Label10 = nullptr;
  HWND Label11 = nullptr;
  HWND Label12 = nullptr;
  HWND Label13 = nullptr;
  HWND Label14 = nullptr;
  HWND Label15 = nullptr;
  HWND Button1 = nullptr;
  HWND FocalLength = nullptr;
  HWND Ratio = nullptr;
  HWND Button2 = nullptr;

  void Button1Click(HWND Sender);
  void Button2Click(HWND Sender);

  // Shows the window; the first time centred on the desktop with the focus in
  // the description's active control.
  void Show(int showCommand);

  // The keys the window handles itself before a control sees them: Tab and
  // Shift+Tab move through the tab order, Enter presses the button that has
  // the focus and nothing else, Escape does nothing. True when `message` was
  // such a key.
  bool IsDialogKey(const MSG& message);

 private:
  struct Built {
    HWND Control = nullptr;
    const quorvel::form::Component* Component = nullptr;
    HBRUSH Background = nullptr;  // only for a colour of its own
    void (TForm1::*OnClick)(HWND) = nullptr;
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void Build(const quorvel::form::Description<28>& description);
  quorvel::form::LayoutScale MakeFont(const quorvel::form::Window& window, const ScreenMeasure& screen);
  void CreateFrame(const quorvel::form::Window& window, const quorvel::form::LayoutScale& scale);
  HWND CreateControl(const quorvel::form::Component& component, const quorvel::form::LayoutScale& scale,
                     const ScreenMeasure& screen);
  void AddComponent(const quorvel::form::Component& component, const quorvel::form::LayoutScale& scale,
                    const ScreenMeasure& screen);
  void Release();
  void Bind(const quorvel::form::Component& component, HWND control);
  void CheckEveryFieldBound() const;
  const Built* Find(HWND control) const;
  std::vector<HWND> TabStops() const;
  void Click(const Built& button);
  LRESULT ControlColour(HDC dc, HWND control);
  void UpdateScrollBars();
  void Scroll(int bar, WPARAM request);

  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  HFONT buttonFont_ = nullptr;  // Calculate's own bold font
  std::vector<Built> built_;
  HWND lastFocus_ = nullptr;  // given back when the window is active again
  SIZE outerSize_ = {};
  SIZE contentSize_ = {};     // the components' extent, for the scroll bars
  POINT scrolled_ = {};
  bool shown_ = false;
  // The camera link's reference goes last, after the components: it is
  // released when the window is destroyed, before the program shuts COM down.
  quorvel::ComRef<quorvel::ICamera> FCamera;
};

// The one main window, set as soon as the instance exists and empty again if
// building it fails.
extern TForm1* Form1;
