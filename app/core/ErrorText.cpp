#include "app/core/ErrorText.h"

#include <new>
#include <typeinfo>

#include "errors/Exception.h"

#if defined(__GNUC__)
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#endif

namespace quorvel {

// Appended piece by piece: GCC 12 at -O3 takes "'" + string for an
// overlapping copy (a false -Wrestrict).
std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

std::string WithFullStop(std::string text) {
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
  return text;
}

namespace {

std::string MessageOf(const std::exception& error) {
  if (const auto* ours = dynamic_cast<const Exception*>(&error)) return ours->Message();
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Out of memory";
  return error.what();
}

// Errors from outside the program's tree (the standard library's) have no
// name of ours: theirs is their C++ type's.
std::string DemangledName(const std::type_info& type) {
#if defined(__GNUC__)
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                         &std::free);
  if (status == 0 && name) return name.get();
#endif
  return type.name();  // MSVC already gives "class ns::Name"
}

}  // namespace

std::optional<std::string> ErrorBoxText(const std::exception& error) {
  if (dynamic_cast<const EAbort*>(&error) != nullptr) return std::nullopt;
  return WithFullStop(MessageOf(error));
}

std::string ErrorKindName(const std::exception& error) {
  if (const auto* ours = dynamic_cast<const Exception*>(&error)) return std::string(ours->KindName());
  std::string name = DemangledName(typeid(error));
  if (const auto space = name.rfind(' '); space != std::string::npos) name.erase(0, space + 1);
  if (const auto scope = name.rfind("::"); scope != std::string::npos) name.erase(0, scope + 2);
  return name;
}

std::string ApplicationErrorText(const std::exception& error, std::string_view moduleName) {
  std::string text = "Exception " + ErrorKindName(error) + " in module ";
  text += moduleName;
  text += ".\n";
  return text + WithFullStop(MessageOf(error));
}

}  // namespace quorvel
