#pragma once
// The main window on Windows: the standard Windows controls built from the
// description TFORM1, the two click handlers, and the global that refers to
// the window. Layout, captions, fonts and tab order all come from the
// description; this class gives the components their fields and routes the
// window's messages: to the controls' colours (Colours.h), the dialog keys
// (DialogKeys.h) and the scroll bars (Scrolling.h). What it needs of the
// program around it (owner, icon, message dialog, error box) comes from the
// host it is built with (WindowHost.h).

#include <windows.h>

#include <utility>
#include <vector>

#include "app/core/GlobalReference.h"
#include "app/core/TFORM1.h"
#include "app/core/TForm1Fields.h"
#include "app/win32/Controls.h"
#include "app/win32/Scrolling.h"
#include "app/win32/WindowHost.h"
#include "camera/APOGEELib_TLB.h"
#include "camera/ComRef.h"

class TForm1 {
  // Form1 refers to the window from before anything of it is built until it
  // is gone, or until building it fails.
  quorvel::GlobalReference<TForm1> reference_;

 public:
  // Builds the window, hidden and owned by `host.Owner`, from `description`,
  // which must name exactly the fields below (anything else throws
  // EReadError: app/core/TForm1Binding.h). The layout is rescaled for the
  // screen's pixels per inch and the font's measured height.
  explicit TForm1(quorvel::win32::WindowHost host,
                  const quorvel::form::TForm1Description& description = quorvel::form::TFORM1);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return handle_; }

  // The components, from the one list of them (app/core/TForm1Fields.h), a
  // control's handle each whatever its kind.
#define QUORVEL_DECLARE_TFORM1_FIELD(name, kind) HWND name = nullptr;
  QUORVEL_TFORM1_FIELDS(QUORVEL_DECLARE_TFORM1_FIELD)
#undef QUORVEL_DECLARE_TFORM1_FIELD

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
  using ClickHandler = void (TForm1::*)(HWND);

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void Build(const quorvel::form::TForm1Description& description);
  void CreateFrame(const quorvel::form::Window& window, const quorvel::form::LayoutScale& scale);
  void AddComponent(const quorvel::form::Component& component, const quorvel::win32::ScreenLayout& layout,
                    const quorvel::win32::ScreenMeasure& screen);
  void Release();
  const quorvel::win32::BuiltControl* Find(HWND control) const;
  void Click(HWND button);

  const quorvel::win32::WindowHost host_;
  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  std::vector<quorvel::win32::BuiltControl> controls_;  // in creation order
  std::vector<std::pair<HWND, ClickHandler>> clickHandlers_;
  HWND lastFocus_ = nullptr;  // given back when the window is active again
  SIZE outerSize_ = {};
  quorvel::win32::ScrollView scrolling_;
  bool shown_ = false;
  // The camera the hidden button connected, if any. Release() lets it go
  // after destroying the window and its controls; and the program destroys
  // the window before it shuts COM down.
  quorvel::ComRef<quorvel::ICamera> FCamera;
};

// The one main window, set as soon as the instance exists and empty again if
// building it fails.
extern TForm1* Form1;
