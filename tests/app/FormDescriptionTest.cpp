// The window's description as data: what a screen reader will announce for
// each box, and the properties every front end relies on being consistent.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/core/AccessibleNames.h"
#include "app/core/TFORM1.h"
#include "app/core/TForm1Binding.h"

namespace quorvel::form {
namespace {

TEST(AccessibleNames, EachBoxIsNamedByTheLabelsOnItsRow) {
  struct Case {
    const char* box;
    const char* name;
  };
  const Case cases[] = {
      {"Aperture", "Telecope Aperture (mm)"},  // the caption as it stands
      {"X1e", "Star 1 pixel coordinates X"},
      {"Y1e", "Star 1 pixel coordinates Y"},  // the nearer column label, not "X"
      {"X2e", "Star 2 pixel coordinates X"},
      {"Y2e", "Star 2 pixel coordinates Y"},
      {"SepMine", "Separation of Stars Min"},
      {"SepSece", "Separation of Stars Sec"},
      {"PixXe", "CCD Pixel Size (uM) X"},
      {"PixYe", "CCD Pixel Size (uM) Y"},
      {"FocalLength", "Equivalent Focal Length (mm)"},
      {"Ratio", "Overall Focal Ratio"},  // a label 4 pixels lower is still on the row
      {"Button1", ""},                   // no label beside it: the caption speaks for it
      {"NoSuchBox", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AccessibleNameOf(TFORM1.Components, c.box), c.name) << c.box;
}

// Both front ends chain the tab stops by these numbers and look components up
// by name; a duplicate or a gap would silently change the focus cycle.
TEST(TFORM1, TabOrdersAreDistinctAndGapless) {
  std::vector<int> orders;
  for (const Component& component : TFORM1.Components)
    if (component.TabOrder != kNoTabOrder) orders.push_back(component.TabOrder);
  std::ranges::sort(orders);
  ASSERT_EQ(orders.size(), 13u);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(orders[static_cast<std::size_t>(i)], i);
}

TEST(TFORM1, NamesAreUniqueAndTheActiveControlExists) {
  std::set<std::string_view> names;
  for (const Component& component : TFORM1.Components)
    EXPECT_TRUE(names.insert(component.Name).second) << component.Name;
  const Component* active = TFORM1.Find(TFORM1.Window.ActiveControl);
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->Name, "X1e");
  EXPECT_TRUE(active->TabStop);
}

TEST(TFORM1, ResultBoxesAreGreyReadOnlyAndOffTheTabCycle) {
  for (const char* name : {"FocalLength", "Ratio"}) {
    const Component* box = TFORM1.Find(name);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->ReadOnly);
    EXPECT_FALSE(box->TabStop);
    EXPECT_EQ(box->ComponentColor.Red(), 206);
    EXPECT_EQ(box->ComponentColor.Green(), 206);
    EXPECT_EQ(box->ComponentColor.Blue(), 206);
  }
}

// The build refuses a TFORM1 that does not fit TForm1's fields: each row is a
// way a description stops fitting while it keeps its number of components.
TEST(TFORM1, FitsTheFieldsOfTForm1OnlyAsItIs) {
  struct Case {
    const char* why;
    const char* component;
    std::string_view name;
    ComponentKind kind;
    bool fits;
  };
  const Case cases[] = {
      {"as it is", "Aperture", "Aperture", ComponentKind::Edit, true},
      {"a component no field is named after", "Label1", "Label99", ComponentKind::Label, false},
      {"an edit box's field described as a label", "Aperture", "Aperture", ComponentKind::Label, false},
      {"one field described twice, so another not at all", "Button2", "Button1", ComponentKind::Button, false},
  };
  for (const Case& c : cases) {
    TForm1Description description = TFORM1;
    for (Component& component : description.Components) {
      if (component.Name != c.component) continue;
      component.Name = c.name;
      component.Kind = c.kind;
    }
    EXPECT_EQ(DescribesEachFieldOnce(description), c.fits) << c.why;
  }
}

}  // namespace
}  // namespace quorvel::form
