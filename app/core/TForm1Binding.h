#pragma once
// How the main window's class and its description meet, the same in every
// front end. TForm1's component fields come from their one list
// (TForm1Fields.h); its two click handlers are listed here, the one place a
// description's OnClick is looked up. TFORM1 is checked against the fields
// when this is compiled; any description a window is built from is checked as
// it is bound: a front end creates its controls from the description and hands
// each to BindComponent, and whatever does not fit raises EReadError with one
// of the texts below.
//
// `Form` is a front end's TForm1: it declares the fields of the list (pointers
// to its label, edit and button classes, or one handle type for all) and the
// two handlers, each taking the sender in the front end's own type.

#include <string_view>
#include <type_traits>

#include "app/core/FormDescription.h"
#include "app/core/TFORM1.h"
#include "app/core/TForm1Fields.h"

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
#define QUORVEL_VISIT_TFORM1_FIELD(name, kind) visit(#name, ComponentKind::kind, &Form::name);
  QUORVEL_TFORM1_FIELDS(QUORVEL_VISIT_TFORM1_FIELD)
#undef QUORVEL_VISIT_TFORM1_FIELD
}

// True when `description` describes each of TForm1's fields once, with a
// component of the field's kind, and nothing besides: a window built from it
// binds every component and leaves no field empty.
constexpr bool DescribesEachFieldOnce(const TForm1Description& description) {
  static_assert(TForm1Description::kComponentCount == kTForm1Fields.size(),
                "TFORM1 has as many components as TForm1 has fields");
  for (const TForm1Field& field : kTForm1Fields) {
    int described = 0;
    for (const Component& component : description.Components) {
      if (component.Name != field.Name) continue;
      if (component.Kind != field.Kind) return false;
      ++described;
    }
    if (described != 1) return false;
  }
  return true;
}

static_assert(DescribesEachFieldOnce(TFORM1),
              "TFORM1 describes each field of TForm1 once, with a component of its kind");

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

// After every component is bound: no field may be left without one.
template <class Form>
void CheckEveryFieldBound(const Form& form) {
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
