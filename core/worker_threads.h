// Whether this build may run work on a thread beside the frame loop. The browser build has no
// threads: Emscripten gives them only to a cross-origin isolated page built with pthreads, and
// ours is neither, so there the work is spread over the frames instead.
#pragma once

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kWorkerThreads = false;
#else
inline constexpr bool kWorkerThreads = true;
#endif
