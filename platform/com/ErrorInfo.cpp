// The error information object that a driver fills in and leaves for the
// thread it failed on, and the thread's slot for it.

#include <atomic>
#include <string>

#include "platform/com/Com.h"
#include "platform/com/ComThread.h"
#include "platform/com/NoThrow.h"
#include "platform/com/Surrogates.h"

using quorvel::com::IsHighSurrogate;
using quorvel::com::ResultOf;

namespace {

// The longest text kept, in UTF-16 code units; a driver's longer text is cut
// there (never inside a surrogate pair), well inside what an automation
// string's 32-bit length can say and more than any dialog can show.
constexpr std::size_t kLongestText = 65535;

class ErrorInfo final : public IErrorInfo, public ICreateErrorInfo {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IErrorInfo) {
      *object = static_cast<IErrorInfo*>(this);
    } else if (riid == IID_ICreateErrorInfo) {
      *object = static_cast<ICreateErrorInfo*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override {
    if (guid == nullptr) return E_POINTER;
    *guid = guid_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) override { return Copy(source_, source); }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) override { return Copy(description_, description); }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) override { return Copy(helpFile_, helpFile); }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) override {
    if (helpContext == nullptr) return E_POINTER;
    *helpContext = helpContext_;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SetGUID(REFGUID guid) override {
    guid_ = guid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR source) override { return Keep(source, source_); }
  HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR description) override { return Keep(description, description_); }
  HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR helpFile) override { return Keep(helpFile, helpFile_); }
  HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD helpContext) override {
    helpContext_ = helpContext;
    return S_OK;
  }

 private:
  static HRESULT Copy(const std::u16string& text, BSTR* copy) {
    if (copy == nullptr) return E_POINTER;
    *copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *copy == nullptr ? E_OUTOFMEMORY : S_OK;
  }
  static HRESULT Keep(LPCOLESTR text, std::u16string& kept) {
    return ResultOf([&] {
      std::size_t length = 0;
      while (text != nullptr && length < kLongestText && text[length] != 0) ++length;
      // A high surrogate as the last unit kept would lose its pair.
      if (length == kLongestText && text[length] != 0 && IsHighSurrogate(text[length - 1])) --length;
      kept.assign(text == nullptr ? u"" : text, length);
      return S_OK;
    });
  }

  std::atomic<ULONG> references_{1};
  GUID guid_{};
  std::u16string source_;
  std::u16string description_;
  std::u16string helpFile_;
  DWORD helpContext_ = 0;
};

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  return ResultOf([&] {
    *info = new ErrorInfo;
    return S_OK;
  });
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info) {
  if (reserved != 0) return E_INVALIDARG;
  // The new one is counted before the old one goes, in case they are the same.
  if (info != nullptr) info->AddRef();
  IErrorInfo*& slot = quorvel::com::ThisThread().errorInfo;
  IErrorInfo* const previous = slot;
  slot = info;
  if (previous != nullptr) previous->Release();
  return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  if (reserved != 0) return E_INVALIDARG;
  IErrorInfo*& slot = quorvel::com::ThisThread().errorInfo;
  *info = slot;
  slot = nullptr;
  return *info != nullptr ? S_OK : S_FALSE;
}
