#pragma once
// Opens a driver file so that what is loaded is what was checked: the path is
// resolved here one name at a time, from "/", each folder opened and checked
// through its own descriptor before the next name is looked up in it, links
// followed only where they are trusted, and the file opened once, without
// following a link and without blocking, and checked through that very
// descriptor. Nobody else can change what a trusted folder holds, so no name
// checked here can be swapped before it is used.

#include <sys/stat.h>

#include <string>

#include "platform/com/Com.h"

namespace quorvel::com {

// An open file descriptor, closed when the holder goes.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  ~FileDescriptor();

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

struct TrustedFile {
  FileDescriptor descriptor;  // open for reading
  struct stat status {};      // of that descriptor
};

// Opens the regular file at the absolute `path` for reading, if it and every
// folder on the way to it (through links too) may be trusted by `user`
// (DriverTrust.h). Returns S_OK, CO_E_DRIVER_NOT_TRUSTED, or
// REGDB_E_CLASSNOTREG when there is no such regular file.
HRESULT OpenTrustedFile(const std::string& path, uid_t user, TrustedFile& file);

}  // namespace quorvel::com
