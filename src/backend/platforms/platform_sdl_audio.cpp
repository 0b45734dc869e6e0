// SPDX-License-Identifier: MIT
/*
 * platform_sdl_audio.cpp - the playback device, on SDL2's audio.
 *
 * NOTES:
 *   SDL runs the device's callback on its own audio thread and holds the device lock meanwhile;
 *   the mixer the audio module gives is called from there. SDL converts our float32 format if the
 *   hardware's differs.
 *
 * DEPENDENCIES: SDL2 (audio).
 */
#include <SDL2/SDL.h>

#include "platforms/platform.h"

//----------------------------------------------------------------------------------------------
// Types and globals
//----------------------------------------------------------------------------------------------

// Everything the SDL platform keeps for the playback device.
struct PlatformAudioData {
    SDL_AudioDeviceID device; // open playback device, 0 when there is none
    int channels;             // interleaved channels per frame
    AudioMixFunction mix;     // fills the device's buffer
    bool started;             // SDL's audio subsystem is up (it may be without a device)
};

static PlatformAudioData PLATFORM_AUDIO = {};

//----------------------------------------------------------------------------------------------
// Definitions
//----------------------------------------------------------------------------------------------

// SDL's audio thread asks for more; SDL holds the device lock meanwhile.
static void audio_callback(void* userdata, Uint8* stream, int length) {
    (void)userdata;
    PLATFORM_AUDIO.mix(reinterpret_cast<float*>(stream),
                       length / static_cast<int>(sizeof(float) * PLATFORM_AUDIO.channels));
}

// Opens SDL's default playback device in our format; 0 when there is none.
static SDL_AudioDeviceID open_playback_device(int sample_rate, int channels, int buffer_frames) {
    SDL_AudioSpec want = {};
    want.freq = sample_rate;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = static_cast<Uint16>(buffer_frames);
    want.callback = audio_callback;
    SDL_AudioSpec have = {};
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

// Opens and starts the device; false with a warning when there is none.
// NOTE: A driver that starts but has no device to open stays up until the device is closed or the
// process ends. Stopping it at once can cost a tenth of a second: SDL's ALSA driver, the one it
// falls back on where no sound server runs, waits for its device watcher to wake from a sleep.
bool platform_audio_open(int sample_rate, int channels, int buffer_frames, AudioMixFunction mix) {
    if (!PLATFORM_AUDIO.started) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            TraceLog(LOG_WARNING, "AUDIO: Failed to initialize audio: %s", SDL_GetError());
            return false;
        }
        PLATFORM_AUDIO.started = true;
    }
    PLATFORM_AUDIO.channels = channels;
    PLATFORM_AUDIO.mix = mix;
    PLATFORM_AUDIO.device = open_playback_device(sample_rate, channels, buffer_frames);
    if (PLATFORM_AUDIO.device == 0) {
        TraceLog(LOG_WARNING, "AUDIO: Failed to open playback device: %s", SDL_GetError());
        return false;
    }
    SDL_PauseAudioDevice(PLATFORM_AUDIO.device, 0);
    return true;
}

// Stops and closes the device.
void platform_audio_close(void) {
    SDL_CloseAudioDevice(PLATFORM_AUDIO.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    PLATFORM_AUDIO.device = 0;
    PLATFORM_AUDIO.started = false;
}

const char* platform_audio_driver(void) {
    return SDL_GetCurrentAudioDriver();
}

void platform_audio_lock(void) {
    if (PLATFORM_AUDIO.device != 0) SDL_LockAudioDevice(PLATFORM_AUDIO.device);
}

void platform_audio_unlock(void) {
    if (PLATFORM_AUDIO.device != 0) SDL_UnlockAudioDevice(PLATFORM_AUDIO.device);
}
