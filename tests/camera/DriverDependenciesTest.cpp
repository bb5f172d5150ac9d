// Where a driver's dynamic section has the loader look for its libraries,
// and how the reading of it meets files that are no well-formed library.

#include <elf.h>
#include <link.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/DriverDependencies.h"

namespace {

using quorvel::com::DependencyLookup;
using quorvel::com::IsSafeLibraryName;
using quorvel::com::IsSafeSearchPath;
using quorvel::com::ReadDependencyLookup;

// A text, whether it is expected to be accepted, and the reason printed if the check disagrees.
struct TextCase {
  const char* text;
  bool safe;
  const char* why;
};

// Traced: "/usr/lib:" splits into "/usr/lib" and an empty last folder, which counts as the current
// one, so the whole list is refused. "$LIB" alone is relative, while "/usr/$LIB" stays absolute.
TEST(DriverDependenciesTest, SearchPathsOnlyOfAbsoluteFoldersWithoutOrigin) {
  const TextCase cases[] = {
      {"/usr/lib/quorvel", true, "one absolute folder"},
      {"/opt/a/lib:/opt/b/lib", true, "several"},
      {"/usr/$LIB", true, "$LIB is the system's own choice, and the folder stays absolute"},
      {"$ORIGIN", false, "the driver's folder, which is /proc/self/fd when loaded"},
      {"$ORIGIN/../lib", false, "relative to it"},
      {"${ORIGIN}/lib", false, "the braced spelling"},
      {"/opt/$ORIGIN", false, "anywhere in a folder"},
      {"/usr/lib:$ORIGIN", false, "in any folder of the list"},
      {".", false, "the current folder"},
      {"lib", false, "relative to the current folder"},
      {"$LIB", false, "relative once expanded"},
      {"", false, "an empty folder is the current one"},
      {"/usr/lib:", false, "so is an empty last one"},
      {"/usr/lib::/opt/lib", false, "and one in the middle"},
  };
  for (const TextCase& row : cases) EXPECT_EQ(IsSafeSearchPath(row.text), row.safe) << row.why << ": " << row.text;
}

// These rows accept a bare name and an absolute path, and refuse every relative path and both
// spellings of $ORIGIN.
TEST(DriverDependenciesTest, LibraryNamesPlainOrAbsolute) {
  const TextCase cases[] = {
      {"libm.so.6", true, "looked for in the search path and the system's folders"},
      {"/opt/vendor/lib/libusb.so", true, "an absolute path"},
      {"./libhelper.so", false, "a path from the current folder"},
      {"lib/libhelper.so", false, "so is any relative path"},
      {"$ORIGIN/libhelper.so", false, "beside the driver"},
      {"${ORIGIN}/libhelper.so", false, "the braced spelling"},
  };
  for (const TextCase& row : cases) EXPECT_EQ(IsSafeLibraryName(row.text), row.safe) << row.why << ": " << row.text;
}

// A shared library as small as the loader's reading of it allows: the
// header, a load segment over the whole file at an address other than its
// offset, a dynamic segment in it, the dynamic entries and the string table.
// The offsets are kept for the tests that spoil it.
struct Image {
  // The offsets, counted from the file's start, locate the load program header, the dynamic
  // program header, the first dynamic entry and the string table.
  std::vector<unsigned char> bytes;
  std::size_t loadHeader = 0, dynamicHeader = 0, entries = 0, strings = 0;

  // Copies a T out of bytes at offset, lets change edit it, and copies it back, so the bytes need
  // no alignment for T. offset + sizeof(T) must lie within bytes.
  template <typename T>
  void Change(std::size_t offset, const std::function<void(T&)>& change) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    change(value);
    std::memcpy(bytes.data() + offset, &value, sizeof value);
  }
  void ChangeHeader(const std::function<void(ElfW(Ehdr)&)>& change) { Change<ElfW(Ehdr)>(0, change); }
  void ChangeSegment(std::size_t header, const std::function<void(ElfW(Phdr)&)>& change) {
    Change<ElfW(Phdr)>(header, change);
  }
  // The dynamic entry `index`; the texts come first, then DT_STRTAB,
  // DT_STRSZ and DT_NULL.
  void ChangeEntry(std::size_t index, const std::function<void(ElfW(Dyn)&)>& change) {
    // Entries are contiguous from `entries`. With 16-byte 64-bit entries, index 2 sits at entries
    // + 32.
    Change<ElfW(Dyn)>(entries + index * sizeof(ElfW(Dyn)), change);
  }
};

// Every virtual address in the image is kBase plus a file offset. A reader therefore has to
// translate addresses through the load segment instead of using them as offsets.
constexpr ElfW(Addr) kBase = 0x400000;
// The word size and byte order of this process, and below them their opposites, which the spoilt
// files use.
constexpr unsigned char kClass = sizeof(ElfW(Addr)) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kOtherClass = kClass == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64;
constexpr unsigned char kByteOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
constexpr unsigned char kOtherByteOrder = kByteOrder == ELFDATA2LSB ? ELFDATA2MSB : ELFDATA2LSB;

using Texts = std::vector<std::pair<ElfW(Sxword), std::string>>;

// Appends the raw bytes of value in native order, the order kByteOrder declares.
template <typename T>
void Append(std::vector<unsigned char>& bytes, const T& value) {
  const auto* const first = reinterpret_cast<const unsigned char*>(&value);
  bytes.insert(bytes.end(), first, first + sizeof value);
}

// The fields are named, as the two word sizes order them differently.
ElfW(Phdr) Segment(ElfW(Word) type, std::size_t offset, std::size_t size) {
  ElfW(Phdr) segment{};
  segment.p_type = type;
  segment.p_flags = PF_R;
  segment.p_offset = offset;
  // Address and offset differ by kBase, and p_paddr mirrors p_vaddr.
  segment.p_vaddr = segment.p_paddr = kBase + offset;
  segment.p_filesz = segment.p_memsz = size;
  segment.p_align = type == PT_LOAD ? 0x1000 : 8;
  return segment;
}

ElfW(Dyn) DynamicEntry(ElfW(Sxword) tag, std::size_t value) {
  ElfW(Dyn) entry{};
  entry.d_tag = tag;
  entry.d_un.d_val = value;
  return entry;
}

// Laid out in file order: header, two program headers, dynamic entries, string table. The table
// starts with an empty string, so text offsets start at 1; {"libc.so.6"} gets offset 1 and a table
// size of 11.
Image BuildImage(const Texts& texts) {
  std::string table(1, '\0');
  std::vector<ElfW(Dyn)> entries;
  for (const auto& [tag, text] : texts) {
    entries.push_back(DynamicEntry(tag, table.size()));
    table += text + '\0';
  }
  Image image;
  image.loadHeader = sizeof(ElfW(Ehdr));
  image.dynamicHeader = image.loadHeader + sizeof(ElfW(Phdr));
  image.entries = image.dynamicHeader + sizeof(ElfW(Phdr));
  // Three more entries follow the texts (DT_STRTAB, DT_STRSZ, DT_NULL). They are counted before
  // being pushed so that the string table's offset is known when DT_STRTAB is made.
  const std::size_t entriesSize = (entries.size() + 3) * sizeof(ElfW(Dyn));
  image.strings = image.entries + entriesSize;
  // DT_STRTAB holds an address, so the offset is shifted by kBase like the segments' addresses.
  entries.push_back(DynamicEntry(DT_STRTAB, kBase + image.strings));
  entries.push_back(DynamicEntry(DT_STRSZ, table.size()));
  entries.push_back(DynamicEntry(DT_NULL, 0));
  // The load segment made from this size covers the whole file, so every entry and string lies
  // inside it.
  const std::size_t size = image.strings + table.size();

  ElfW(Ehdr) header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = kClass;
  header.e_ident[EI_DATA] = kByteOrder;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_DYN;
  header.e_version = EV_CURRENT;
  header.e_phoff = image.loadHeader;
  header.e_ehsize = sizeof(ElfW(Ehdr));
  header.e_phentsize = sizeof(ElfW(Phdr));
  header.e_phnum = 2;
  Append(image.bytes, header);
  Append(image.bytes, Segment(PT_LOAD, 0, size));
  Append(image.bytes, Segment(PT_DYNAMIC, image.entries, entriesSize));
  for (const ElfW(Dyn)& entry : entries) Append(image.bytes, entry);
  image.bytes.insert(image.bytes.end(), table.begin(), table.end());
  return image;
}

// Reads the bytes directly; no file is involved.
DependencyLookup Read(const Image& image) { return ReadDependencyLookup(image.bytes); }

struct ImageCase {
  const char* why;
  Texts texts;
  DependencyLookup expected;
};

// Of the texts used here, DT_NEEDED, DT_RUNPATH, DT_RPATH, DT_FILTER and DT_AUXILIARY are judged.
// One unsafe text, even after safe ones, makes the whole file kOwnOrRelative, while a DT_SONAME of
// "./odd" changes nothing.
TEST(DriverDependenciesTest, ReadsEveryTextTheLoaderWouldUse) {
  // clang-format off
  const ImageCase cases[] = {
      {"no library needed, no search path", {}, DependencyLookup::kSystemOrAbsolute},
      {"system libraries and an absolute search path",
       {{DT_NEEDED, "libc.so.6"}, {DT_NEEDED, "/opt/x/libx.so"}, {DT_RUNPATH, "/opt/x/lib"}},
       DependencyLookup::kSystemOrAbsolute},
      {"run path beside the driver", {{DT_NEEDED, "libc.so.6"}, {DT_RUNPATH, "$ORIGIN"}},
       DependencyLookup::kOwnOrRelative},
      {"older RPATH, relative", {{DT_RPATH, "lib"}}, DependencyLookup::kOwnOrRelative},
      {"a relative library path after a safe one", {{DT_NEEDED, "libc.so.6"}, {DT_NEEDED, "./libhelper.so"}},
       DependencyLookup::kOwnOrRelative},
      {"a filter's library", {{DT_FILTER, "$ORIGIN/libfilter.so"}}, DependencyLookup::kOwnOrRelative},
      {"an auxiliary filter's library", {{DT_AUXILIARY, "sub/libaux.so"}}, DependencyLookup::kOwnOrRelative},
      {"other texts are no search paths", {{DT_SONAME, "./odd"}}, DependencyLookup::kSystemOrAbsolute},
  };
  // clang-format on
  for (const ImageCase& row : cases) EXPECT_EQ(Read(BuildImage(row.texts)), row.expected) << row.why;
}

struct SpoiltCase {
  const char* why;
  std::function<void(Image&)> spoil;
};

// Whatever a file holds, it is read within its bounds (the sanitizer build
// checks that) and, unless it is a whole library of this process's kind,
// refused as unreadable.
TEST(DriverDependenciesTest, MalformedFilesAreUnreadable) {
  // Both texts are safe, so any kUnreadable below comes from the spoiling alone, as the unspoilt
  // check before the loop confirms.
  const Texts texts = {{DT_NEEDED, "libc.so.6"}, {DT_RUNPATH, "/opt/lib"}};
  // The entries after these two texts.
  static constexpr std::size_t kStringTable = 2, kStringsSize = 3, kEnd = 4;
  // kFar lies 8 below the largest address, so adding almost any size to it wraps around. The rows
  // using it check that such a value is still treated as out of bounds.
  static constexpr auto kFar = static_cast<ElfW(Addr)>(-8);
  // Numbers for the last rows: the table is 20 bytes ("", "libc.so.6", "/opt/lib" with their
  // zeros). Offset 1000 for entry 1, the run path, lies beyond it, and DT_STRSZ minus 1 cuts off
  // the run path's final zero.
  const SpoiltCase cases[] = {
      {"empty", [](Image& image) { image.bytes.clear(); }},
      {"shorter than its header", [](Image& image) { image.bytes.resize(sizeof(ElfW(Ehdr)) - 1); }},
      {"no ELF", [](Image& image) { image.bytes[1] = 'X'; }},
      {"the other word size", [](Image& image) { image.bytes[EI_CLASS] = kOtherClass; }},
      {"the other byte order", [](Image& image) { image.bytes[EI_DATA] = kOtherByteOrder; }},
      {"a program, not a shared library",
       [](Image& image) { image.ChangeHeader([](auto& header) { header.e_type = ET_EXEC; }); }},
      {"program headers of another size",
       [](Image& image) { image.ChangeHeader([](auto& header) { header.e_phentsize += 8; }); }},
      {"program headers past the end",
       [](Image& image) { image.ChangeHeader([](auto& header) { header.e_phoff = kFar; }); }},
      {"cut inside the program headers", [](Image& image) { image.bytes.resize(image.dynamicHeader + 4); }},
      {"no dynamic segment",
       [](Image& image) { image.ChangeSegment(image.dynamicHeader, [](auto& segment) { segment.p_type = PT_NOTE; }); }},
      {"a load segment past the end",
       [](Image& image) { image.ChangeSegment(image.loadHeader, [](auto& segment) { segment.p_filesz += 1; }); }},
      {"a load segment from far beyond the end",
       [](Image& image) { image.ChangeSegment(image.loadHeader, [](auto& segment) { segment.p_offset = kFar; }); }},
      {"the dynamic section outside every load segment",
       [](Image& image) { image.ChangeSegment(image.dynamicHeader, [](auto& segment) { segment.p_vaddr = kFar; }); }},
      {"the dynamic section without its end in the file",
       [](Image& image) { image.ChangeEntry(kEnd, [](auto& entry) { entry.d_tag = DT_DEBUG; }); }},
      {"no string table",
       [](Image& image) { image.ChangeEntry(kStringTable, [](auto& entry) { entry.d_tag = DT_DEBUG; }); }},
      {"no string table size",
       [](Image& image) { image.ChangeEntry(kStringsSize, [](auto& entry) { entry.d_tag = DT_DEBUG; }); }},
      {"the string table outside every load segment",
       [](Image& image) { image.ChangeEntry(kStringTable, [](auto& entry) { entry.d_un.d_ptr = kFar; }); }},
      {"the string table larger than the file",
       [](Image& image) { image.ChangeEntry(kStringsSize, [](auto& entry) { entry.d_un.d_val += 1; }); }},
      {"a text past the string table",
       [](Image& image) { image.ChangeEntry(1, [](auto& entry) { entry.d_un.d_val = 1000; }); }},
      {"the last text not ended inside the string table",
       [](Image& image) { image.ChangeEntry(kStringsSize, [](auto& entry) { entry.d_un.d_val -= 1; }); }},
  };
  // A guard: if the unspoilt image were already refused, every row below would pass for the wrong
  // reason.
  ASSERT_EQ(Read(BuildImage(texts)), DependencyLookup::kSystemOrAbsolute) << "unspoilt";
  for (const SpoiltCase& row : cases) {
    // Each row spoils a fresh image, so one row's change never leaks into another.
    Image image = BuildImage(texts);
    row.spoil(image);
    EXPECT_EQ(Read(image), DependencyLookup::kUnreadable) << row.why;
  }
}

}  // namespace
