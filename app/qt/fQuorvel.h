#pragma once
// The main window: its components, its two click handlers, and the global
// that refers to it. Everything about its look and layout comes from the
// description TFORM1; this class only gives the components their fields.

#include <QScrollArea>

#include <optional>
#include <string_view>

#include "app/core/GlobalReference.h"
#include "app/core/Placement.h"
#include "app/core/TFORM1.h"
#include "app/core/TForm1Fields.h"
#include "app/qt/Components.h"
#include "app/qt/FormBuilder.h"
#include "camera/APOGEELib_TLB.h"
#include "camera/ComRef.h"

class TForm1 : public QScrollArea {
  Q_OBJECT

  // Form1 refers to the window from before anything of it is built until it
  // is gone, or until building it fails.
  quorvel::GlobalReference<TForm1> reference_;

 public:
  // Builds the window from `description`, which must name exactly the fields
  // below (anything else throws EReadError: app/core/TForm1Binding.h). The
  // layout is rescaled for a screen of `pixelsPerInch`, or for the window's
  // screen when not given.
  explicit TForm1(const quorvel::form::TForm1Description& description = quorvel::form::TFORM1,
                  std::optional<int> pixelsPerInch = std::nullopt);
  ~TForm1() override;

  // The components, from the one list of them (app/core/TForm1Fields.h): a
  // TLabel*, TEdit* or TButton* each, after its kind.
#define QUORVEL_DECLARE_TFORM1_FIELD(name, kind) T##kind* name = nullptr;
  QUORVEL_TFORM1_FIELDS(QUORVEL_DECLARE_TFORM1_FIELD)
#undef QUORVEL_DECLARE_TFORM1_FIELD

  void Button1Click(QObject* Sender);
  void Button2Click(QObject* Sender);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildComponents(const quorvel::form::TForm1Description& description, const quorvel::qt::ScreenLayout& layout);
  void BindComponent(const quorvel::form::Component& component, QWidget* widget);
  void FocusFirst(std::string_view activeControl);
  void PlaceOnFirstShow();

  QWidget* content_ = nullptr;  // holds the components; scrolls when the window is smaller
  quorvel::form::Size designedOuterSize_;
  quorvel::form::LayoutScale layoutScale_;  // what the layout grew by on this screen
  bool shown_ = false;
  // The camera the hidden button connected, if any. Released with the
  // window's members, so after the components, which ~TForm1 deletes in its
  // body; and the program destroys the window before it shuts COM down.
  quorvel::ComRef<quorvel::ICamera> FCamera;
};

// The one main window: set as soon as the instance exists, empty again if
// building it fails and once it is destroyed.
extern TForm1* Form1;
