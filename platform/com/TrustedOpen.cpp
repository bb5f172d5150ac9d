#include "platform/com/TrustedOpen.h"

#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <string_view>
#include <utility>

#include "platform/com/DriverTrust.h"

namespace quorvel::com {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) close(fd_);
}

namespace {

// As many links as the kernel itself follows in one path.
constexpr int kMostLinks = 40;

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// A FIFO or device put where the driver was expected must neither block the
// open nor be read.
constexpr int kFileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The names of `path` put ahead of those still to walk.
void PutAhead(std::string_view path, std::deque<std::string>& names) {
  std::deque<std::string> ahead;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (!name.empty() && name != ".") ahead.emplace_back(name);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
  }
  names.insert(names.begin(), ahead.begin(), ahead.end());
}

// The walk: the folder reached so far, trusted, and the names still ahead.
class Walk {
 public:
  explicit Walk(uid_t user) : user_(user) {}

  HRESULT Run(const std::string& path, TrustedFile& file) {
    if (const HRESULT started = StartAtRoot(); FAILED(started)) return started;
    PutAhead(path, names_);
    while (!names_.empty()) {
      const std::string name = std::move(names_.front());
      names_.pop_front();
      const HRESULT stepped = names_.empty() ? Last(name, file) : Step(name);
      if (stepped != S_OK) return stepped;
      if (file.descriptor.IsOpen()) return S_OK;
    }
    return REGDB_E_CLASSNOTREG;  // the path named a folder
  }

 private:
  HRESULT StartAtRoot() {
    folder_ = FileDescriptor(open("/", kFolderFlags));
    return Check(folder_, true);
  }

  // A folder on the way (or a link that leads on).
  HRESULT Step(const std::string& name) {
    if (const HRESULT followed = FollowIfLink(name); followed != S_FALSE) return followed;
    FileDescriptor next(openat(folder_.Get(), name.c_str(), kFolderFlags));
    if (const HRESULT checked = Check(next, true); FAILED(checked)) return checked;
    folder_ = std::move(next);
    return S_OK;
  }

  // The last name: the file itself, or a link to it. The folder that holds
  // it must be trusted without the sticky folders' leave.
  HRESULT Last(const std::string& name, TrustedFile& file) {
    if (const HRESULT holder = Check(folder_, false); FAILED(holder)) return holder;
    if (const HRESULT followed = FollowIfLink(name); followed != S_FALSE) return followed;
    FileDescriptor opened(openat(folder_.Get(), name.c_str(), kFileFlags));
    struct stat status {};
    if (!opened.IsOpen() || fstat(opened.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return REGDB_E_CLASSNOTREG;
    if (!IsTrusted(status.st_uid, status.st_mode, user_)) return CO_E_DRIVER_NOT_TRUSTED;
    file.descriptor = std::move(opened);
    file.status = status;
    return S_OK;
  }

  // S_FALSE when `name` is no link. A link is followed when root or the user
  // made it: its target's names go ahead of the rest, walked and checked the
  // same way, from "/" when the target is absolute.
  HRESULT FollowIfLink(const std::string& name) {
    struct stat entry {};
    if (fstatat(folder_.Get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return REGDB_E_CLASSNOTREG;
    if (!S_ISLNK(entry.st_mode)) return S_FALSE;
    if (entry.st_uid != 0 && entry.st_uid != user_) return CO_E_DRIVER_NOT_TRUSTED;
    if (++links_ > kMostLinks) return REGDB_E_CLASSNOTREG;
    std::string target(static_cast<std::size_t>(entry.st_size > 0 ? entry.st_size : 256) + 1, '\0');
    const ssize_t length = readlinkat(folder_.Get(), name.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return REGDB_E_CLASSNOTREG;
    target.resize(static_cast<std::size_t>(length));
    PutAhead(target, names_);
    return target.front() == '/' ? StartAtRoot() : S_OK;
  }

  // A folder reached: a trusted one, with or without the sticky folders' leave.
  HRESULT Check(const FileDescriptor& folder, bool onTheWay) const {
    struct stat status {};
    if (!folder.IsOpen() || fstat(folder.Get(), &status) != 0 || !S_ISDIR(status.st_mode)) return REGDB_E_CLASSNOTREG;
    const bool trusted = onTheWay ? IsTrustedOnTheWay(status.st_uid, status.st_mode, user_)
                                  : IsTrusted(status.st_uid, status.st_mode, user_);
    return trusted ? S_OK : CO_E_DRIVER_NOT_TRUSTED;
  }

  const uid_t user_;
  FileDescriptor folder_;
  std::deque<std::string> names_;
  int links_ = 0;
};

}  // namespace

HRESULT OpenTrustedFile(const std::string& path, uid_t user, TrustedFile& file) {
  if (path.empty() || path.front() != '/') return REGDB_E_CLASSNOTREG;
  return Walk(user).Run(path, file);
}

}  // namespace quorvel::com
