#pragma once
// Whether a driver file or folder may be trusted: only root and the user
// running the program may own it, and neither its group nor anyone else may
// write to it. Anything else could have been changed by another user to run
// their code inside this process.

#include <sys/stat.h>
#include <sys/types.h>

namespace quorvel::com {

constexpr bool IsTrusted(uid_t owner, mode_t mode, uid_t user) {
  const bool ownedByTrustedUser = owner == 0 || owner == user;
  const bool writableByOthers = (mode & (S_IWGRP | S_IWOTH)) != 0;
  return ownedByTrustedUser && !writableByOthers;
}

}  // namespace quorvel::com
