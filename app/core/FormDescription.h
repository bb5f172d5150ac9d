#pragma once
// The shape of a window description: the window's own properties and its
// components in creation order, as plain data that any toolkit can build a
// window from. Property names follow the form designer's, so a description
// reads like the designer's view of the window.
//
// Geometry is in pixels of the window's client area, as laid out on a screen
// of `PixelsPerInch`; each front end rescales it (Placement.h) before use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel::form {

// A colour as the designer stores it: either red, green and blue packed as
// 0x00BBGGRR, or one of the system's colours, which each platform resolves.
struct Color {
  enum class System : std::uint8_t { None, BtnFace, Window, WindowText };
  System system = System::None;
  std::uint32_t rgb = 0;  // 0x00BBGGRR, used when system is None

  constexpr std::uint8_t Red() const { return static_cast<std::uint8_t>(rgb & 0xFF); }
  constexpr std::uint8_t Green() const { return static_cast<std::uint8_t>((rgb >> 8) & 0xFF); }
  constexpr std::uint8_t Blue() const { return static_cast<std::uint8_t>((rgb >> 16) & 0xFF); }
  constexpr bool operator==(const Color&) const = default;
};

inline constexpr Color clBtnFace{Color::System::BtnFace};
inline constexpr Color clWindow{Color::System::Window};
inline constexpr Color clWindowText{Color::System::WindowText};
constexpr Color Rgb(std::uint32_t bbggrr) { return Color{Color::System::None, bbggrr}; }

// <windows.h> defines the same name as a macro of the same value.
#ifndef ANSI_CHARSET
inline constexpr std::uint8_t ANSI_CHARSET = 0;
#endif

// Height below zero is the character height in pixels without the internal
// leading (the designer's convention); above zero it would be the cell height.
struct Font {
  std::string_view Name;
  int Height = 0;
  bool Bold = false;
  std::uint8_t Charset = ANSI_CHARSET;
  Color FontColor = clWindowText;
};

struct Bounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  constexpr bool operator==(const Bounds&) const = default;
};

enum class ComponentKind : std::uint8_t { Label, Edit, Button };

inline constexpr int kNoTabOrder = -1;

// One component. Everything not set here keeps its kind's default: labels size
// to their caption on one line, edit boxes start empty with the window colour,
// buttons use the window's font and are neither default nor cancel button.
struct Component {
  ComponentKind Kind = ComponentKind::Label;
  std::string_view Name;
  form::Bounds Bounds;
  std::string_view Caption;    // labels and buttons; edit boxes start empty
  int TabOrder = kNoTabOrder;  // position among the window's tab stops
  bool TabStop = true;         // meaningless for labels
  bool ReadOnly = false;       // edit boxes
  bool Visible = true;
  Color ComponentColor = clWindow;  // edit boxes' background
  bool ParentFont = true;           // when false, OwnFont applies
  Font OwnFont;
  std::string_view OnClick;  // name of the handler the click runs, if any
};

enum class Position : std::uint8_t { Designed, DesktopCenter };

struct Window {
  std::string_view Name;       // the global that refers to the instance
  std::string_view ClassName;  // the window class the description belongs to
  std::string_view Caption;
  form::Bounds Bounds;  // outer size, frame included; Left/Top replaced by Position
  form::Position Position = form::Position::Designed;
  std::string_view ActiveControl;  // gets the focus when first shown
  Color WindowColor = clBtnFace;
  form::Font Font;
  int PixelsPerInch = 96;  // the screen setting the layout was made for
  int TextHeight = 13;     // height of "0" in Font at that setting
  bool OldCreateOrder = false;
};

// The component with this name among `components`, or nullptr.
constexpr const Component* FindComponent(std::span<const Component> components, std::string_view name) {
  for (const Component& component : components)
    if (component.Name == name) return &component;
  return nullptr;
}

template <std::size_t N>
struct Description {
  static constexpr std::size_t kComponentCount = N;

  form::Window Window;
  std::array<Component, N> Components;  // in creation order

  // The component with this name, or nullptr.
  constexpr const Component* Find(std::string_view name) const { return FindComponent(Components, name); }
};

// A description whose size is that of its list of components, so that the
// count is never written down apart from the list.
template <std::size_t N>
constexpr Description<N> MakeDescription(const Window& window, const std::array<Component, N>& components) {
  return Description<N>{window, components};
}

}  // namespace quorvel::form
