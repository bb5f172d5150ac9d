/*
 * Refills the whole buffer with one read per underflow. It reads again after an interruption, and
 * waits with poll when the descriptor would block. A read of zero bytes is the end; any other
 * failure throws with errno.
 */
#include "app/cli/DescriptorInput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace quorvel::cli {

DescriptorInput::int_type DescriptorInput::underflow() {
  for (;;) {
    const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
      return traits_type::to_int_type(buffer_[0]);
    }
    if (got == 0) return traits_type::eof();
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd readable{.fd = fd_, .events = POLLIN, .revents = 0};
      // The read after it says what a hang-up or an error means.
      if (poll(&readable, 1, -1) >= 0 || errno == EINTR) continue;
    }
    // This is reached on any other read error, or on a poll failure other than EINTR, with that
    // call's errno.
    throw std::system_error(errno, std::generic_category(), "read");
  }
}

}  // namespace quorvel::cli
