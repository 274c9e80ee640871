// spindle-sounds: writes the game's sound effects as 44.1 kHz 16-bit mono WAV files.
// Regenerate the committed files with: build/bin/spindle-sounds data/Resources/Audio
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/sounds/synth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: spindle-sounds OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const auto& sound : sounds::GameSounds()) {
        const auto file = folder / sound.name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(sound.bytes.data(), static_cast<std::streamsize>(sound.bytes.size()));
        if (!out) {
            std::cerr << "spindle-sounds: could not write " << file.string() << '\n';
            return 1;
        }
        std::cout << file.string() << " (" << sound.bytes.size() << " bytes)\n";
    }
    return 0;
}
