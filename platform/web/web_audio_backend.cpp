/*
 * Plays clips through one AudioContext on the JavaScript side while the C++ side keeps its own
 * clock of each source's clip. The two halves meet in the source id and the clip's path; the
 * loaded paths, decoded buffers and live sources sit on Module.spindleAudio. Paths loaded before
 * the context exists wait in its list and are decoded when Unlock creates it. IsPlaying is
 * answered from the C++ clock, never from the browser, so it is only as right as the seconds
 * handed to Update.
 */
#include "platform/web/web_audio_backend.h"

#include <emscripten.h>

#include "engine/audio/audio_clip.h"

// clang-format off
EM_JS(void, spindle_audio_unlock, (), {
    const audio = Module.spindleAudio = Module.spindleAudio || { files: [], buffers: {}, sources: {} };
    if (!audio.context) {
        // Older Safari has the context only under the webkit name. With neither, the context stays
        // unset and later plays return early.
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context)
            return;
        audio.context = new Context();
        // Every sound meets in one gain, then a limiter, so sounds played together are turned
        // down rather than clipped; a test renders the same chain offline.
        Module.spindleAudioOutput = Module.spindleAudioOutput || ((context) => {
            const master = context.createGain();
            const limiter = context.createDynamicsCompressor();
            limiter.threshold.value = -4;
            limiter.knee.value = 0;
            limiter.ratio.value = 20;
            limiter.attack.value = 0.001;
            limiter.release.value = 0.1;
            master.connect(limiter);
            limiter.connect(context.destination);
            return master;
        });
        audio.master = Module.spindleAudioOutput(audio.context);
        // Decoding needs a context, so clips loaded earlier are decoded here. The first load
        // defines _spindleDecode, so it exists whenever this list has an entry.
        for (const file of audio.files)
            _spindleDecode(audio, file);
    }
    if (audio.context.state === "suspended" && !audio.heldForPage)
        audio.context.resume();
});

EM_JS(void, spindle_audio_hold, (int hold), {
    const audio = Module.spindleAudio;
    if (!audio || !audio.context)
        return;
    if (hold && audio.context.state === "running") {
        // Set only when a running context is suspended here, so showing the page does not start
        // sound that was never unlocked. While it is set, a touch does not resume the context
        // either.
        audio.heldForPage = true;
        audio.context.suspend();
    } else if (!hold && audio.heldForPage) {
        audio.heldForPage = false;
        audio.context.resume();
    }
});

// A path is taken once; repeated loads return early. The decoder gets a slice, which is a copy,
// because decodeAudioData detaches the buffer it is given.
EM_JS(void, spindle_audio_load, (const char* path), {
    const audio = Module.spindleAudio = Module.spindleAudio || { files: [], buffers: {}, sources: {} };
    const file = UTF8ToString(path);
    if (audio.files.indexOf(file) >= 0)
        return;
    audio.files.push(file);
    globalThis._spindleDecode = globalThis._spindleDecode || ((audio, file) => {
        // A sound fetched after the first frame is decoded once it has arrived.
        if (Module.spindleLater && Module.spindleLater.pending.has(file))
            return;
        const bytes = FS.readFile(file);
        audio.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
            .then((buffer) => { audio.buffers[file] = buffer; })
            .catch(() => { console.warn("audio: " + file + " cannot be decoded by this browser"); });
    });
    const later = Module.spindleLater;
    if (later && !audio.awaitsLater) {
        // One listener serves every clip. It skips arrivals that no clip has loaded, since a later
        // load finds them no longer pending, and without a context it leaves the decoding to
        // unlock.
        audio.awaitsLater = true;
        later.listeners.push((arrived) => {
            if (audio.context && audio.files.indexOf(arrived) >= 0)
                _spindleDecode(audio, arrived);
        });
    }
    if (audio.context)
        _spindleDecode(audio, file);
});

// own: 1 replaces the source's own clip, 0 plays it over (a one-shot).
EM_JS(void, spindle_audio_play, (double id, const char* path, double volume, int loop, double delay, int own), {
    const audio = Module.spindleAudio;
    if (!audio || !audio.context || audio.context.state !== "running")
        return;
    const buffer = audio.buffers[UTF8ToString(path)];
    if (!buffer)
        return;
    const source = audio.sources[id] = audio.sources[id] || { own: null, shots: new Set(), gain: null, paused: [] };
    if (!source.gain) {
        // Each sound has its own gain for its volume and feeds this one, so a release can cut the
        // whole source off with a single disconnect.
        source.gain = audio.context.createGain();
        source.gain.connect(audio.master);
    }
    const play = Module.spindleAudioStart = Module.spindleAudioStart || ((audio, source, sound, when, offset) => {
        const node = audio.context.createBufferSource();
        node.buffer = sound.buffer;
        node.loop = sound.loop;
        const gain = audio.context.createGain();
        gain.gain.value = sound.volume;
        node.connect(gain);
        gain.connect(source.gain);
        sound.node = node;
        sound.gainNode = gain;
        sound.startedAt = when - offset;
        node.start(when, offset);
        if (!sound.own) {
            // A one-shot takes itself out when its node ends, so the set does not grow with every
            // shot played.
            source.shots.add(sound);
            node.onended = () => source.shots.delete(sound);
        }
        return sound;
    });
    const sound = { buffer: buffer, loop: !!loop, volume: volume, own: !!own };
    if (own) {
        // The old node is stopped before the entry is overwritten, because afterwards nothing here
        // could reach it and it would play on under the new clip.
        if (source.own)
            try { source.own.node.stop(); } catch (e) {}
        source.own = sound;
    }
    play(audio, source, sound, audio.context.currentTime + delay, 0);
});

// what: 0 stop, 1 pause, 2 unpause, 3 release. A paused sound is stopped and remembers where it
// was, to go on from there.
EM_JS(void, spindle_audio_control, (double id, int what), {
    const audio = Module.spindleAudio;
    const source = audio && audio.sources[id];
    if (!source)
        return;
    const now = audio.context.currentTime;
    const sounds = [source.own, ...source.shots].filter((s) => s);
    if (what === 1) {
        source.paused = [];
        for (const sound of sounds) {
            // The source's own clip stays recorded after it ends. A 3 s clip begun 5 s ago gives
            // 5, which is not below its length, so it is not kept for unpausing.
            const length = sound.buffer.duration;
            // The start time has the offset taken off: a clip resumed at 10 from 2 s in has
            // startedAt 8, so a pause at 11.5 finds it at 3.5. A loop wraps, so 9 s into a 4 s
            // clip becomes 1. A one-shot or unlooped clip still in its delay comes out negative.
            let at = now - sound.startedAt;
            if (sound.loop)
                at = ((at % length) + length) % length;
            try { sound.node.stop(); } catch (e) {}
            if (at < length)
                source.paused.push({ sound: sound, at: at });
        }
        // The held one-shots now live in the paused list; starting them again puts them back in
        // this set.
        source.shots.clear();
        return;
    }
    if (what === 2) {
        const paused = source.paused || [];
        // Emptied before the restart, so a second unpause does not start the same sounds twice.
        // Each gets a new node, as a buffer source can be started only once: one held at 2 starts
        // now from 2 s in, one held at -0.3 starts from 0 after 0.3 s.
        source.paused = [];
        // Emscripten's own JavaScript optimiser mangles destructuring, so none here.
        for (const held of paused) {
            // A sound still waiting out its delay waits the rest of it.
            Module.spindleAudioStart(audio, source, held.sound, now + Math.max(0, -held.at),
                                     Math.max(0, held.at));
        }
        return;
    }
    for (const sound of sounds)
        try { sound.node.stop(); } catch (e) {}
    source.own = null;
    source.shots.clear();
    source.paused = [];
    if (what === 3) {
        // The entry goes too, so a later play with the same id builds a new gain.
        source.gain.disconnect();
        delete audio.sources[id];
    }
});

EM_JS(void, spindle_audio_volume, (double id, double volume), {
    const source = Module.spindleAudio && Module.spindleAudio.sources[id];
    if (source && source.own) {
        // Kept on the sound as well as on its live gain, because unpausing builds a new gain from
        // this value. One-shots keep the volume they began with.
        source.own.volume = volume;
        source.own.gainNode.gain.value = volume;
    }
});
// clang-format on

namespace engine {

// The JavaScript sources outlast this object, so each is released here. known_ is walked rather
// than own_, which lacks sources that only played one-shots.
WebAudioBackend::~WebAudioBackend() {
    for (AudioSourceId id : known_)
        spindle_audio_control(static_cast<double>(id), 3);
}

void WebAudioBackend::Unlock() {
    spindle_audio_unlock();
}

void WebAudioBackend::HoldForHiddenPage(bool hold) {
    spindle_audio_hold(hold ? 1 : 0);
}

// Decoding finishes later, so true means only that the clip was handed over. A clip the browser
// cannot decode shows up as a console warning, and the error string is left alone.
bool WebAudioBackend::Load(const AudioClip& clip, std::string&) {
    spindle_audio_load(clip.file().c_str());
    return true;
}

// Nothing enters own_, so a one-shot does not make IsPlaying true.
void WebAudioBackend::PlayOneShot(AudioSourceId source, const AudioClip& clip, float sourceVolume,
                                  float volumeScale) {
    known_.insert(source);
    spindle_audio_play(static_cast<double>(source), clip.file().c_str(),
                       static_cast<double>(sourceVolume * volumeScale), 0, 0.0, 0);
}

void WebAudioBackend::Play(AudioSourceId source, const AudioClip& clip, float volume, bool loop,
                           std::uint64_t delay) {
    known_.insert(source);
    const double delaySeconds = static_cast<double>(delay) / kAudioDelaySampleRate;
    // The delay arrives in samples: half of kAudioDelaySampleRate before a 3 s clip gives 3.5 s
    // remaining. Any earlier entry is replaced, its paused flag included.
    own_[source] = Own{delaySeconds + clip.length(), loop, false};
    spindle_audio_play(static_cast<double>(source), clip.file().c_str(),
                       static_cast<double>(volume), loop ? 1 : 0, delaySeconds, 1);
}

// The id stays in known_, because the JavaScript entry and its gain remain until Release.
void WebAudioBackend::Stop(AudioSourceId source) {
    own_.erase(source);
    spindle_audio_control(static_cast<double>(source), 0);
}

// Both clocks have to stop together: the flag freezes the countdown in Update, the call below
// stops the sounds.
void WebAudioBackend::Pause(AudioSourceId source) {
    if (auto it = own_.find(source); it != own_.end())
        it->second.paused = true;
    spindle_audio_control(static_cast<double>(source), 1);
}

void WebAudioBackend::UnPause(AudioSourceId source) {
    if (auto it = own_.find(source); it != own_.end())
        it->second.paused = false;
    spindle_audio_control(static_cast<double>(source), 2);
}

void WebAudioBackend::SetVolume(AudioSourceId source, float volume) {
    spindle_audio_volume(static_cast<double>(source), static_cast<double>(volume));
}

bool WebAudioBackend::IsPlaying(AudioSourceId source) const {
    auto it = own_.find(source);
    return it != own_.end() && !it->second.paused;
}

void WebAudioBackend::Release(AudioSourceId source) {
    own_.erase(source);
    known_.erase(source);
    spindle_audio_control(static_cast<double>(source), 3);
}

// With 0.05 s remaining, a step of 0.1 gives -0.05 and the entry goes, which turns IsPlaying
// false. Loops are not counted down and leave only through Stop or Release. The iterator comes
// from erase or std::next, since erasing invalidates the current one.
void WebAudioBackend::Update(float seconds) {
    for (auto it = own_.begin(); it != own_.end();) {
        Own& own = it->second;
        if (!own.paused && !own.loop)
            own.remaining -= seconds;
        it = !own.loop && own.remaining <= 0.0 ? own_.erase(it) : std::next(it);
    }
}

}  // namespace engine
