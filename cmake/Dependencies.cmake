# Every outside dependency, looked up once and in one way, grouped by the parts
# that need it. The engine, the lexicon, the translation layer and the CLI need
# only the first group; the desktop host, the tests and the benchmarks add
# theirs when their switch is on, so a machine without GTK/WebKit (or without
# GoogleTest and Google Benchmark) still builds the rest.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# --- engine, lexicon, translation layer, CLI ---------------------------------
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-16)
# libcurl is the machine-translation transport but on Windows, which has its own.
if(NOT WIN32)
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
endif()
find_package(simdjson CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
# node generates the JavaScript case tables at build time and runs the
# differential tests.
find_program(NODE node REQUIRED)
# The manual pages are written from the programs' --help and compressed; not
# in a cross build, whose programs do not run here.
if(NOT CMAKE_CROSSCOMPILING)
  find_program(HELP2MAN help2man REQUIRED)
endif()
find_program(GZIP gzip REQUIRED)

# --- desktop host (GTK 3 + WebKitGTK on Linux) -------------------------------
if(PARLAVISTA_BUILD_HOST AND WIN32 AND NOT PARLAVISTA_BUILD_SERVE)
  # Windows: the web view's SDK is not here, so only the host's portable core
  # builds (host/README.md); it needs brotli's headers.
  find_path(BROTLI_INCLUDE_DIR brotli/decode.h REQUIRED)
elseif(PARLAVISTA_BUILD_HOST AND NOT WIN32)
  pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
  pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
endif()

# --- the packed page: desktop host and parlavista-cli serve ------------------
# (on Windows only serve packs it: the packer runs under the emulator there)
if((PARLAVISTA_BUILD_HOST AND NOT WIN32) OR PARLAVISTA_BUILD_SERVE)
  pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)
  # The page's npm packages, which Vite builds the page from.
  include(${CMAKE_CURRENT_LIST_DIR}/PagePackages.cmake)
endif()

# --- tests ---------------------------------------------------------------------
if(PARLAVISTA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()

# --- benchmarks ----------------------------------------------------------------
if(PARLAVISTA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# --- tests and benchmarks ------------------------------------------------------
# The machine-translation endpoint stand-in (tests/stand-ins) serves HTTP and
# HTTPS locally, natively: not part of a cross build.
# parlavista-cli serve answers HTTP with the same library.
if(((PARLAVISTA_BUILD_TESTS OR PARLAVISTA_BUILD_BENCH) AND NOT CMAKE_CROSSCOMPILING) OR PARLAVISTA_BUILD_SERVE)
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  # Debian's build links OpenSSL; the Windows one is the header-only form
  # without TLS (serve speaks plain HTTP on loopback).
  if(NOT WIN32)
    find_package(OpenSSL REQUIRED)
  endif()
endif()
