// The executable's resources as Windows reads them: the version record
// through GetFileVersionInfoA (the fixed part, then the string table walked
// in its stored order, then the translation list), and the icon MAINICON;
// and its header.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/VersionInfo.h"
#include "tests/BuildTreePaths.h"

namespace {

std::vector<std::uint8_t> VersionRecord() {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(kExecutablePath, &ignored);
  std::vector<std::uint8_t> record(size);
  if (size == 0 || !GetFileVersionInfoA(kExecutablePath, 0, size, record.data())) record.clear();
  return record;
}

// One node of the record: a key, a value, and the nodes inside it, in the
// order they are stored.
struct Node {
  std::wstring Key;
  const std::uint8_t* Value = nullptr;
  std::size_t ValueBytes = 0;
  bool IsText = false;
  std::vector<Node> Children;

  std::string Text() const {  // the value as text, without its terminator
    std::string text;
    for (std::size_t i = 0; i + 1 < ValueBytes; i += 2) {
      wchar_t unit;
      std::memcpy(&unit, Value + i, 2);
      if (unit == 0) break;
      text += static_cast<char>(unit);
    }
    return text;
  }
};

std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

std::uint16_t Word(const std::uint8_t* at) {
  std::uint16_t word;
  std::memcpy(&word, at, 2);
  return word;
}

// Each node is: length, value length (in characters for a text), type
// (1 for a text), the key with its terminator, padding to 32 bits, the
// value, padding, then the nodes inside it up to the length.
Node Parse(const std::uint8_t* node) {
  Node parsed;
  const std::size_t length = Word(node);
  const std::size_t valueLength = Word(node + 2);
  parsed.IsText = Word(node + 4) == 1;
  std::size_t offset = 6;
  for (std::uint16_t unit; (unit = Word(node + offset)) != 0; offset += 2) parsed.Key += static_cast<wchar_t>(unit);
  offset = Align4(offset + 2);
  parsed.Value = node + offset;
  parsed.ValueBytes = parsed.IsText ? valueLength * 2 : valueLength;
  offset = Align4(offset + parsed.ValueBytes);
  while (offset < length) {
    parsed.Children.push_back(Parse(node + offset));
    offset = Align4(offset + Word(node + offset));
  }
  return parsed;
}

TEST(VersionRecord, FixedPart) {
  const std::vector<std::uint8_t> record = VersionRecord();
  ASSERT_FALSE(record.empty()) << "no version record in " << kExecutablePath;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  ASSERT_TRUE(VerQueryValueA(record.data(), "\\", reinterpret_cast<void**>(&fixed), &size));
  ASSERT_EQ(size, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u) << "file version 1.0.0.0";
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u) << "product version 1.0.0.0";
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, 4u) << "the Windows API (VOS__WINDOWS32), at either width";
  EXPECT_EQ(fixed->dwFileType, 2u) << "the value for a library, as the record has always had";
  EXPECT_EQ(fixed->dwFileSubtype, 0u);
  EXPECT_EQ(fixed->dwFileDateMS, 0u);
  EXPECT_EQ(fixed->dwFileDateLS, 0u);
}

TEST(VersionRecord, OneStringTableWithTheKeysInOrder) {
  const std::vector<std::uint8_t> record = VersionRecord();
  ASSERT_FALSE(record.empty());
  const Node root = Parse(record.data());
  EXPECT_EQ(root.Key, L"VS_VERSION_INFO");
  ASSERT_EQ(root.Children.size(), 2u);
  const Node& strings = root.Children[0];
  ASSERT_EQ(strings.Key, L"StringFileInfo");
  ASSERT_EQ(strings.Children.size(), 1u) << "one string table";
  const Node& table = strings.Children[0];
  EXPECT_EQ(table.Key, L"040904E4") << "US English, code page 1252";

  const std::pair<const wchar_t*, std::string> expected[] = {
      {L"CompanyName", std::string(quorvel::version::CompanyName)},
      {L"FileDescription", "Quorvel"},
      {L"FileVersion", "1.0.0.0"},
      {L"InternalName", ""},
      {L"LegalCopyright", std::string(quorvel::version::LegalCopyright)},
      {L"LegalTrademarks", ""},
      {L"OriginalFilename", ""},
      {L"ProductName", ""},
      {L"ProductVersion", "1.0.0.0"},
      {L"Comments", "Release"},
      {L"OleSelfRegister", "1"},
  };
  ASSERT_EQ(table.Children.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(table.Children[i].Key, expected[i].first) << "key " << i;
    EXPECT_EQ(table.Children[i].Text(), expected[i].second) << "value of key " << i;
  }
  EXPECT_FALSE(std::string(quorvel::version::CompanyName).empty());
  EXPECT_FALSE(std::string(quorvel::version::LegalCopyright).empty());

  // And the way programs usually ask for one value.
  char* company = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(record.data(), "\\StringFileInfo\\040904E4\\CompanyName",
                             reinterpret_cast<void**>(&company), &length));
  EXPECT_EQ(std::string(company), quorvel::version::CompanyName);
}

TEST(VersionRecord, TranslationIsUsEnglishInCodePage1252) {
  const std::vector<std::uint8_t> record = VersionRecord();
  ASSERT_FALSE(record.empty());
  WORD* pair = nullptr;
  UINT size = 0;
  ASSERT_TRUE(VerQueryValueA(record.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pair), &size));
  ASSERT_EQ(size, 4u) << "one pair";
  EXPECT_EQ(pair[0], 0x0409);
  EXPECT_EQ(pair[1], 1252);
}

// MAINICON holds one image, 32 by 32 in 16 colours.
TEST(Icon, MainIconIsOne32By32ImageOf16Colours) {
  const HMODULE module = LoadLibraryExA(kExecutablePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  const HRSRC found = FindResourceA(module, "MAINICON", MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  ASSERT_NE(found, nullptr) << "no icon group MAINICON";
  const auto* group = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(Word(group + 2), 1) << "an icon, not a cursor";
  ASSERT_EQ(Word(group + 4), 1) << "one image";
  const std::uint8_t* entry = group + 6;  // width, height, colours, reserved, planes, bits per pixel
  EXPECT_EQ(entry[0], 32);
  EXPECT_EQ(entry[1], 32);
  EXPECT_EQ(entry[2], 16);
  EXPECT_EQ(Word(entry + 6), 4) << "bits per pixel";
  FreeLibrary(module);
}

// The header says what Windows starts: a program with windows of its own (no
// console opens with it), for the processor of this build. The program ships
// for 32-bit x86; the 64-bit build, tests included, is for x86-64.
TEST(Executable, AWindowedProgramForThisBuildsProcessor) {
#ifdef _WIN64
  using OptionalHeader = IMAGE_OPTIONAL_HEADER64;
  constexpr WORD kMachine = IMAGE_FILE_MACHINE_AMD64;
  constexpr WORD kMagic = IMAGE_NT_OPTIONAL_HDR64_MAGIC;
#else
  using OptionalHeader = IMAGE_OPTIONAL_HEADER32;
  constexpr WORD kMachine = IMAGE_FILE_MACHINE_I386;
  constexpr WORD kMagic = IMAGE_NT_OPTIONAL_HDR32_MAGIC;
#endif
  std::ifstream file(kExecutablePath, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  IMAGE_DOS_HEADER dos;
  ASSERT_GE(bytes.size(), sizeof dos) << kExecutablePath;
  std::memcpy(&dos, bytes.data(), sizeof dos);
  ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
  const std::size_t at = static_cast<std::size_t>(dos.e_lfanew);
  DWORD signature;
  IMAGE_FILE_HEADER header;
  OptionalHeader optional;
  ASSERT_LE(at + sizeof signature + sizeof header + sizeof optional, bytes.size());
  std::memcpy(&signature, bytes.data() + at, sizeof signature);
  std::memcpy(&header, bytes.data() + at + sizeof signature, sizeof header);
  std::memcpy(&optional, bytes.data() + at + sizeof signature + sizeof header, sizeof optional);
  EXPECT_EQ(signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
  EXPECT_EQ(header.Machine, kMachine);
  EXPECT_EQ(optional.Magic, kMagic);
  EXPECT_EQ(optional.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI) << "no console window";
}

}  // namespace
