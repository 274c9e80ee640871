#include "platform/web/web_audio_backend.h"

#include <emscripten.h>

#include "engine/audio/audio_clip.h"

// clang-format off
EM_JS(void, spindle_audio_unlock, (), {
    const audio = Module.spindleAudio = Module.spindleAudio || { files: [], buffers: {}, sources: {} };
    if (!audio.context) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context)
            return;
        audio.context = new Context();
        audio.master = audio.context.createGain();
        audio.master.connect(audio.context.destination);
        for (const file of audio.files)
            _spindleDecode(audio, file);
    }
    if (audio.context.state === "suspended")
        audio.context.resume();
});

EM_JS(void, spindle_audio_load, (const char* path), {
    const audio = Module.spindleAudio = Module.spindleAudio || { files: [], buffers: {}, sources: {} };
    const file = UTF8ToString(path);
    if (audio.files.indexOf(file) >= 0)
        return;
    audio.files.push(file);
    globalThis._spindleDecode = globalThis._spindleDecode || ((audio, file) => {
        const bytes = FS.readFile(file);
        audio.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
            .then((buffer) => { audio.buffers[file] = buffer; })
            .catch(() => { console.warn("audio: " + file + " cannot be decoded by this browser"); });
    });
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
    const source = audio.sources[id] = audio.sources[id] || { own: null, shots: new Set(), gain: null };
    if (!source.gain) {
        source.gain = audio.context.createGain();
        source.gain.connect(audio.master);
    }
    const node = audio.context.createBufferSource();
    node.buffer = buffer;
    node.loop = !!loop;
    const gain = audio.context.createGain();
    gain.gain.value = volume;
    node.connect(gain);
    gain.connect(source.gain);
    if (own) {
        if (source.own)
            try { source.own.stop(); } catch (e) {}
        source.own = node;
        source.ownGain = gain;
    } else {
        source.shots.add(node);
        node.onended = () => source.shots.delete(node);
    }
    node.start(audio.context.currentTime + delay);
});

// what: 0 stop, 1 pause, 2 unpause, 3 release.
EM_JS(void, spindle_audio_control, (double id, int what), {
    const audio = Module.spindleAudio;
    const source = audio && audio.sources[id];
    if (!source)
        return;
    if (what === 1) {
        source.gain.gain.value = 0;  // paused: silent, the clip runs on
        return;
    }
    if (what === 2) {
        source.gain.gain.value = 1;
        return;
    }
    for (const node of [source.own, ...source.shots])
        if (node)
            try { node.stop(); } catch (e) {}
    source.own = null;
    source.shots.clear();
    if (what === 3) {
        source.gain.disconnect();
        delete audio.sources[id];
    }
});

EM_JS(void, spindle_audio_volume, (double id, double volume), {
    const source = Module.spindleAudio && Module.spindleAudio.sources[id];
    if (source && source.ownGain)
        source.ownGain.gain.value = volume;
});
// clang-format on

namespace engine {

WebAudioBackend::~WebAudioBackend() {
    for (AudioSourceId id : known_)
        spindle_audio_control(static_cast<double>(id), 3);
}

void WebAudioBackend::Unlock() {
    spindle_audio_unlock();
}

bool WebAudioBackend::Load(const AudioClip& clip, std::string&) {
    spindle_audio_load(clip.file().c_str());
    return true;
}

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
    own_[source] = Own{delaySeconds + clip.length(), loop, false};
    spindle_audio_play(static_cast<double>(source), clip.file().c_str(),
                       static_cast<double>(volume), loop ? 1 : 0, delaySeconds, 1);
}

void WebAudioBackend::Stop(AudioSourceId source) {
    own_.erase(source);
    spindle_audio_control(static_cast<double>(source), 0);
}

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

void WebAudioBackend::Update(float seconds) {
    for (auto it = own_.begin(); it != own_.end();) {
        Own& own = it->second;
        if (!own.paused && !own.loop)
            own.remaining -= seconds;
        it = !own.loop && own.remaining <= 0.0 ? own_.erase(it) : std::next(it);
    }
}

}  // namespace engine
