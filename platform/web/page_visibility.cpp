#include "platform/web/page_visibility.h"

#include <emscripten.h>

#include <utility>

// clang-format off
// `heard` is a void (*)(void*, int), carried as a plain pointer: EM_JS takes no function types.
EM_JS(void, spindle_visibility_listen, (void* self, void* heard), {
    const call = (hidden) => (typeof getWasmTableEntry === "function" ? getWasmTableEntry(heard)
                                                                      : wasmTable.get(heard))(self, hidden ? 1 : 0);
    // A page being left is hidden even where the browser keeps it visible until it goes.
    const listener = (event) => call(event.type === "pagehide" || document.visibilityState === "hidden");
    Module.spindleVisibility = listener;
    document.addEventListener("visibilitychange", listener);
    window.addEventListener("pagehide", listener);
    window.addEventListener("pageshow", listener);
});

EM_JS(void, spindle_visibility_forget, (), {
    const listener = Module.spindleVisibility;
    if (!listener)
        return;
    document.removeEventListener("visibilitychange", listener);
    window.removeEventListener("pagehide", listener);
    window.removeEventListener("pageshow", listener);
    Module.spindleVisibility = null;
});
// clang-format on

namespace engine {

PageVisibility::PageVisibility(std::function<void(bool)> changed) : changed_(std::move(changed)) {
    void (*heard)(void*, int) = &PageVisibility::Heard;
    spindle_visibility_listen(this, reinterpret_cast<void*>(heard));
}

PageVisibility::~PageVisibility() {
    spindle_visibility_forget();
}

void PageVisibility::Heard(void* data, int hidden) {
    auto* self = static_cast<PageVisibility*>(data);
    if ((hidden != 0) == self->hidden_)
        return;
    self->hidden_ = hidden != 0;
    if (self->changed_)
        self->changed_(self->hidden_);
}

}  // namespace engine
