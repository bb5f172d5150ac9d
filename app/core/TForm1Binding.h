#pragma once
// How the main window's class and its description meet, the same in every
// front end: TForm1's component fields and click handlers, each named once
// here with the kind of component it holds, and the checks that a description
// fills every field, once, with a component of that kind. A front end creates
// its controls from the description and hands each to BindComponent; whatever
// does not fit raises EReadError with one of the texts below.
//
// `Form` is a front end's TForm1: it declares the fields below (pointers to
// its label, edit and button classes, or one handle type for all) and the two
// handlers, each taking the sender in the front end's own type.

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "app/core/FormDescription.h"
#include "app/core/TFORM1.h"

namespace quorvel::form {

// What the description did wrong, as the "Application Error" box says it,
// followed by the name in quotes.
inline constexpr std::string_view kNoFieldOfItsKind = "No field of its kind for component";
inline constexpr std::string_view kDescribedTwice = "Component described twice";
inline constexpr std::string_view kNoComponentForField = "No component for field";
inline constexpr std::string_view kNoClickHandler = "No click handler";
inline constexpr std::string_view kNoComponentForActiveControl = "No component for the active control";

// Raises EReadError("<what> '<name>'").
[[noreturn]] void Unreadable(std::string_view what, std::string_view name);

// TForm1's component fields, in the order its unit declares them, with the
// kind of component each holds: visit(name, kind, member pointer).
template <class Form, class Visit>
constexpr void ForEachTForm1Field(Visit&& visit) {
  using enum ComponentKind;
  visit("Label1", Label, &Form::Label1);
  visit("Label2", Label, &Form::Label2);
  visit("Label3", Label, &Form::Label3);
  visit("Label4", Label, &Form::Label4);
  visit("Label5", Label, &Form::Label5);
  visit("Aperture", Edit, &Form::Aperture);
  visit("X1e", Edit, &Form::X1e);
  visit("Y2e", Edit, &Form::Y2e);
  visit("X2e", Edit, &Form::X2e);
  visit("SepSece", Edit, &Form::SepSece);
  visit("SepMine", Edit, &Form::SepMine);
  visit("PixYe", Edit, &Form::PixYe);
  visit("PixXe", Edit, &Form::PixXe);
  visit("Y1e", Edit, &Form::Y1e);
  visit("Label6", Label, &Form::Label6);
  visit("Label7", Label, &Form::Label7);
  visit("Label8", Label, &Form::Label8);
  visit("Label9", Label, &Form::Label9);
  visit("Label10", Label, &Form::Label10);
  visit("Label11", Label, &Form::Label11);
  visit("Label12", Label, &Form::Label12);
  visit("Label13", Label, &Form::Label13);
  visit("Label14", Label, &Form::Label14);
  visit("Label15", Label, &Form::Label15);
  visit("Button1", Button, &Form::Button1);
  visit("FocalLength", Edit, &Form::FocalLength);
  visit("Ratio", Edit, &Form::Ratio);
  visit("Button2", Button, &Form::Button2);
}

// A click handler of Form: a member function that takes the sender.
template <class Form>
using ClickHandler = decltype(&Form::Button1Click);

// TForm1's click handlers, by the names a description's OnClick uses:
// visit(name, member function pointer).
template <class Form, class Visit>
constexpr void ForEachTForm1Handler(Visit&& visit) {
  visit("Button1Click", &Form::Button1Click);
  visit("Button2Click", &Form::Button2Click);
}

// Stores `control` in the field of `form` named like `component`. That field
// must exist, hold the component's kind, and still be empty.
template <class Form, class Control>
void BindComponent(Form& form, const Component& component, Control control) {
  bool bound = false;
  ForEachTForm1Field<Form>([&](std::string_view name, ComponentKind kind, auto member) {
    if (bound || name != component.Name || kind != component.Kind) return;
    if (form.*member != nullptr) Unreadable(kDescribedTwice, name);
    form.*member = static_cast<std::remove_reference_t<decltype(form.*member)>>(control);
    bound = true;
  });
  if (!bound) Unreadable(kNoFieldOfItsKind, component.Name);
}

// After every component is bound: no field may be left without one. (A
// description with as many components as the class has fields, each bound
// once, has filled them all; the count is checked when this is compiled.)
template <class Form>
void CheckEveryFieldBound(const Form& form) {
  static_assert(
      [] {
        std::size_t fields = 0;
        ForEachTForm1Field<Form>([&](auto...) { ++fields; });
        return fields;
      }() == TForm1Description::kComponentCount,
      "TForm1 has a field for each component of TFORM1, and no other");
  ForEachTForm1Field<Form>([&](std::string_view name, ComponentKind, auto member) {
    if (form.*member == nullptr) Unreadable(kNoComponentForField, name);
  });
}

// The handler a click on `component` runs, or nullptr when it names none.
// Only buttons are clicked.
template <class Form>
ClickHandler<Form> ClickHandlerOf(const Component& component) {
  if (component.OnClick.empty()) return nullptr;
  ClickHandler<Form> handler = nullptr;
  if (component.Kind == ComponentKind::Button) {
    ForEachTForm1Handler<Form>([&](std::string_view name, ClickHandler<Form> method) {
      if (name == component.OnClick) handler = method;
    });
  }
  if (handler == nullptr) Unreadable(kNoClickHandler, component.OnClick);
  return handler;
}

// The control the window's active control names, once every field is bound:
// an edit box or a button, since a label cannot take the focus.
template <class Control, class Form>
Control ActiveControlOf(const Form& form, std::string_view activeControl) {
  Control found{};
  bool exists = false;
  ForEachTForm1Field<Form>([&](std::string_view name, ComponentKind kind, auto member) {
    if (name != activeControl || kind == ComponentKind::Label) return;
    found = form.*member;
    exists = true;
  });
  if (!exists) Unreadable(kNoComponentForActiveControl, activeControl);
  return found;
}

}  // namespace quorvel::form
