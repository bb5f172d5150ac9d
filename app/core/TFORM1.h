#pragma once
// The main window's description: the one place where its caption, size, font,
// layout, captions and tab order are written down. Every front end builds the
// window from this table and repeats none of its numbers.

#include <array>
#include <string_view>
#include <type_traits>

#include "app/core/FormDescription.h"

namespace quorvel::form {

// The captions beside the two results, which the command's lines repeat so
// that they read like the window.
inline constexpr std::string_view kFocalLengthCaption = "Equivalent Focal Length (mm)";
inline constexpr std::string_view kRatioCaption = "Overall Focal Ratio";

namespace detail {

// Built by assignment rather than designated initialisers: every property
// left out keeps the default from FormDescription.h.
constexpr Component Placed(ComponentKind kind, std::string_view name, Bounds bounds) {
  Component component;
  component.Kind = kind;
  component.Name = name;
  component.Bounds = bounds;
  return component;
}

constexpr Component Label(std::string_view name, Bounds bounds, std::string_view caption) {
  Component label = Placed(ComponentKind::Label, name, bounds);
  label.Caption = caption;
  return label;
}

constexpr Component Input(std::string_view name, Bounds bounds, int tabOrder) {
  Component input = Placed(ComponentKind::Edit, name, bounds);
  input.TabOrder = tabOrder;
  return input;
}

// Results can be clicked, selected and copied, but neither typed into nor
// reached with Tab; the grey tells them apart from the inputs.
constexpr Component Result(std::string_view name, Bounds bounds, int tabOrder) {
  Component result = Input(name, bounds, tabOrder);
  result.TabStop = false;
  result.ReadOnly = true;
  result.ComponentColor = Rgb(13553358);
  return result;
}

constexpr Component Button(std::string_view name, Bounds bounds, std::string_view caption, int tabOrder,
                           std::string_view onClick) {
  Component button = Placed(ComponentKind::Button, name, bounds);
  button.Caption = caption;
  button.TabOrder = tabOrder;
  button.OnClick = onClick;
  return button;
}

// Calculate stands out in bold, in a font of its own.
constexpr Component CalculateButton() {
  Component button = Button("Button1", {134, 145, 75, 25}, "Calculate", 9, "Button1Click");
  button.ParentFont = false;
  button.OwnFont.Name = "Tahoma";
  button.OwnFont.Height = -11;
  button.OwnFont.Bold = true;
  return button;
}

// Created but never shown: its action is reachable only from code.
constexpr Component HiddenButton() {
  Component button = Button("Button2", {236, 144, 75, 25}, "Button2", 12, "Button2Click");
  button.Visible = false;
  return button;
}

constexpr Window MainWindow() {
  Window window;
  window.Name = "Form1";
  window.ClassName = "TForm1";
  window.Caption = "Quorvel";
  window.Bounds = {283, 210, 350, 262};
  window.Position = Position::DesktopCenter;
  window.ActiveControl = "X1e";
  window.Font.Name = "Tahoma";
  window.Font.Height = -11;
  // Written out although they are the defaults: every number of the layout
  // below was made at this setting and this text height.
  window.PixelsPerInch = 96;
  window.TextHeight = 13;
  return window;
}

}  // namespace detail

// clang-format off
inline constexpr auto TFORM1 = MakeDescription(
    detail::MainWindow(),
    std::to_array<Component>({
        detail::Label("Label1", {39, 15, 116, 13}, "Telecope Aperture (mm)"),
        detail::Label("Label2", {42, 40, 113, 13}, "Star 1 pixel coordinates"),
        detail::Label("Label3", {42, 66, 113, 13}, "Star 2 pixel coordinates"),
        detail::Label("Label4", {62, 91, 93, 13}, "Separation of Stars"),
        detail::Label("Label5", {62, 116, 93, 13}, "CCD Pixel Size (uM)"),
        detail::Label("Label6", {176, 40, 6, 13}, "X"),
        detail::Label("Label7", {243, 40, 6, 13}, "Y"),
        detail::Label("Label8", {176, 66, 6, 13}, "X"),
        detail::Label("Label9", {243, 66, 6, 13}, "Y"),
        detail::Label("Label10", {176, 116, 6, 13}, "X"),
        detail::Label("Label11", {243, 116, 6, 13}, "Y"),
        detail::Label("Label12", {166, 91, 16, 13}, "Min"),
        detail::Label("Label13", {231, 91, 17, 13}, "Sec"),
        detail::Label("Label14", {46, 182, 141, 13}, kFocalLengthCaption),
        detail::Label("Label15", {97, 207, 90, 13}, kRatioCaption),
        detail::Input("Aperture", {186, 11, 40, 21}, 0),
        detail::Input("X1e", {186, 36, 40, 21}, 1),
        detail::Input("Y2e", {252, 62, 40, 21}, 4),
        detail::Input("X2e", {186, 62, 40, 21}, 3),
        detail::Input("SepSece", {252, 87, 40, 21}, 6),
        detail::Input("SepMine", {186, 87, 40, 21}, 5),
        detail::Input("PixYe", {252, 112, 40, 21}, 8),
        detail::Input("PixXe", {186, 112, 40, 21}, 7),
        detail::Input("Y1e", {252, 36, 40, 21}, 2),
        detail::CalculateButton(),
        detail::Result("FocalLength", {218, 178, 40, 21}, 10),
        detail::Result("Ratio", {218, 203, 40, 21}, 11),
        detail::HiddenButton(),
    }));
// clang-format on

// The type of the main window's description: what a front end's TForm1 is
// built from (tests build it from altered copies).
using TForm1Description = std::remove_const_t<decltype(TFORM1)>;

}  // namespace quorvel::form
