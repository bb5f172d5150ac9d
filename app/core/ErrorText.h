#pragma once
// What the error displays say, apart from how any toolkit shows them.

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Appends "." when the text is not empty and its last byte sorts after "."
// (compared unsigned, so any byte of a multi-byte character counts as after):
//   "Invalid floating point operation" -> "... operation."
//   "Done." / "Stop!" / "(x)" / "a-" / "a " / ""  -> unchanged
std::string WithFullStop(std::string text);

// `text` between single quotes, as messages name what they are about:
// "'abc' is not ...", "unrecognized option '--x'".
std::string Quoted(std::string_view text);

// The text of the error box for an error that left an event handler, or
// nothing for EAbort and its kinds, which are dropped silently. Errors that are
// not ours show what() under the same rule.
std::optional<std::string> ErrorBoxText(const std::exception& error);

// The kind of an error as the user sees it: the name each of the program's
// kinds states, e.g. "EConvertError"; for an error from outside the program's
// tree, its class name without namespace ("runtime_error").
std::string ErrorKindName(const std::exception& error);

// The message shown for an error that is no error object at all (in C++,
// anything thrown that is not a std::exception).
inline constexpr std::string_view kUnknownErrorMessage = "Unknown error";

// The caption and text of the box shown when the program fails before its
// message loop runs (in practice, while building the window).
inline constexpr std::string_view kApplicationErrorCaption = "Application Error";
//   "Exception EReadError in module Quorvel.\nUnknown component 'Foo'."
std::string ApplicationErrorText(const std::exception& error, std::string_view moduleName);

}  // namespace quorvel
