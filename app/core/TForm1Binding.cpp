/*
 * Throws the EReadError that each binding failure raises: the mistake's text, then the name in
 * single quotes.
 */
#include "app/core/TForm1Binding.h"

#include <string>
#include <utility>

#include "errors/Exception.h"

namespace quorvel::form {

void Unreadable(std::string_view what, std::string_view name) {
  std::string message(what);
  message += " '";
  message += name;
  message += '\'';
  throw EReadError(std::move(message));
}

}  // namespace quorvel::form
