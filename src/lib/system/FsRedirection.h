// File-system redirection of 64-bit Windows: a 32-bit program sees
// SysWOW64 under the name System32 unless it switches that off for its
// thread. A 64-bit product's files belong in the real System32.
#pragma once

namespace tv {

// Switches redirection off for the calling thread; token receives what
// switching back needs. False where the system lacks the function (32-bit
// Windows, before XP SP2) or refuses.
bool DisableFsRedirection(void** token);
// Switches redirection back on with the token of DisableFsRedirection.
bool RevertFsRedirection(void* token);

// Switches redirection off, or ends the process through the fatal exit with
// "Wow64DisableWow64FsRedirection() failed" (a 64-bit product cannot be
// handled with redirection on).
void* RequireFsRedirectionOff();

// Redirection off for a scope, back on at its end (when it was switched off).
class FsRedirectionOff {
 public:
  FsRedirectionOff() { off_ = DisableFsRedirection(&token_); }
  ~FsRedirectionOff() {
    if (off_) RevertFsRedirection(token_);
  }
  FsRedirectionOff(const FsRedirectionOff&) = delete;
  FsRedirectionOff& operator=(const FsRedirectionOff&) = delete;
  bool Off() const { return off_; }

 private:
  void* token_ = nullptr;
  bool off_ = false;
};

}  // namespace tv
