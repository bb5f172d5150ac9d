// Loads a shared object built from consumer.cpp at run time, as an
// interpreter loads a module, and runs the consumer in it:
//   load-module MODULE.so APERTURE X1 Y1 X2 Y2 SEP-MIN SEP-SEC PIXEL-X PIXEL-Y
// Knows nothing of quorvel-dev: everything of it is in the module.
#include "consumer.h"

#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: load-module MODULE.so VALUES...\n");
    return 2;
  }
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "load-module: %s\n", dlerror());
    return 3;
  }
  const auto run = reinterpret_cast<decltype(&RunConsumer)>(dlsym(module, "RunConsumer"));
  if (run == nullptr) {
    std::fprintf(stderr, "load-module: %s\n", dlerror());
    return 3;
  }
  return run(argc - 1, argv + 1);  // the module's path stands for the program's name
}
