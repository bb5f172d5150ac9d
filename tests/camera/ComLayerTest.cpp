// The COM stand-in's own promises: per-thread initialisation, the error
// information slot, automation strings, the message table, the text
// conversion, and the shape of the camera interface's function table.

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "camera/APOGEELib_TLB.h"
#include "tests/camera/CountingObject.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each CoUninitialize lowers the thread's count and stops at zero. So after three calls against
// two initialisations, the next CoInitialize again reports S_OK as a first initialisation, not
// S_FALSE.
TEST(ComInitialisationTest, CountsPerThread) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);  // nested: counted, not an error
  HRESULT onOtherThread = E_UNEXPECTED;
  // The lambda runs on a new thread, whose count starts at zero whatever this thread has done. It
  // uninitialises before the join, so that thread leaves nothing behind.
  std::thread([&] {
    onOtherThread = CoInitialize(nullptr);
    CoUninitialize();
  }).join();
  EXPECT_EQ(onOtherThread, S_OK) << "each thread starts uninitialised";
  CoUninitialize();
  CoUninitialize();
  CoUninitialize();  // one too many: ignored
  EXPECT_EQ(CoInitialize(nullptr), S_OK) << "the count went back to zero, not below";
  CoUninitialize();
}

// A non-null reserved argument is refused with E_INVALIDARG and does not initialise the thread.
// That is why the following CoCreateInstance fails with CO_E_NOTINITIALIZED.
TEST(ComInitialisationTest, RefusesAReservedValue) {
  int reserved = 0;
  EXPECT_EQ(CoInitialize(&reserved), E_INVALIDARG);
  // The out-parameter starts non-null, so the check after the call shows that a failed creation
  // clears it rather than leaving it untouched.
  void* object = &reserved;
  EXPECT_EQ(CoCreateInstance(quorvel::CLSID_Camera, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(object, nullptr);
}

// SetUp initialises once, and TearDown's single CoUninitialize assumes each test leaves the count
// where SetUp put it. a and b start with a count of 1, the creator's.
class ErrorInfoSlotTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override { CoUninitialize(); }

  // Declared before a and b, which keep a reference to it, so it is constructed first and
  // destroyed after them.
  std::vector<std::string> log;
  CountingErrorInfo a{"a", log};
  CountingErrorInfo b{"b", log};
};

// Setting adds one reference (a goes from 1 to 2). GetErrorInfo passes that same reference to the
// caller without another AddRef and empties the slot. So a second call returns S_FALSE with a null
// pointer, and the log holds only the one AddRef.
TEST_F(ErrorInfoSlotTest, GetHandsTheReferenceOverAndEmptiesTheSlot) {
  ASSERT_EQ(SetErrorInfo(0, &a), S_OK);
  IErrorInfo* taken = nullptr;
  EXPECT_EQ(GetErrorInfo(0, &taken), S_OK);
  EXPECT_EQ(taken, &a);
  EXPECT_EQ(GetErrorInfo(0, &taken), S_FALSE);
  EXPECT_EQ(taken, nullptr);
  EXPECT_THAT(log, ElementsAre("AddRef a -> 2")) << "the caller now owns the slot's count";
}

// Traced counts: setting a raises it to 2. Setting b raises b to 2 before a drops to 1. Setting b
// again still adds first (3) and then releases the old b (2), so an object set twice is never
// dropped to zero in between. Setting null only releases b, back to 1.
TEST_F(ErrorInfoSlotTest, SetCountsTheNewOneBeforeReleasingTheOld) {
  SetErrorInfo(0, &a);
  SetErrorInfo(0, &b);
  SetErrorInfo(0, &b);
  SetErrorInfo(0, nullptr);
  EXPECT_THAT(log, ElementsAre("AddRef a -> 2", "AddRef b -> 2", "Release a -> 1", "AddRef b -> 3", "Release b -> 2",
                               "Release b -> 1"));
}

// The other thread has its own empty slot, so GetErrorInfo there returns S_FALSE without touching
// a. The nested initialise/uninitialise pair leaves the slot holding a at 2. Only the uninitialise
// that brings the count to zero releases a, to 1.
TEST_F(ErrorInfoSlotTest, IsPerThreadAndDroppedByTheLastUninitialize) {
  SetErrorInfo(0, &a);
  HRESULT onOtherThread = E_UNEXPECTED;
  std::thread([&] {
    IErrorInfo* taken = nullptr;
    onOtherThread = GetErrorInfo(0, &taken);
  }).join();
  EXPECT_EQ(onOtherThread, S_FALSE);
  CoInitialize(nullptr);
  CoUninitialize();
  EXPECT_EQ(a.Count(), 2u) << "a nested uninitialise keeps it";
  CoUninitialize();
  EXPECT_EQ(a.Count(), 1u);
  CoInitialize(nullptr);  // for TearDown
}

// A reserved value other than 0 is refused before the slot is touched, so nothing is counted.
// GetErrorInfo still clears its out-parameter, which starts as &b to show this.
TEST_F(ErrorInfoSlotTest, RefusesAReservedValue) {
  EXPECT_EQ(SetErrorInfo(1, &a), E_INVALIDARG);
  IErrorInfo* taken = &b;
  EXPECT_EQ(GetErrorInfo(1, &taken), E_INVALIDARG);
  EXPECT_EQ(taken, nullptr);
  EXPECT_THAT(log, IsEmpty());
}

// Calls one of IErrorInfo's BSTR getters through a member pointer and copies exactly SysStringLen
// code units, so embedded zeros survive. It then frees the BSTR, leaving the caller only the
// std::u16string.
std::u16string Read(HRESULT (STDMETHODCALLTYPE IErrorInfo::*get)(BSTR*), IErrorInfo* info) {
  BSTR text = nullptr;
  EXPECT_EQ((info->*get)(&text), S_OK);
  std::u16string result(text, SysStringLen(text));
  SysFreeString(text);
  return result;
}

// Texts are set through ICreateErrorInfo and read back through the IErrorInfo that QueryInterface
// returns for the same object. Releasing `created` first shows the query's reference keeps the
// object alive. The final Release returning 0 shows no other reference remained.
TEST(CreatedErrorInfoTest, ReportsWhatTheDriverSet) {
  ICreateErrorInfo* created = nullptr;
  ASSERT_EQ(CreateErrorInfo(&created), S_OK);
  std::u16string source = u"Camera", description = u"Shutter jammed.\r\n", helpFile = u"cam.hlp";
  created->SetSource(source.data());
  created->SetDescription(description.data());
  created->SetHelpFile(helpFile.data());
  created->SetHelpContext(42);
  IErrorInfo* info = nullptr;
  ASSERT_EQ(created->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
  created->Release();

  EXPECT_EQ(Read(&IErrorInfo::GetSource, info), source);
  EXPECT_EQ(Read(&IErrorInfo::GetDescription, info), description);
  EXPECT_EQ(Read(&IErrorInfo::GetHelpFile, info), helpFile);
  DWORD context = 0;
  info->GetHelpContext(&context);
  EXPECT_EQ(context, 42u);
  void* other = info;
  // An interface the object does not implement gives E_NOINTERFACE and nulls the out-pointer,
  // which started non-null.
  EXPECT_EQ(info->QueryInterface(IID_IDispatch, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(info->Release(), 0u);
}

// A driver's text longer than 65,535 UTF-16 code units is cut there, and a
// surrogate pair that would be split by the cut is left out whole.
TEST(CreatedErrorInfoTest, KeepsAtMostTheStatedLength) {
  struct Row {
    std::u16string set;
    std::size_t kept;
    const char* why;
  };
  // In the third row, 65534 x's put the pair's high half at index 65534, the last kept unit, and
  // its low half at 65535, so both halves go and 65534 units remain. In the fourth row, 65533 x's
  // put the pair at 65533 and 65534, inside the limit, so 65535 are kept.
  const Row rows[] = {
      {std::u16string(65535, u'x'), 65535, "the longest kept whole"},
      {std::u16string(100000, u'x'), 65535, "longer: cut"},
      {std::u16string(65534, u'x') + u"\U0001F52D" + u"x", 65534, "the pair across the limit goes"},
      {std::u16string(65533, u'x') + u"\U0001F52D" + u"x", 65535, "a pair inside the limit stays"},
  };
  for (const Row& row : rows) {
    ICreateErrorInfo* created = nullptr;
    ASSERT_EQ(CreateErrorInfo(&created), S_OK);
    std::u16string set = row.set;
    EXPECT_EQ(created->SetDescription(set.data()), S_OK);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(created->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
    created->Release();
    const std::u16string kept = Read(&IErrorInfo::GetDescription, info);
    EXPECT_EQ(kept.size(), row.kept) << row.why;
    EXPECT_TRUE(kept == row.set.substr(0, row.kept)) << row.why;
    info->Release();
  }
}

// A BSTR points just past a 4-byte length prefix and is followed by a 2-byte zero. This returns
// prefix, text and terminator together: 4 + 8 + 2 = 14 bytes for the four-code-unit string below.
std::vector<std::uint8_t> BytesOf(BSTR text) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(text) - 4;
  return {first, first + 4 + SysStringByteLen(text) + 2};
}

TEST(AutomationStringTest, LengthInBytesAheadAndZeroAfter) {
  const BSTR text = SysAllocString(u"a\u00E9\U0001F600");  // one, one and two code units
  // The prefix holds the byte length (8 for four code units), not the character count. Every unit
  // is stored low byte first, including the two halves of the surrogate pair.
  EXPECT_THAT(BytesOf(text), ElementsAre(8, 0, 0, 0, 'a', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0));
  EXPECT_EQ(SysStringLen(text), 4u);
  SysFreeString(text);

  const OLECHAR withZero[] = {u'x', 0, u'y'};
  const BSTR counted = SysAllocStringLen(withZero, 3);  // the length counts, not the first zero
  // The zero in the middle is kept as data: the prefix is 6 for three units, followed by x, 0, y
  // and the terminator.
  EXPECT_THAT(BytesOf(counted), ElementsAre(6, 0, 0, 0, 'x', 0, 0, 0, 'y', 0, 0, 0));
  SysFreeString(counted);

  // Null gives a null BSTR, a null BSTR has length 0, and freeing null is accepted without effect.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

struct ConversionCase {
  const char* why;
  std::u16string wide;
  std::string expected;
};

// CP_ACP converts as UTF-8 here. Each case is first sized with a null buffer, which returns the
// byte count, then converted into exactly that many bytes. Lone surrogates become U+FFFD, three
// bytes each.
TEST(WideToNarrowTest, ConvertsUtf16ToUtf8) {
  // clang-format off
  const ConversionCase cases[] = {
      {"ASCII", u"ap4_pci.ini", "ap4_pci.ini"},
      {"two-byte form", u"\u00FC\u00B0", "\xC3\xBC\xC2\xB0"},
      {"three-byte form", u"\u20AC", "\xE2\x82\xAC"},
      {"surrogate pair is one character", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"lone high surrogate", std::u16string{u'a', char16_t(0xD83D), u'b'}, "a\xEF\xBF\xBD" "b"},
      {"lone low surrogate at the end", std::u16string{u'a', char16_t(0xDE00)}, "a\xEF\xBF\xBD"},
      {"embedded zero is kept when the length says so", std::u16string{u'a', 0, u'b'}, std::string("a\0b", 3)},
  };
  // clang-format on
  for (const ConversionCase& row : cases) {
    // Names the row in any failure inside this iteration.
    SCOPED_TRACE(row.why);
    const int length = static_cast<int>(row.wide.size());
    const int needed = WideCharToMultiByte(CP_ACP, 0, row.wide.data(), length, nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(needed, static_cast<int>(row.expected.size()));
    std::string out(static_cast<std::size_t>(needed), '?');
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, row.wide.data(), length, out.data(), needed, nullptr, nullptr), needed);
    EXPECT_EQ(out, row.expected);
    // Single-byte results are skipped: needed - 1 would be 0, and an output size of 0 asks for the
    // size instead of testing a buffer that is too small.
    if (needed > 1) {
      EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, row.wide.data(), length, out.data(), needed - 1, nullptr, nullptr), 0)
          << "too small a buffer fails";
    }
  }
}

// With length -1 the input is read up to its terminator, and the terminator is converted too, so
// "ok" gives 3 bytes. The '#' fill shows the zero was really written.
TEST(WideToNarrowTest, LengthMinusOneIncludesTheTerminator) {
  char out[8] = "#######";
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"ok", -1, out, sizeof out, nullptr, nullptr), 3);
  EXPECT_EQ(std::memcmp(out, "ok\0", 3), 0);
}

// The known code's text comes back with its CRLF, and the returned length, 22, excludes the
// terminator. An unknown code returns 0, and so does a 10-byte buffer too small for the 23 bytes
// needed.
TEST(MessageTableTest, GivesTheTextOfAKnownCodeAndNothingForOthers) {
  constexpr DWORD kFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  char text[256] = {};
  const DWORD length =
      FormatMessageA(kFlags, nullptr, static_cast<DWORD>(REGDB_E_CLASSNOTREG), 0, text, sizeof text, nullptr);
  EXPECT_EQ(std::string(text, length), "Class not registered\r\n");
  EXPECT_EQ(FormatMessageA(kFlags, nullptr, 0x8004ABCDu, 0, text, sizeof text, nullptr), 0u);
  EXPECT_EQ(FormatMessageA(kFlags, nullptr, static_cast<DWORD>(REGDB_E_CLASSNOTREG), 0, text, 10, nullptr), 0u)
      << "too small a buffer fails";
}

// The driver is compiled separately and calls through the function table by
// position: QueryInterface, AddRef, Release, the four of IDispatch, then
// SetupCamera. A virtual destructor or a reordered declaration would move it.
TEST(CameraInterfaceTest, SetupCameraIsTheEighthEntryOfTheFunctionTable) {
  // Every method is overridden so the class can be instantiated. Only SetupCamera returns a
  // telling value, the sum of its two numbers, so a call through the wrong slot gives E_FAIL or 1
  // instead of 23.
  struct Recorder final : quorvel::ICamera {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_FAIL; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
      return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE SetupCamera(BSTR, std::int32_t first, std::int32_t second) override {
      return first + second;
    }
  } recorder;
  quorvel::ICamera* const camera = &recorder;
  using Entry = HRESULT (*)(quorvel::ICamera*, BSTR, std::int32_t, std::int32_t);
  // The object's first word is the function-table pointer. Index 7 follows the three IUnknown and
  // four IDispatch entries, and `camera` is passed explicitly as the object the entry acts on.
  void* const* const table = *reinterpret_cast<void* const* const*>(camera);
  const auto eighth = reinterpret_cast<Entry>(table[7]);
  EXPECT_EQ(eighth(camera, nullptr, 20, 3), 23);
  // A size of exactly one pointer shows ICamera has no data members beside the table pointer.
  EXPECT_EQ(sizeof(quorvel::ICamera), sizeof(void*)) << "nothing but the table pointer";
}

}  // namespace
