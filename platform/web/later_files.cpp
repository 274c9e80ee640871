/*
 * Keeps a record on the page's Module of the listed files still to come, then downloads them into
 * Emscripten's file system and tells the listeners. Expect has to run first, since Fetch returns
 * at once without that record. A listener is called after the bytes are written and the path has
 * left the pending set, so it can read the file straight away.
 */
#include "platform/web/later_files.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, spindle_later_expect, (const char* list), {
    const later = Module.spindleLater = { pending: new Set(), files: {}, listeners: [], arrived: [] };
    let listed;
    try {
        listed = JSON.parse(FS.readFile(UTF8ToString(list), { encoding: "utf8" })).files;
    } catch (e) {
        return;  // no list: every file is in the package
    }
    for (const url in listed) {
        // Files are keyed by relative url, pending by absolute path: "a/b.ogg" is fetched as it
        // stands but waits as "/a/b.ogg".
        later.files[url] = listed[url];
        later.pending.add("/" + url);
    }
});

// The fetching flag is never cleared, so a second call does nothing and a failed file is not tried
// again.
EM_JS(void, spindle_later_fetch, (), {
    const later = Module.spindleLater;
    if (!later || later.fetching)
        return;
    later.fetching = true;
    const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
    // Without crypto.subtle (a page not served securely) only the length is checked.
    const sum = (buffer) => crypto.subtle ? crypto.subtle.digest("SHA-256", buffer).then(hex)
                                          : Promise.resolve(null);
    for (const url in later.files) {
        const want = later.files[url];
        const path = "/" + url;
        // The downloads run side by side, each with its own catch, so one failure does not stop
        // the others.
        fetch(url).then((response) => {
            if (!response.ok)
                throw new Error("HTTP " + response.status);
            return response.arrayBuffer();
        }).then((buffer) => sum(buffer).then((got) => {
            if (buffer.byteLength !== want.bytes || (got !== null && got !== want.sha256))
                throw new Error("not the one of this build");
            FS.writeFile(path, new Uint8Array(buffer));
            later.pending.delete(path);
            later.arrived.push(path);
            for (const listener of later.listeners)
                listener(path);
        })).catch((error) => {
            console.warn("later file " + url + " not fetched (" + error.message + "): the game goes on without it");
        });
    }
});
// clang-format on

namespace web_later_files {

void Expect(const char* list) {
    spindle_later_expect(list);
}

void Fetch() {
    spindle_later_fetch();
}

}  // namespace web_later_files
