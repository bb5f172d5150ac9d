#include "app/qt/fQuorvel.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <array>
#include <string>
#include <string_view>

#include "app/core/Calculate.h"
#include "app/core/EAbort.h"
#include "app/core/Placement.h"
#include "app/qt/FormBuilder.h"
#include "app/qt/ShowErrorBox.h"
#include "app/qt/ShowMessage.h"
#include "camera/CameraLink.h"

TForm1* Form1 = nullptr;

namespace {

// The fields a description can fill, by name, one table per kind.
template <class Widget>
struct Field {
  std::string_view Name;
  Widget* TForm1::*Member;
};

constexpr std::array<Field<TLabel>, 15> kLabelFields{{
    {"Label1", &TForm1::Label1},   {"Label2", &TForm1::Label2},   {"Label3", &TForm1::Label3},
    {"Label4", &TForm1::Label4},   {"Label5", &TForm1::Label5},   {"Label6", &TForm1::Label6},
    {"Label7", &TForm1::Label7},   {"Label8", &TForm1::Label8},   {"Label9", &TForm1::Label9},
    {"Label10", &TForm1::Label10}, {"Label11", &TForm1::Label11}, {"Label12", &TForm1::Label12},
    {"Label13", &TForm1::Label13}, {"Label14", &TForm1::Label14}, {"Label15", &TForm1::Label15},
}};

constexpr std::array<Field<TEdit>, 11> kEditFields{{
    {"Aperture", &TForm1::Aperture},
    {"X1e", &TForm1::X1e},
    {"Y2e", &TForm1::Y2e},
    {"X2e", &TForm1::X2e},
    {"SepSece", &TForm1::SepSece},
    {"SepMine", &TForm1::SepMine},
    {"PixYe", &TForm1::PixYe},
    {"PixXe", &TForm1::PixXe},
    {"Y1e", &TForm1::Y1e},
    {"FocalLength", &TForm1::FocalLength},
    {"Ratio", &TForm1::Ratio},
}};

constexpr std::array<Field<TButton>, 2> kButtonFields{{
    {"Button1", &TForm1::Button1},
    {"Button2", &TForm1::Button2},
}};

struct Handler {
  std::string_view Name;
  void (TForm1::*Method)(QObject*);
};

constexpr std::array<Handler, 2> kHandlers{{
    {"Button1Click", &TForm1::Button1Click},
    {"Button2Click", &TForm1::Button2Click},
}};

[[noreturn]] void Unreadable(std::string_view what, std::string_view name) {
  throw quorvel::EReadError(std::string(what) + " '" + std::string(name) + "'");
}

// Stores `widget` in the field named like the component, which must be empty.
template <class Widget, std::size_t N>
void Store(TForm1& form, const std::array<Field<Widget>, N>& fields, std::string_view name, QWidget* widget) {
  for (const Field<Widget>& field : fields) {
    if (field.Name != name) continue;
    if (form.*field.Member != nullptr) Unreadable("Component described twice", name);
    form.*field.Member = static_cast<Widget*>(widget);
    return;
  }
  Unreadable("No field of its kind for component", name);
}

template <class Widget, std::size_t N>
QWidget* Lookup(const TForm1& form, const std::array<Field<Widget>, N>& fields, std::string_view name) {
  for (const Field<Widget>& field : fields)
    if (field.Name == name) return form.*field.Member;
  return nullptr;
}

std::string TextOf(const TEdit* box) { return box->text().toLocal8Bit().toStdString(); }

void SetText(TEdit* box, const std::string& text) {
  box->setText(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace

TForm1::TForm1(const quorvel::form::Description<28>& description, std::optional<int> pixelsPerInch)
    : reference_(Form1, this) {
  const quorvel::form::Window& window = description.Window;
  const quorvel::qt::ScreenLayout layout =
      quorvel::qt::LayoutForScreen(window, pixelsPerInch.value_or(quorvel::qt::ScreenPixelsPerInch()));
  setWindowTitle(QString::fromLocal8Bit(window.Caption.data(), static_cast<qsizetype>(window.Caption.size())));
  setFont(layout.WindowFont);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);
  BuildComponents(description, layout);
  FocusFirst(window.ActiveControl);
  designedOuterSize_ = QSize(window.Bounds.Width, window.Bounds.Height);
  setGeometry(window.Bounds.Left, window.Bounds.Top, window.Bounds.Width, window.Bounds.Height);
}

void TForm1::BuildComponents(const quorvel::form::Description<28>& description,
                             const quorvel::qt::ScreenLayout& layout) {
  content_ = new QWidget(this);
  content_->setBackgroundRole(QPalette::Window);
  content_->setAutoFillBackground(true);
  std::array<QWidget*, 28> widgets{};
  QRect extent;  // what the visible components cover: the window's scroll range
  for (std::size_t i = 0; i < description.Components.size(); ++i) {
    const quorvel::form::Component& component = description.Components[i];
    widgets[i] = quorvel::qt::CreateComponent(component, description.Components, layout, content_);
    BindComponent(component, widgets[i]);
    if (component.Visible) extent |= widgets[i]->geometry();
  }
  CheckEveryFieldBound();
  quorvel::qt::ChainTabOrder(description.Components, widgets);
  content_->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
  setWidget(content_);
}

void TForm1::FocusFirst(std::string_view activeControl) {
  QWidget* first = Lookup(*this, kEditFields, activeControl);
  if (first == nullptr) first = Lookup(*this, kButtonFields, activeControl);
  if (first == nullptr) Unreadable("No component for the active control", activeControl);
  first->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() {
  // The components go first, in reverse order of creation, so that whatever
  // the window holds beside them is released only after they are gone.
  const QObjectList children = content_->children();
  for (auto child = children.crbegin(); child != children.crend(); ++child) delete *child;
}

void TForm1::BindComponent(const quorvel::form::Component& component, QWidget* widget) {
  using quorvel::form::ComponentKind;
  switch (component.Kind) {
    case ComponentKind::Label:
      Store(*this, kLabelFields, component.Name, widget);
      break;
    case ComponentKind::Edit:
      Store(*this, kEditFields, component.Name, widget);
      break;
    case ComponentKind::Button:
      Store(*this, kButtonFields, component.Name, widget);
      break;
  }
  if (component.OnClick.empty()) return;
  auto* button = qobject_cast<QAbstractButton*>(widget);
  for (const Handler& handler : kHandlers) {
    if (handler.Name != component.OnClick || button == nullptr) continue;
    connect(button, &QAbstractButton::clicked, this,
            [this, button, method = handler.Method] { Guarded([&] { (this->*method)(button); }); });
    return;
  }
  Unreadable("No click handler", component.OnClick);
}

void TForm1::CheckEveryFieldBound() const {
  for (const auto& field : kLabelFields)
    if (this->*field.Member == nullptr) Unreadable("No component for field", field.Name);
  for (const auto& field : kEditFields)
    if (this->*field.Member == nullptr) Unreadable("No component for field", field.Name);
  for (const auto& field : kButtonFields)
    if (this->*field.Member == nullptr) Unreadable("No component for field", field.Name);
}

void TForm1::showEvent(QShowEvent* event) {
  if (!shown_ && !event->spontaneous()) {
    shown_ = true;
    PlaceOnFirstShow();
  }
  QScrollArea::showEvent(event);
}

// The designed size is the outer one, frame included; the window is centred on
// the desktop that spans all monitors, once, and then stays where the user puts
// it.
void TForm1::PlaceOnFirstShow() {
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  resize(designedOuterSize_.shrunkBy(frame));
  const QScreen* desktop = screen();
  const QSize desktopSize = desktop != nullptr ? desktop->virtualSize() : QSize();
  const quorvel::form::Point corner = quorvel::form::DesktopCentre(
      {desktopSize.width(), desktopSize.height()}, {designedOuterSize_.width(), designedOuterSize_.height()});
  move(corner.X, corner.Y);
}

void TForm1::Button1Click(QObject* /*Sender*/) { quorvel::CalculateInto(*this, TextOf, SetText); }

void TForm1::Button2Click(QObject* /*Sender*/) { quorvel::ConnectCamera(FCamera, ShowMessage); }
