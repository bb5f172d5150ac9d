#include "platform/com/DriverDependencies.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace quorvel::com {

namespace {

// The kind of library this process can load: its own word size and byte order.
using Header = ElfW(Ehdr);
using Segment = ElfW(Phdr);
using Entry = ElfW(Dyn);
using Address = ElfW(Addr);
constexpr unsigned char kClass = sizeof(Address) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kByteOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

bool NamesTheOriginFolder(std::string_view text) {
  return text.find("$ORIGIN") != std::string_view::npos || text.find("${ORIGIN}") != std::string_view::npos;
}

// A text of the dynamic section: its tag and its offset in the string table.
struct Text {
  decltype(Entry::d_tag) tag;
  std::uint64_t offset;
};

// The file as the loader would map it. Every read is bounds-checked and
// copied out, as nothing in the file need be aligned.
class Image {
 public:
  explicit Image(std::span<const unsigned char> file) : file_(file) {}

  template <typename T>
  std::optional<T> At(std::uint64_t offset) const {
    if (offset > file_.size() || file_.size() - offset < sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, file_.data() + offset, sizeof value);
    return value;
  }

  // Reads the header and the program headers; false when they are not those
  // of a shared library this process could load.
  bool ReadSegments() {
    const auto header = At<Header>(0);
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != kClass ||
        header->e_ident[EI_DATA] != kByteOrder || header->e_type != ET_DYN || header->e_phentsize != sizeof(Segment) ||
        header->e_phoff > file_.size())
      return false;
    for (std::uint64_t index = 0; index < header->e_phnum; ++index) {
      const auto segment = At<Segment>(header->e_phoff + index * sizeof(Segment));
      if (!segment) return false;
      if (segment->p_type == PT_LOAD) {
        if (segment->p_offset > file_.size() || file_.size() - segment->p_offset < segment->p_filesz) return false;
        loads_.push_back(*segment);
      }
      if (segment->p_type == PT_DYNAMIC) dynamics_.push_back(*segment);
    }
    return !dynamics_.empty();
  }

  // Whether every dynamic section names only safe folders and libraries;
  // nullopt when one cannot be read. (The loader reads the last one the
  // headers name; checking each needs no guess which.)
  std::optional<bool> IsSafe() const {
    for (const Segment& dynamic : dynamics_) {
      const auto read = ReadDynamicSection(dynamic);
      if (!read) return std::nullopt;
      const auto safe = TextsAreSafe(*read);
      if (!safe || !*safe) return safe;
    }
    return true;
  }

 private:
  // What one dynamic section holds that matters here.
  struct DynamicSection {
    std::optional<std::uint64_t> strings;  // the string table's address
    std::optional<std::uint64_t> stringsSize;
    std::vector<Text> texts;
  };

  static bool IsText(decltype(Entry::d_tag) tag) {
    return tag == DT_NEEDED || tag == DT_RUNPATH || tag == DT_RPATH || tag == DT_AUXILIARY || tag == DT_FILTER;
  }

  // The entries up to DT_NULL, which the file must hold.
  std::optional<DynamicSection> ReadDynamicSection(const Segment& dynamic) const {
    DynamicSection read;
    for (Address address = dynamic.p_vaddr;; address += sizeof(Entry)) {
      const auto offset = FileOffset(address, sizeof(Entry));
      if (!offset) return std::nullopt;
      const Entry entry = *At<Entry>(*offset);
      if (entry.d_tag == DT_NULL) return read;
      if (entry.d_tag == DT_STRTAB)
        read.strings = entry.d_un.d_ptr;
      else if (entry.d_tag == DT_STRSZ)
        read.stringsSize = entry.d_un.d_val;
      else if (IsText(entry.d_tag))
        read.texts.push_back({entry.d_tag, entry.d_un.d_val});
    }
  }

  std::optional<bool> TextsAreSafe(const DynamicSection& section) const {
    for (const Text& text : section.texts) {
      const auto value = String(section, text.offset);
      if (!value) return std::nullopt;
      const bool isSearchPath = text.tag == DT_RUNPATH || text.tag == DT_RPATH;
      if (!(isSearchPath ? IsSafeSearchPath(*value) : IsSafeLibraryName(*value))) return false;
    }
    return true;
  }

  // Where the `length` bytes at `address` of the loaded library lie in the
  // file, if it holds them (not in memory that only the loader zeroes).
  std::optional<std::uint64_t> FileOffset(std::uint64_t address, std::uint64_t length) const {
    for (const Segment& load : loads_) {
      if (address < load.p_vaddr) continue;
      const std::uint64_t into = address - load.p_vaddr;
      if (into < load.p_filesz && load.p_filesz - into >= length) return load.p_offset + into;
    }
    return std::nullopt;
  }

  // The string at `offset` in the section's string table, ended by its zero
  // inside the table.
  std::optional<std::string_view> String(const DynamicSection& section, std::uint64_t offset) const {
    if (!section.strings || !section.stringsSize || offset >= *section.stringsSize) return std::nullopt;
    const auto table = FileOffset(*section.strings, *section.stringsSize);
    if (!table) return std::nullopt;
    const auto* const first = file_.data() + *table + offset;
    const auto* const end = static_cast<const unsigned char*>(std::memchr(first, 0, *section.stringsSize - offset));
    if (end == nullptr) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(first), static_cast<std::size_t>(end - first));
  }

  std::span<const unsigned char> file_;
  std::vector<Segment> loads_;
  std::vector<Segment> dynamics_;
};

}  // namespace

bool IsSafeSearchPath(std::string_view folders) {
  for (;;) {
    const auto colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    if (folder.empty() || folder.front() != '/' || NamesTheOriginFolder(folder)) return false;
    if (colon == std::string_view::npos) return true;
    folders.remove_prefix(colon + 1);
  }
}

bool IsSafeLibraryName(std::string_view name) {
  const bool isPath = name.find('/') != std::string_view::npos;
  return !NamesTheOriginFolder(name) && (!isPath || name.front() == '/');
}

DependencyLookup ReadDependencyLookup(std::span<const unsigned char> file) {
  Image image(file);
  if (!image.ReadSegments()) return DependencyLookup::kUnreadable;
  const auto safe = image.IsSafe();
  if (!safe) return DependencyLookup::kUnreadable;
  return *safe ? DependencyLookup::kSystemOrAbsolute : DependencyLookup::kOwnOrRelative;
}

DependencyLookup ReadDependencyLookup(int fd, std::size_t size) {
  if (size == 0) return DependencyLookup::kUnreadable;
  void* const mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED) return DependencyLookup::kUnreadable;
  const DependencyLookup lookup = ReadDependencyLookup({static_cast<const unsigned char*>(mapped), size});
  munmap(mapped, size);
  return lookup;
}

}  // namespace quorvel::com
