// Makes the page, one self-contained HTML file, from its template: the
// window's caption and form from the window's description, its version and
// notice from the version record, and each part
// (style sheet, scripts, the WebAssembly module's code as base64) in
// place of its placeholder, so that the page needs no other file and opens
// from a folder as it does from a web server.
//   quorvel-make-page TEMPLATE OUTPUT NAME=FILE...   replaces @NAME@ by FILE's text

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/core/TFORM1.h"
#include "app/core/VersionRecord.h"
#include "web/PageForm.h"

namespace {

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream read;
  read << file.rdbuf();
  text = read.str();
  return file.good() || file.eof();
}

// Every occurrence of @name@ in `page` replaced by `text`; false when there is none.
bool Replace(std::string& page, const std::string& name, const std::string& text) {
  const std::string placeholder = "@" + name + "@";
  bool found = false;
  for (auto at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at + text.size())) {
    page.replace(at, placeholder.size(), text);
    found = true;
  }
  return found;
}

// A part inlined between <script> or <style> tags must not end them early.
bool ClosesItsElement(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text.find("</script") != std::string::npos || text.find("</style") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: quorvel-make-page TEMPLATE OUTPUT NAME=FILE...\n";
    return 2;
  }
  std::string page;
  if (!ReadFile(argv[1], page)) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  const auto& description = quorvel::form::TFORM1;
  Replace(page, "TITLE", quorvel::web::HtmlEscaped(description.Window.Caption));
  Replace(page, "FORM", quorvel::web::FormHtml(description.Components, description.Window.ActiveControl));
  Replace(page, "VERSION", quorvel::web::HtmlEscaped(quorvel::version::ProductVersion));
  Replace(page, "COPYRIGHT", quorvel::web::HtmlEscaped(quorvel::version::LegalCopyright));
  for (int i = 3; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto equals = argument.find('=');
    std::string text;
    if (equals == std::string::npos || !ReadFile(argument.substr(equals + 1), text)) {
      std::cerr << argument << ": not NAME=FILE of a file that can be read\n";
      return 1;
    }
    if (ClosesItsElement(text)) {
      std::cerr << argument << ": holds a closing </script> or </style>, which would end the page's element\n";
      return 1;
    }
    if (!Replace(page, argument.substr(0, equals), text)) {
      std::cerr << argv[1] << ": has no @" << argument.substr(0, equals) << "@\n";
      return 1;
    }
  }
  std::ofstream output(argv[2], std::ios::binary);
  output << page;
  if (!output.flush()) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
