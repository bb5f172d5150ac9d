#include "app/qt/fQuorvel.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <array>
#include <string>

#include "app/core/Calculate.h"
#include "app/core/Placement.h"
#include "app/core/TForm1Binding.h"
#include "app/qt/Accessibility.h"
#include "app/qt/FormBuilder.h"
#include "app/qt/FrameExtents.h"
#include "app/qt/ShowErrorBox.h"
#include "app/qt/ShowMessage.h"
#include "app/qt/Text.h"
#include "camera/CameraLink.h"

TForm1* Form1 = nullptr;

namespace {

std::string TextOf(const TEdit* box) { return quorvel::qt::ToText(box->text()); }

void SetText(TEdit* box, const std::string& text) { box->setText(quorvel::qt::FromText(text)); }

}  // namespace

TForm1::TForm1(const quorvel::form::TForm1Description& description, std::optional<int> pixelsPerInch)
    : reference_(Form1, this) {
  const quorvel::form::Window& window = description.Window;
  const quorvel::qt::ScreenLayout layout =
      quorvel::qt::LayoutForScreen(window, pixelsPerInch.value_or(quorvel::qt::ScreenPixelsPerInch()));
  setWindowTitle(quorvel::qt::FromText(window.Caption));
  setFont(layout.WindowFont);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);
  BuildComponents(description, layout);
  FocusFirst(window.ActiveControl);
  designedOuterSize_ = {window.Bounds.Width, window.Bounds.Height};
  layoutScale_ = layout.Scale;
  // The size before any frame is known; the first showing settles it.
  const quorvel::form::Size outer = quorvel::form::OuterSizeOnScreen(designedOuterSize_, {}, layoutScale_);
  setGeometry(window.Bounds.Left, window.Bounds.Top, outer.Width, outer.Height);
}

void TForm1::BuildComponents(const quorvel::form::TForm1Description& description,
                             const quorvel::qt::ScreenLayout& layout) {
  content_ = new QWidget(this);
  content_->setObjectName(quorvel::qt::kWindowContentName);  // how the screen reader's account finds it
  content_->setBackgroundRole(QPalette::Window);
  content_->setAutoFillBackground(true);
  std::array<QWidget*, quorvel::form::TForm1Description::kComponentCount> widgets{};
  QRect extent;  // what the visible components cover: the window's scroll range
  for (std::size_t i = 0; i < description.Components.size(); ++i) {
    const quorvel::form::Component& component = description.Components[i];
    widgets[i] = quorvel::qt::CreateComponent(component, description.Components, layout, content_);
    BindComponent(component, widgets[i]);
    if (component.Visible) extent |= widgets[i]->geometry();
  }
  quorvel::form::CheckEveryFieldBound(*this);
  quorvel::qt::ChainTabOrder(description.Components, widgets);
  content_->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
  setWidget(content_);
}

void TForm1::FocusFirst(std::string_view activeControl) {
  quorvel::form::ActiveControlOf<QWidget*>(*this, activeControl)->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() {
  // The components go first, in reverse order of creation, so that whatever
  // the window holds beside them (FCamera) is released only after they are
  // gone, when the members are destroyed.
  const QObjectList children = content_->children();
  for (auto child = children.crbegin(); child != children.crend(); ++child) delete *child;
}

void TForm1::BindComponent(const quorvel::form::Component& component, QWidget* widget) {
  quorvel::form::BindComponent(*this, component, widget);
  const auto handler = quorvel::form::ClickHandlerOf<TForm1>(component);
  if (handler == nullptr) return;
  auto* button = static_cast<QAbstractButton*>(widget);  // only buttons have click handlers
  connect(button, &QAbstractButton::clicked, this,
          [this, button, handler] { Guarded(*this, [&] { (this->*handler)(button); }); });
}

void TForm1::showEvent(QShowEvent* event) {
  if (!shown_ && !event->spontaneous()) {
    shown_ = true;
    PlaceOnFirstShow();
  }
  QScrollArea::showEvent(event);
}

// The designed size is the outer one, frame included; on a screen where the
// layout grows, the client area inside the frame grows with it, so that all
// of the layout is in view. The window is centred by that outer size on the
// desktop that spans all monitors, once, and then stays where the user puts
// it.
void TForm1::PlaceOnFirstShow() {
  const quorvel::form::Frame frame = quorvel::qt::FrameBeforeFirstShow(*this);
  const quorvel::form::Size outer = quorvel::form::OuterSizeOnScreen(designedOuterSize_, frame, layoutScale_);
  const QScreen* desktop = screen();
  const QSize desktopSize = desktop != nullptr ? desktop->virtualSize() : QSize();
  const quorvel::form::Point corner = quorvel::form::DesktopCentre({desktopSize.width(), desktopSize.height()}, outer);
  // Placed by its client area, inside the frame: window managers agree on
  // where that goes, not all on where a frame asked for goes.
  setGeometry(corner.X + frame.Left, corner.Y + frame.Top, outer.Width - frame.Left - frame.Right,
              outer.Height - frame.Top - frame.Bottom);
}

void TForm1::Button1Click(QObject* /*Sender*/) { quorvel::CalculateInto(*this, TextOf, SetText); }

void TForm1::Button2Click(QObject* /*Sender*/) { quorvel::ConnectCamera(FCamera, ShowMessage); }
