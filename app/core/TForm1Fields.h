#pragma once
// TForm1's component fields, written down once: each front end declares its
// TForm1's fields from this list, the binding (TForm1Binding.h) visits them by
// it, and the description TFORM1 is checked against it when the binding is
// compiled. A field is added, renamed or given another kind here and nowhere
// else.
//
// QUORVEL_TFORM1_FIELDS(FIELD) expands to FIELD(name, kind) for each field, in
// the order the window's unit declares them; `kind` is one of ComponentKind's
// enumerators (Label, Edit, Button).

#include <array>
#include <string_view>

#include "app/core/FormDescription.h"

#define QUORVEL_TFORM1_FIELDS(FIELD) \
  FIELD(Label1, Label)               \
  FIELD(Label2, Label)               \
  FIELD(Label3, Label)               \
  FIELD(Label4, Label)               \
  FIELD(Label5, Label)               \
  FIELD(Aperture, Edit)              \
  FIELD(X1e, Edit)                   \
  FIELD(Y2e, Edit)                   \
  FIELD(X2e, Edit)                   \
  FIELD(SepSece, Edit)               \
  FIELD(SepMine, Edit)               \
  FIELD(PixYe, Edit)                 \
  FIELD(PixXe, Edit)                 \
  FIELD(Y1e, Edit)                   \
  FIELD(Label6, Label)               \
  FIELD(Label7, Label)               \
  FIELD(Label8, Label)               \
  FIELD(Label9, Label)               \
  FIELD(Label10, Label)              \
  FIELD(Label11, Label)              \
  FIELD(Label12, Label)              \
  FIELD(Label13, Label)              \
  FIELD(Label14, Label)              \
  FIELD(Label15, Label)              \
  FIELD(Button1, Button)             \
  FIELD(FocalLength, Edit)           \
  FIELD(Ratio, Edit)                 \
  FIELD(Button2, Button)

namespace quorvel::form {

// One field as data, for code that needs the list without a TForm1.
struct TForm1Field {
  std::string_view Name;
  ComponentKind Kind;
};

#define QUORVEL_TFORM1_FIELD_ROW(name, kind) TForm1Field{#name, ComponentKind::kind},
inline constexpr auto kTForm1Fields = std::to_array<TForm1Field>({QUORVEL_TFORM1_FIELDS(QUORVEL_TFORM1_FIELD_ROW)});
#undef QUORVEL_TFORM1_FIELD_ROW

}  // namespace quorvel::form
