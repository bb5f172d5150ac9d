# Installing Debian packages, as root: sourced after steps.bash by the scripts
# that install packages.

# as_root COMMAND...: runs the command as root, through sudo unless this is
# root already; fails with `what` when sudo is missing.
as_root() {
  local what=$1
  shift
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    command -v sudo >/dev/null || fail "$what, and only root can: run this as root, or install sudo"
    sudo "$@"
  fi
}

# add_architecture ARCH: lets apt install ARCH's packages beside the
# machine's own (multiarch), once.
add_architecture() {
  dpkg --print-foreign-architectures | grep -qx "$1" && return 0
  as_root "the $1 architecture must be added to dpkg" dpkg --add-architecture "$1" ||
    fail "dpkg could not add the $1 architecture"
}

# is_installed PACKAGE: a name without ":ARCH" means the machine's own
# architecture (or "all"). dpkg-query answers once per architecture a package
# is installed for, so with the arm64 one beside the amd64 one it prints two
# lines.
is_installed() {
  local wanted=${1#*:} native
  native=$(dpkg --print-architecture)
  [ "$wanted" = "$1" ] && wanted=$native
  dpkg-query -W -f='${Status} ${Architecture}\n' "$1" 2>/dev/null |  # fails for unknown packages
    grep -qx -e "install ok installed $wanted" -e "install ok installed all"
}

# apt_get WHY ARGS...: apt-get ARGS as root (WHY says why root is needed),
# asking nothing (sudo would drop an exported DEBIAN_FRONTEND, so it is passed
# on the command). While another program holds apt's or dpkg's locks (an
# unattended upgrade, an install in another terminal) it waits, for up to a
# quarter of an hour, rather than failing: apt-get itself waits for none of
# the locks that `update` takes.
apt_get() {
  local why=$1 status errors said_so="" deadline=$((SECONDS + 900))
  shift
  errors=$(mktemp)
  while true; do
    status=0
    as_root "$why" env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors" || status=$?
    if [ "$status" -ne 0 ] && grep -q -e "Could not get lock" -e "Unable to lock" "$errors" && [ "$SECONDS" -lt "$deadline" ]; then
      [ -n "$said_so" ] || echo "waiting for apt's lock: $(grep -m 1 -o 'held by process.*' "$errors" || echo 'another program holds it')"
      said_so=yes
      sleep 3
      continue
    fi
    cat "$errors" >&2
    rm -f "$errors"
    return "$status"
  done
}

# install_missing PACKAGE...: installs those of the packages that are not
# installed yet, with apt-get; nothing at all when every one is there.
install_missing() {
  local package missing=()
  for package in "$@"; do
    is_installed "$package" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local what="${missing[*]} must be installed"
  apt_get "$what" update -qq || fail "apt-get update could not read the package lists (its messages are above)"
  apt_get "$what" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    fail "apt-get could not install ${missing[*]} (its messages are above)"
}
