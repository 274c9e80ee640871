# What every library of the browser build is compiled with, on Debian's Emscripten. Libraries
# Debian ships only as native binaries (SQLite, libcsv, SDL2) have no part here: the stores keep
# to the browser's storage, the sheets are read by a header-only parser, and the window, input,
# pictures, texts and sound are the browser's own.

# Header-only Debian libraries, reached through links so that no native system header leaks in.
set(SPINDLE_WEB_INCLUDE ${CMAKE_BINARY_DIR}/system-include)
file(MAKE_DIRECTORY ${SPINDLE_WEB_INCLUDE})
foreach(dir nlohmann glm tweeny libfccp)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/setup installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${SPINDLE_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${SPINDLE_WEB_INCLUDE})

# libc++ 14 keeps the coroutine types in std::experimental (engine/coroutine/std_coroutine.h).
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_compile_definitions(GLM_FORCE_SILENT_WARNINGS)
add_link_options(-fexceptions)

# Built for size, whole-program: the first download is most of a phone's wait (the wasm is 335 kB
# gzip-compressed against -O3's 446), and the frames come as often; the game's own script time
# per frame grows by about 1 ms (tests/web/frame_times.py compares builds).
set(SPINDLE_WEB_OPT "-Oz -flto" CACHE STRING
  "The browser build's optimisation flags, for compiling and linking (-O3, -Os, -Oz, -flto)")
set(CMAKE_CXX_FLAGS_RELEASE "${SPINDLE_WEB_OPT} -DNDEBUG")

# The data tree packed into spindle.data (app/CMakeLists.txt); its later-files.json names the
# files fetched after the first frame.
set(SPINDLE_WEB_FIRST_PACKAGE ${CMAKE_BINARY_DIR}/first-package)
