#!/usr/bin/env bash
# Installs the Windows cross toolchain and wine from Debian's packages, then
# builds the libraries Windows lacks from Debian's own source packages into
# BUILD_DIR/deps/prefix (BUILD_DIR defaults to build-windows), static only:
#   PCRE2 (16-bit, with JIT), simdjson (its amalgamated source), GoogleTest
#   (/usr/src/googletest), brotli (for the packed page of parlavista-cli
#   serve), the single header of cpp-httplib, and the header-only CLI11
#   copied as it is.
# Idempotent: a library already built from the same version is kept.
#   bash scripts/windows-deps.sh [BUILD_DIR]
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
source_dir=$PWD
build_dir=$(realpath -m "${1:-build-windows}")
deps=$build_dir/deps
prefix=$deps/prefix
host=x86_64-w64-mingw32
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-2}

# --- packages ------------------------------------------------------------------
bash scripts/install-deps.sh
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
# Source packages of the main suite (the security suite's sources are not
# served): apt-get source needs a deb-src entry.
src_list=/etc/apt/sources.list.d/parlavista-deb-src.sources
if [ ! -e "$src_list" ]; then
  printf '%s\n' "# Debian's source packages for the Windows cross build (parlavista scripts/windows-deps.sh)" \
    'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' 'Components: main' \
    'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq -o DPkg::Lock::Timeout=600
fi
packages=(mingw-w64 gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine wine64 googletest libcli11-dev
  dpkg-dev unzip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get update -qq -o DPkg::Lock::Timeout=600
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}" >/dev/null
fi

mkdir -p "$deps/src" "$prefix/lib/pkgconfig" "$prefix/include" "$prefix/share/cmake"
toolchain=$source_dir/cmake/windows/mingw-w64-x86_64.cmake

# built NAME VERSION: true when NAME was already built from VERSION.
built() { [ "$(cat "$prefix/.built-$1" 2>/dev/null)" = "$2" ]; }
mark() { echo "$2" >"$prefix/.built-$1"; }
# The source package's version in the archive, and its unpacked tree.
source_version() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | head -n1; }
fetch_source() {  # NAME VERSION: unpacks once, prints the tree
  local tree="$deps/src/$1-$2"
  if [ ! -d "$tree" ]; then
    local work="$deps/src/.fetch-$1"
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get source --only-source -qq "$1=$2" >/dev/null)
    mv "$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)" "$tree"
    rm -rf "$work"
  fi
  echo "$tree"
}

# --- PCRE2: 16-bit code units with the JIT compiler ---------------------------
version=$(source_version pcre2)
if ! built pcre2 "$version"; then
  echo "Building PCRE2 $version for Windows" >&2
  tree=$(fetch_source pcre2 "$version")
  cmake -S "$tree" -B "$deps/build-pcre2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DPARLAVISTA_WINDOWS_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DPCRE2_BUILD_PCRE2_8=OFF -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_SUPPORT_JIT=ON \
    -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_LIBBZ2=OFF -DPCRE2_SUPPORT_LIBZ=OFF \
    -DPCRE2_SUPPORT_LIBEDIT=OFF -DPCRE2_SUPPORT_LIBREADLINE=OFF >/dev/null
  cmake --build "$deps/build-pcre2" -j "$jobs" >/dev/null
  cmake --install "$deps/build-pcre2" >/dev/null
  # A static library: its users must say so (PCRE2_STATIC), which the
  # installed description does not.
  cat >"$prefix/lib/pkgconfig/libpcre2-16.pc" <<PC
prefix=$prefix
Name: libpcre2-16
Description: PCRE2 with 16-bit code units (static, for Windows)
Version: ${version%%-*}
Libs: -L\${prefix}/lib -lpcre2-16
Cflags: -I\${prefix}/include -DPCRE2_STATIC
PC
  mark pcre2 "$version"
fi

# --- simdjson: the amalgamated source of the source package --------------------
version=$(source_version simdjson)
if ! built simdjson "$version"; then
  echo "Building simdjson $version for Windows" >&2
  tree=$(fetch_source simdjson "$version")
  mkdir -p "$deps/build-simdjson"
  cp "$tree/singleheader/simdjson.h" "$prefix/include/"
  # CMake's launcher variable (ccache under `heavy`) applies here as well.
  ${CMAKE_CXX_COMPILER_LAUNCHER:-} $host-g++-posix -std=c++17 -O3 -DNDEBUG -c "$tree/singleheader/simdjson.cpp" \
    -I"$tree/singleheader" -o "$deps/build-simdjson/simdjson.o"
  rm -f "$prefix/lib/libsimdjson.a"
  $host-ar rcs "$prefix/lib/libsimdjson.a" "$deps/build-simdjson/simdjson.o"
  mkdir -p "$prefix/lib/cmake/simdjson"
  cat >"$prefix/lib/cmake/simdjson/simdjsonConfig.cmake" <<'CONFIG'
# simdjson built from its amalgamated source, static (scripts/windows-deps.sh).
get_filename_component(_simdjson_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET simdjson::simdjson)
  add_library(simdjson::simdjson STATIC IMPORTED)
  set_target_properties(simdjson::simdjson PROPERTIES
    IMPORTED_LOCATION "${_simdjson_prefix}/lib/libsimdjson.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_simdjson_prefix}/include")
endif()
set(simdjson_FOUND TRUE)
CONFIG
  echo "set(PACKAGE_VERSION ${version%%-*})
set(PACKAGE_VERSION_COMPATIBLE TRUE)" >"$prefix/lib/cmake/simdjson/simdjsonConfigVersion.cmake"
  mark simdjson "$version"
fi

# --- GoogleTest, from the sources Debian installs --------------------------------
version=$(dpkg-query -W -f='${Version}' googletest)
if ! built googletest "$version"; then
  echo "Building GoogleTest $version for Windows" >&2
  cmake -S /usr/src/googletest -B "$deps/build-googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DPARLAVISTA_WINDOWS_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON >/dev/null
  cmake --build "$deps/build-googletest" -j "$jobs" >/dev/null
  cmake --install "$deps/build-googletest" >/dev/null
  mark googletest "$version"
fi

# --- header-only: CLI11 with its CMake description -----------------------------
version=$(dpkg-query -W -f='${Version}' libcli11-dev)
if ! built headers "$version"; then
  rm -rf "$prefix/include/CLI" "$prefix/share/cmake/CLI11"
  cp -r /usr/include/CLI "$prefix/include/"
  cp -r /usr/share/cmake/CLI11 "$prefix/share/cmake/"
  mark headers "$version"
fi

# pc NAME VERSION DESCRIPTION LIBS: a pkg-config description in the prefix.
pc() {
  printf '%s\n' "prefix=$prefix" "Name: $1" "Description: $3" "Version: $2" "Libs: -L\${prefix}/lib $4" \
    "Cflags: -I\${prefix}/include" >"$prefix/lib/pkgconfig/$1.pc"
}

# --- brotli: the packer compresses the page, serve decompresses it ---------------
version=$(source_version brotli)
if ! built brotli "$version"; then
  echo "Building brotli $version for Windows" >&2
  tree=$(fetch_source brotli "$version")
  rm -rf "$deps/build-brotli" "$prefix/include/brotli" && mkdir -p "$deps/build-brotli"
  for part in common dec enc; do
    objects=()
    for file in "$tree"/c/$part/*.c; do
      object=$deps/build-brotli/$part-$(basename "$file" .c).o
      ${CMAKE_C_COMPILER_LAUNCHER:-} $host-gcc-posix -O2 -DNDEBUG -I"$tree/c/include" -c "$file" -o "$object"
      objects+=("$object")
    done
    rm -f "$prefix/lib/libbrotli$part.a"
    $host-ar rcs "$prefix/lib/libbrotli$part.a" "${objects[@]}"
  done
  cp -r "$tree/c/include/brotli" "$prefix/include/"
  pc libbrotlicommon "${version%%-*}" "brotli's shared parts (static, for Windows)" -lbrotlicommon
  pc libbrotlidec "${version%%-*}" "brotli decoder (static, for Windows)" "-lbrotlidec -lbrotlicommon"
  pc libbrotlienc "${version%%-*}" "brotli encoder (static, for Windows)" "-lbrotlienc -lbrotlicommon"
  mark brotli "$version"
fi

# --- cpp-httplib: its single header, without TLS ---------------------------------
version=$(source_version cpp-httplib)
if ! built cpp-httplib "$version"; then
  echo "Taking cpp-httplib $version's header for Windows" >&2
  tree=$(fetch_source cpp-httplib "$version")
  cp "$tree/httplib.h" "$prefix/include/httplib.h"
  pc cpp-httplib "${version%%[+-]*}" "cpp-httplib, header-only, without TLS (for Windows)" -lws2_32
  mark cpp-httplib "$version"
fi
