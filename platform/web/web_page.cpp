/*
 * Forwards each notice as a name and a detail string to the page's spindlePage function, and does
 * nothing when the page has not defined one.
 */
#include "platform/web/web_page.h"

#include <emscripten.h>

#include <string>

// clang-format off
EM_JS(void, spindle_page_event, (const char* name, const char* detail), {
    if (Module.spindlePage)
        Module.spindlePage(UTF8ToString(name), UTF8ToString(detail));
});
// clang-format on

namespace web_page {

void Reached(const char* stage) {
    spindle_page_event(stage, "");
}

void FrameDrawn() {
    spindle_page_event("frame", "");
}

void ShowProblem(std::string_view why) {
    // A string_view need not end in a null character, so c_str() of a copy is passed; the copy
    // lives until the call returns.
    spindle_page_event("problem", std::string(why).c_str());
}

void ShowNoWebGl2() {
    spindle_page_event("nowebgl2", "");
}

}  // namespace web_page
