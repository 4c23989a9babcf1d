# The page's npm packages (Vite, Preact, the fonts, the test tools) live in
# ui/node_modules, installed by `npm ci` (scripts/install-deps.sh). Without
# them npx stops with a message about canceled installs that does not say what
# to do; this stops with one line that does. Included at configure time, and
# run as a script (cmake -DPAGE_DIR=... -P) before each page build, since the
# folder may go after the configure.
if(NOT DEFINED PAGE_DIR)
  set(PAGE_DIR ${PROJECT_SOURCE_DIR}/ui)
endif()
if(NOT EXISTS ${PAGE_DIR}/node_modules/.bin/vite)
  # The leading space keeps CMake from wrapping the line.
  message(FATAL_ERROR
    " The page's npm packages are not installed (no ui/node_modules): run `bash scripts/install-deps.sh` (or `npm ci` in ui/) first.")
endif()
