#pragma once
// A COM object for tests that need no driver: it logs every AddRef and
// Release with the count it leaves, and, as an error information object,
// hands out the texts it was given.

#include <string>
#include <vector>

#include "platform/com/Com.h"

class CountingErrorInfo final : public IErrorInfo {
 public:
  CountingErrorInfo(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

  // Texts the error information reports; null reads leave the BSTR null.
  const OLECHAR* source = nullptr;
  const OLECHAR* description = nullptr;
  const OLECHAR* helpFile = nullptr;
  DWORD helpContext = 0;

  ULONG Count() const { return references_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IErrorInfo) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    log_.push_back("AddRef " + name_ + " -> " + std::to_string(++references_));
    return references_;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    log_.push_back("Release " + name_ + " -> " + std::to_string(--references_));
    return references_;  // lives on the test's stack: never deleted here
  }

  HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override {
    *guid = {};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR* text) override { return Hand(source, text); }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR* text) override { return Hand(description, text); }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* text) override { return Hand(helpFile, text); }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* context) override {
    *context = helpContext;
    return S_OK;
  }

 private:
  static HRESULT Hand(const OLECHAR* text, BSTR* out) {
    *out = SysAllocString(text);
    return text == nullptr ? E_FAIL : S_OK;
  }

  std::string name_;
  std::vector<std::string>& log_;
  ULONG references_ = 1;  // the creator's
};
