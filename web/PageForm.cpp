/*
 * Turns the form description into HTML rows. InTabOrder picks the visible components other than
 * labels and sorts them by tab order; FormHtml walks them, asks LabelsOf for each box's row
 * caption and nearest label, opens a row when the caption changes and closes it before a button or
 * a box without a caption. BoxHtml, LabelHtml and ButtonHtml each write one element, with every
 * text and attribute value passed through HtmlEscaped. A row's boxes must be adjacent in tab
 * order: a caption that comes back after another row has started opens a second row.
 */
#include "web/PageForm.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/core/AccessibleNames.h"

namespace quorvel::web {

using form::Component;
using form::ComponentKind;

// Works byte by byte, so UTF-8 passes unchanged: `a<b & "c"` gives `a&lt;b &amp; &quot;c&quot;`.
// The single quote is left as it is, which is why Attribute always uses double quotes.
std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

namespace {

std::string Attribute(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + HtmlEscaped(value) + "\"";
}

// "#RRGGBB", for a colour the description gives as red, green and blue.
std::string CssColor(const form::Color& color) {
  // Seven characters and the terminator: red 255, green 128, blue 0 gives "#FF8000".
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color.Red(), color.Green(), color.Blue());
  return text;
}

// The components a user reaches, in tab order.
std::vector<const Component*> InTabOrder(std::span<const Component> components) {
  std::vector<const Component*> reached;
  for (const Component& component : components) {
    // Labels are left out because they are written beside their boxes; stable_sort keeps the
    // description's order among equal TabOrder values.
    if (component.Kind != ComponentKind::Label && component.Visible) reached.push_back(&component);
  }
  std::stable_sort(reached.begin(), reached.end(),
                   [](const Component* a, const Component* b) { return a->TabOrder < b->TabOrder; });
  return reached;
}

std::string BoxHtml(const Component& box, const form::BoxLabels& labels, bool firstFocus) {
  std::string html = "<input type=\"text\"" + Attribute("id", box.Name);
  // The ids name the row caption, then the nearest label when it differs, so a screen reader reads
  // both.
  if (labels.RowStart != nullptr) {
    std::string labelledBy(labels.RowStart->Name);
    if (labels.Nearest != labels.RowStart) (labelledBy += ' ') += labels.Nearest->Name;
    html += Attribute("aria-labelledby", labelledBy);
  }
  if (box.ReadOnly) html += " readonly";
  if (!box.TabStop) html += " tabindex=\"-1\"";
  // Only a colour given as red, green and blue is written inline; system colours are left to the
  // style sheet.
  if (box.ComponentColor.system == form::Color::System::None) {
    html += Attribute("style", "background-color:" + CssColor(box.ComponentColor));
  }
  if (!box.ReadOnly) html += " inputmode=\"decimal\" autocomplete=\"off\" spellcheck=\"false\"";
  if (firstFocus) html += " autofocus";
  return html + ">";
}

std::string LabelHtml(const Component& label, std::string_view className, const Component* forBox) {
  // A label tied to a box becomes a <label for>, so clicking it focuses the box; otherwise a plain
  // span.
  const char* element = forBox != nullptr ? "label" : "span";
  std::string html = "<" + std::string(element) + Attribute("class", className) + Attribute("id", label.Name);
  if (forBox != nullptr) html += Attribute("for", forBox->Name);
  return html + ">" + HtmlEscaped(label.Caption) + "</" + element + ">";
}

std::string ButtonHtml(const Component& button) {
  std::string html = "<button type=\"submit\"" + Attribute("id", button.Name);
  // Bold only when the button has its own font and that font is bold.
  if (!button.ParentFont && button.OwnFont.Bold) html += " class=\"bold\"";
  return html + ">" + HtmlEscaped(button.Caption) + "</button>";
}

}  // namespace

std::string FormHtml(std::span<const Component> components, std::string_view activeControl) {
  std::string html;
  const Component* openRow = nullptr;  // the caption of the row being written
  // Ends the open row's boxes span and its div; does nothing when no row is open.
  auto closeRow = [&] {
    if (openRow != nullptr) html += "</span></div>\n";
    openRow = nullptr;
  };
  for (const Component* component : InTabOrder(components)) {
    const form::BoxLabels labels = form::LabelsOf(components, component->Name);
    // Buttons and boxes without a row caption each get a row of their own; such a box gets no
    // labels and never gets autofocus.
    if (component->Kind == ComponentKind::Button || labels.RowStart == nullptr) {
      closeRow();
      html += "<div class=\"row buttons\">";
      html += component->Kind == ComponentKind::Button ? ButtonHtml(*component) : BoxHtml(*component, {}, false);
      html += "</div>\n";
      continue;
    }
    if (labels.RowStart != openRow) {
      closeRow();
      openRow = labels.RowStart;
      // A caption that names one box alone is that box's label.
      const bool alone = labels.Nearest == labels.RowStart;
      html += "<div class=\"row\">" + LabelHtml(*labels.RowStart, "caption", alone ? component : nullptr) +
              "<span class=\"boxes\">";
    }
    // The axis label is written only when it is not the caption itself, so a caption is never
    // written twice.
    if (labels.Nearest != labels.RowStart) html += LabelHtml(*labels.Nearest, "axis", component);
    html += BoxHtml(*component, labels, component->Name == activeControl);
  }
  // Closes the last row, which no later component closed.
  closeRow();
  return html;
}

}  // namespace quorvel::web
