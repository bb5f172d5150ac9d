#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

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

// Everything up to the end, or up to `enough` bytes at least when it is not 0.
std::string ReadToEnd(int fd, std::size_t enough = 0) {
  std::string text;
  char chunk[4096];
  while (enough == 0 || text.size() < enough) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("read");
    if (got == 0) return text;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text;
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

// Ignores SIGPIPE while it lives, so that a child started meanwhile inherits
// that; restores what was there.
class SigpipeIgnored {
 public:
  SigpipeIgnored() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    if (sigaction(SIGPIPE, &ignore, &previous_) != 0) Fail("sigaction");
  }
  SigpipeIgnored(const SigpipeIgnored&) = delete;
  SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;
  ~SigpipeIgnored() { sigaction(SIGPIPE, &previous_, nullptr); }

 private:
  struct sigaction previous_ = {};
};

// The lines of `input` into a pipe, one every `pauseMs`, each in one write
// (a line is far shorter than a pipe holds). A child that stops reading
// early ends the feeding rather than the test.
void FeedSlowly(int fd, std::string_view input, int pauseMs) {
  const SigpipeIgnored ignored;
  while (!input.empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    const std::size_t lineEnd = std::min(input.find('\n'), input.size() - 1) + 1;
    const ssize_t put = write(fd, input.data(), lineEnd);
    if (put < 0 && errno == EINTR) continue;
    if (put != static_cast<ssize_t>(lineEnd)) return;
    input.remove_prefix(lineEnd);
  }
}

}  // namespace

Finished RunChild(std::vector<std::string> command, const std::string& locale, const std::string& input,
                  const ChildStreams& streams) {
  using Input = ChildStreams::Input;
  Descriptor in(memfd_create("stdin", MFD_CLOEXEC));
  WriteAll(in.Get(), input);
  if (lseek(in.Get(), 0, SEEK_SET) != 0) Fail("lseek");
  std::optional<Descriptor> inputRead, inputWrite;  // SlowPipe's ends
  if (streams.StandardInput == Input::SlowPipe) {
    int inputEnds[2];
    if (pipe2(inputEnds, O_CLOEXEC) != 0) Fail("pipe2");
    inputRead.emplace(inputEnds[0]);
    inputWrite.emplace(inputEnds[1]);
    // On the reading end's open file, which the child shares; the writing
    // end, the test's, still blocks.
    if (fcntl(inputRead->Get(), F_SETFL, O_NONBLOCK) != 0) Fail("fcntl");
  }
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
  switch (streams.StandardInput) {
    case Input::Text: posix_spawn_file_actions_adddup2(&actions, in.Get(), STDIN_FILENO); break;
    case Input::Closed: posix_spawn_file_actions_addclose(&actions, STDIN_FILENO); break;
    case Input::Path:
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, streams.InputPath.c_str(), O_RDONLY, 0);
      break;
    case Input::SlowPipe: posix_spawn_file_actions_adddup2(&actions, inputRead->Get(), STDIN_FILENO); break;
  }
  if (streams.OutputPath.empty()) {
    posix_spawn_file_actions_adddup2(&actions, outWrite.Get(), STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, streams.OutputPath.c_str(), O_WRONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, err.Get(), STDERR_FILENO);
  pid_t child = 0;
  int spawned = 0;
  {
    std::optional<SigpipeIgnored> ignored;
    if (streams.IgnoreSigpipe) ignored.emplace();
    spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  }
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    errno = spawned;
    Fail("posix_spawn");
  }
  // Only the child holds the pipes' other ends now, so the output pipe ends
  // when the child does.
  outWrite.Close();
  if (inputWrite) {
    inputRead->Close();
    FeedSlowly(inputWrite->Get(), input, streams.PauseMs);
    inputWrite->Close();
  }
  Finished finished;
  finished.Out = ReadToEnd(outRead.Get(), streams.ReaderLeavesAfter);
  outRead.Close();
  int status = 0;
  rusage usage = {};
  while (wait4(child, &status, 0, &usage) < 0)
    if (errno != EINTR) Fail("wait4");
  finished.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  finished.PeakMemoryKiB = usage.ru_maxrss;
  finished.InputRead = static_cast<std::size_t>(lseek(in.Get(), 0, SEEK_CUR));
  if (lseek(err.Get(), 0, SEEK_SET) != 0) Fail("lseek");
  finished.Err = ReadToEnd(err.Get());
  return finished;
}

}  // namespace quorvel::test
