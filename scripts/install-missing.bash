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

# install_missing PACKAGE...: installs those of the packages that are not
# installed yet, with apt-get; nothing at all when every one is there. apt-get
# asks nothing (sudo would drop an exported DEBIAN_FRONTEND, so it is passed
# on the command).
install_missing() {
  local package missing=()
  for package in "$@"; do
    is_installed "$package" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local what="${missing[*]} must be installed"
  as_root "$what" apt-get update -qq || fail "apt-get update could not read the package lists (its messages are above)"
  as_root "$what" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    fail "apt-get could not install ${missing[*]} (its messages are above)"
}
