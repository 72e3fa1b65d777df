# Sourced by the other scripts, from the top of the tree.

build_packages=(cmake ninja-build g++)
# llvm has the symbolizer, without which reports show bare addresses.
sanitizer_packages=(clang libclang-rt-dev llvm)

# Installs those of the named Debian packages that are missing, and says which.
need_packages() {
  local missing=() package as_root=()
  for package in "$@"; do
    dpkg-query -W -f '${Status}\n' "$package" 2>/dev/null | grep -q 'ok installed' ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  ((EUID == 0)) || as_root=(sudo)
  [[ ${missing[*]} != *:i386* ]] || "${as_root[@]}" dpkg --add-architecture i386
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -qq -y --no-install-recommends "${missing[@]}" >/dev/null
}

# What building and running the DLL takes.
need_win32_packages() {
  need_packages "${build_packages[@]}" g++-mingw-w64-i686-posix wine wine32:i386
  scripts/wine is-native || need_packages qemu-user wine64
}
