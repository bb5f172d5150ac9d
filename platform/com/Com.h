#pragma once
// The COM calls and types the program uses. On Windows these are the system's
// own; elsewhere this header declares a small stand-in (platform/com/Com.cpp and
// its neighbours) that gives the same names the same meaning, as far as the
// program and an in-process camera driver need them. Code outside platform/com/
// includes this header and nothing else for COM, so it compiles against
// either.
//
// The stand-in keeps COM's binary rules, because a driver is a separately
// built shared library that talks to the program through them: interfaces are
// structs of pure virtual functions with no destructor, so the function table
// is exactly the inherited functions and then the interface's own, in
// declaration order; every 32-bit quantity has a fixed-size type; the free
// functions have C linkage.

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#else
#include <cstdint>
#include <cstring>

// ---- Basic types ----------------------------------------------------------

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using WORD = std::uint16_t;
using BOOL = std::int32_t;
using LCID = std::uint32_t;
using DISPID = std::int32_t;

// UTF-16 code units, as COM's wide strings are on every platform.
using WCHAR = char16_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
#define OLESTR(text) u##text

// An automation string: points at the first code unit; the 32-bit length in
// bytes sits directly ahead of it and a zero code unit follows the last.
using BSTR = OLECHAR*;

#define STDMETHODCALLTYPE
#define STDAPICALLTYPE

// ---- Result codes ---------------------------------------------------------
// Negative means failure; zero and every positive value mean success.

#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// The failure codes are written as their unsigned bit pattern and stored in
// the signed type, the way the system defines them.
constexpr HRESULT ComResult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_UNEXPECTED = ComResult(0x8000FFFFu);
inline constexpr HRESULT E_NOTIMPL = ComResult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = ComResult(0x80004002u);
inline constexpr HRESULT E_POINTER = ComResult(0x80004003u);
inline constexpr HRESULT E_ABORT = ComResult(0x80004004u);
inline constexpr HRESULT E_FAIL = ComResult(0x80004005u);
inline constexpr HRESULT E_ACCESSDENIED = ComResult(0x80070005u);
inline constexpr HRESULT E_OUTOFMEMORY = ComResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = ComResult(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = ComResult(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = ComResult(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = ComResult(0x80040154u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = ComResult(0x800401F0u);
inline constexpr HRESULT CO_E_ERRORINDLL = ComResult(0x800401F9u);
// Ours, not the system's (the customer bit is set): a driver file, or the
// folder it lies in, that someone other than root or the running user could
// have changed. Such a file is never loaded.
inline constexpr HRESULT CO_E_DRIVER_NOT_TRUSTED = ComResult(0xA0040001u);
// Ours too: /proc, through which a checked driver file is loaded, is not the
// kernel's process file system, or does not show that file there.
inline constexpr HRESULT CO_E_PROC_NOT_TRUSTED = ComResult(0xA0040002u);
// Ours too: the driver would have the libraries it needs looked for beside
// itself ($ORIGIN) or relative to the current folder.
inline constexpr HRESULT CO_E_DRIVER_NOT_SELF_CONTAINED = ComResult(0xA0040003u);

// ---- Identifiers ----------------------------------------------------------
// 16 bytes, compared byte for byte.

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }

// ---- Interfaces -----------------------------------------------------------

struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;
};

// Late binding is never used by this program; the types its functions take
// are only named so that the function table has its true shape.
struct ITypeInfo;
struct DISPPARAMS;
struct VARIANT;
struct EXCEPINFO;

struct IDispatch : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                                  DISPID* ids) = 0;
  virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                           VARIANT* result, EXCEPINFO* exception, UINT* argumentError) = 0;
};

struct IClassFactory : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;
};

// What a failed call leaves behind for its caller.
struct IErrorInfo : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) = 0;
};

// How a driver fills one in (CreateErrorInfo makes the object).
struct ICreateErrorInfo : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetGUID(REFGUID guid) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR source) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR description) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR helpFile) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD helpContext) = 0;
};

// The system's identifiers of the interfaces above.
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ICreateErrorInfo = {
    0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

// ---- Functions ------------------------------------------------------------

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;

inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;

inline constexpr UINT CP_ACP = 0;

extern "C" {

// COM for the calling thread. The first call on a thread answers S_OK, every
// further one S_FALSE; each successful call is matched by one CoUninitialize.
// The last one drops the thread's error information and unloads the drivers
// whose objects are all gone and that no call of this layer is under way in.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

// Makes an object of the class in a driver library (in-process servers only;
// a driver is never started as a process of its own here). The library is
// the file named after the class in the driver folder, loaded only when it
// and every folder on the way to it are trusted (DriverTrust.h), and loaded
// from the very file that was checked (TrustedOpen.h).
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);

// The calling thread's error information: Set keeps a counted reference (or
// clears it with null); Get hands that reference over and clears it, S_FALSE
// when there is none.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);
HRESULT CreateErrorInfo(ICreateErrorInfo** info);

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// Only FORMAT_MESSAGE_FROM_SYSTEM into a caller's buffer, for the result codes
// this program can meet; an unknown code gives 0 and an empty text. Returns
// the count of characters written, terminator not counted.
DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId, char* buffer, DWORD size,
                     void* arguments);

// UTF-16 to the 8-bit text of the program, which is UTF-8 here. Same
// contract as on Windows: a length of -1 means up to and including the zero
// terminator; a size of 0 asks for the size needed; 0 means failure.
// Unpaired surrogates become U+FFFD.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int wideLength, char* multi, int multiSize,
                        const char* defaultChar, BOOL* usedDefault);

}  // extern "C"

#endif
