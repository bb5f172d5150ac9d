#pragma once
// Whether a driver file, and every folder on the way to it, may be trusted:
// only root and the user running the program may own it, and neither its
// group nor anyone else may write to it. Anything else could have been
// changed by another user to run their code inside this process.

#include <sys/stat.h>
#include <sys/types.h>

namespace quorvel::com {

constexpr bool IsTrusted(uid_t owner, mode_t mode, uid_t user) {
  const bool ownedByTrustedUser = owner == 0 || owner == user;
  const bool writableByOthers = (mode & (S_IWGRP | S_IWOTH)) != 0;
  return ownedByTrustedUser && !writableByOthers;
}

// A folder on the way to the one that holds the driver may also be root's
// with the sticky bit (as /tmp): everyone may add entries there, but only an
// entry's owner may rename or remove it, so the next folder on the way, which
// must be trusted in turn, cannot be swapped. (A link there is followed only
// when root or the user made it.) The folder that holds the driver gets no
// such leave: there anyone could add a hard link under the name looked for,
// to any library of root's.
constexpr bool IsTrustedOnTheWay(uid_t owner, mode_t mode, uid_t user) {
  return IsTrusted(owner, mode, user) || (owner == 0 && (mode & S_ISVTX) != 0);
}

}  // namespace quorvel::com
