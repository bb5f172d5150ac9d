// libFuzzer target over the reading of a driver's dynamic section
// (platform/com/DriverDependencies.h), which the loader runs on every driver
// file before loading it, whatever the file holds. The sanitizers check that
// every read stays inside the file; besides, it asserts that only a file
// that begins as an ELF header of this process's kind gets an answer other
// than "unreadable".

#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/com/DriverDependencies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using quorvel::com::DependencyLookup;
  const DependencyLookup lookup = quorvel::com::ReadDependencyLookup({bytes, size});
  const bool elf = size >= sizeof(ElfW(Ehdr)) && std::memcmp(bytes, ELFMAG, SELFMAG) == 0;
  if (lookup != DependencyLookup::kUnreadable && !elf) {
    std::fprintf(stderr, "property violated: a file that is no ELF was read as a library\n");
    std::abort();
  }
  return 0;
}
