#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

extern char** environ;

namespace quorvel::test {
namespace {

[[noreturn]] void Fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// A file descriptor closed with its owner.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {
    if (fd_ < 0) Fail("open");
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int Get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

std::string ReadToEnd(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("read");
    if (got == 0) return text;
    text.append(chunk, static_cast<std::size_t>(got));
  }
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) Fail("write");
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

bool IsLocaleVariable(std::string_view entry) {
  return entry.starts_with("LC_") || entry.starts_with("LANG=") || entry.starts_with("LANGUAGE=");
}

}  // namespace

Finished RunChild(std::vector<std::string> command, const std::string& locale, const std::string& input) {
  Descriptor in(memfd_create("stdin", MFD_CLOEXEC));
  WriteAll(in.Get(), input);
  if (lseek(in.Get(), 0, SEEK_SET) != 0) Fail("lseek");
  Descriptor err(memfd_create("stderr", MFD_CLOEXEC));
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) Fail("pipe2");
  Descriptor outRead(ends[0]);
  Descriptor outWrite(ends[1]);

  std::vector<char*> argv;
  for (std::string& text : command) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<std::string> environmentTexts;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (!IsLocaleVariable(*entry)) environmentTexts.emplace_back(*entry);
  if (!locale.empty()) environmentTexts.push_back("LC_ALL=" + locale);
  std::vector<char*> envp;
  for (std::string& text : environmentTexts) envp.push_back(text.data());
  envp.push_back(nullptr);

  // dup2 leaves the copies open across exec; every other descriptor here
  // closes there.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.Get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outWrite.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.Get(), STDERR_FILENO);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    errno = spawned;
    Fail("posix_spawn");
  }
  // Only the child holds the pipe's writing end now, so the pipe ends when
  // the child does.
  outWrite.Close();
  Finished finished;
  finished.Out = ReadToEnd(outRead.Get());
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) Fail("waitpid");
  finished.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  if (lseek(err.Get(), 0, SEEK_SET) != 0) Fail("lseek");
  finished.Err = ReadToEnd(err.Get());
  return finished;
}

}  // namespace quorvel::test
