#include "measure/FitsLibrary.h"

#include <dlfcn.h>

namespace quorvel::measure {
namespace {

struct LoadedFunctions {
  FitsFunctions Functions{};
  std::string Failure;  // empty when every function was found
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

LoadedFunctions Load() {
  LoadedFunctions loaded;
  // By the name the linker would have recorded, so that the dynamic loader
  // looks where it would have looked for a linked library.
  void* const library = ::dlopen(QUORVEL_CFITSIO_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    loaded.Failure = ::dlerror();
    return loaded;
  }
  FitsFunctions& f = loaded.Functions;
#define QUORVEL_RESOLVE(name) Resolve(library, #name, f.name)
  const bool found = QUORVEL_RESOLVE(ffdkopn) && QUORVEL_RESOLVE(ffclos) && QUORVEL_RESOLVE(ffcmsg) &&
                     QUORVEL_RESOLVE(ffgerr) && QUORVEL_RESOLVE(ffghadll) && QUORVEL_RESOLVE(ffgky) &&
                     QUORVEL_RESOLVE(ffmahd) && QUORVEL_RESOLVE(ffgidm) && QUORVEL_RESOLVE(ffgiszll) &&
                     QUORVEL_RESOLVE(ffgidt) && QUORVEL_RESOLVE(ffgpxvll);
#undef QUORVEL_RESOLVE
  if (!found) loaded.Failure = ::dlerror();
  return loaded;  // the library stays loaded: the functions are used from now on
}

}  // namespace

const FitsFunctions* LoadFitsFunctions(std::string& why) {
  static const LoadedFunctions loaded = Load();  // once, and safely from any thread
  if (!loaded.Failure.empty()) {
    why = loaded.Failure;
    return nullptr;
  }
  return &loaded.Functions;
}

}  // namespace quorvel::measure
