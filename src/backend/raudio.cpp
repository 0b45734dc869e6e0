// SPDX-License-Identifier: MIT
/*
 * raudio.cpp - audio device, waves and sounds (raylib's audio module).
 *
 * NOTES:
 *   One playback device, stereo float32 at 44100 Hz. The platform runs the mixer on the device's
 *   own thread; the main thread changes what the mixer reads only with the device locked.
 *   A sound holds its samples already converted to the device format, so mixing is stepping
 *   through them at the sound's pitch, scaling and adding. Every loaded sound's buffer is linked
 *   into one list that the mixer walks.
 *   Without a device every call still works: sounds load and keep their state, nothing is heard.
 *   WAV files are read by our own RIFF parser, which checks every chunk against the data's end.
 *   Like raylib we hand WAV samples out as 16-bit, whatever the file's sample format.
 *
 * DEPENDENCIES: the platform (audio device), the utils module (trace log, file loading, memory).
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "backend_testing.h"
#include "platforms/platform.h"
#include "raylib.h"
#include "rutils_internal.h"

//----------------------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------------------
#define AUDIO_DEVICE_SAMPLE_RATE 44100 // frames per second of the device and of every sound
#define AUDIO_DEVICE_CHANNELS 2        // the device and every sound are stereo
#define AUDIO_DEVICE_BUFFER_FRAMES 512 // frames the device asks for per call, about 12 ms
#define WAVE_FORMAT_PCM 1              // integer samples
#define WAVE_FORMAT_IEEE_FLOAT 3       // float samples
#define WAVE_FORMAT_EXTENSIBLE 0xFFFE  // real format in the first two bytes of the sub-format
#define MAX_SOUND_FRAMES (600 * AUDIO_DEVICE_SAMPLE_RATE) // 10 minutes, 212 MB of device samples

//----------------------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------------------

// A loaded sound as the mixer sees it (raylib's opaque buffer behind Sound.stream).
struct rAudioBuffer {
    float* samples;          // frameCount stereo frames at the device rate, interleaved
    unsigned int frameCount; // frames in samples
    double cursor;           // source frame the next mixed frame starts at
    float volume;            // 1.0 is the sound as loaded
    float pitch;             // source frames stepped per mixed frame
    bool playing;            // being mixed
    rAudioBuffer* next;      // next loaded buffer
};

// What a WAV file's "fmt " and "data" chunks say.
struct WavFormat {
    unsigned int format;        // WAVE_FORMAT_PCM or WAVE_FORMAT_IEEE_FLOAT
    unsigned int channels;      // interleaved channels per frame
    unsigned int sampleRate;    // frames per second
    unsigned int bitsPerSample; // 8, 16, 24 or 32
    const unsigned char* data;  // first byte of the samples, inside the file
    unsigned int dataSize;      // bytes of samples
};

// Everything the audio module keeps.
struct AudioData {
    bool ready;            // InitAudioDevice succeeded and CloseAudioDevice has not run
    float masterVolume;    // gain applied to every sound
    rAudioBuffer* buffers; // every loaded sound, the mixer's list
};

//----------------------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------------------
static AudioData AUDIO = {false, 1.0f, nullptr};

//----------------------------------------------------------------------------------------------
// Definitions: mixer
//----------------------------------------------------------------------------------------------

// Keeps the audio thread out while shared state changes; nothing to do without a device.
static void lock_mixer(void) {
    platform_audio_lock();
}

// Lets the audio thread run again.
static void unlock_mixer(void) {
    platform_audio_unlock();
}

// Adds a buffer's next frames, at its pitch, into out; it stops at its end, rewound.
static void mix_buffer(rAudioBuffer* buffer, float* out, int frames, float gain) {
    const float* samples = buffer->samples;
    for (int f = 0; f < frames && buffer->playing; f++) {
        unsigned int at = static_cast<unsigned int>(buffer->cursor);
        unsigned int after = (at + 1 < buffer->frameCount) ? at + 1 : at;
        float t = static_cast<float>(buffer->cursor - at);
        for (int c = 0; c < AUDIO_DEVICE_CHANNELS; c++) {
            float a = samples[at * AUDIO_DEVICE_CHANNELS + c];
            float b = samples[after * AUDIO_DEVICE_CHANNELS + c];
            out[f * AUDIO_DEVICE_CHANNELS + c] += (a + (b - a) * t) * gain;
        }
        buffer->cursor += buffer->pitch;
        if (buffer->cursor >= buffer->frameCount) {
            buffer->playing = false;
            buffer->cursor = 0.0;
        }
    }
}

// Fills out with every playing sound added together, clamped to the float range.
static void mix_all(float* out, int frames) {
    int count = frames * AUDIO_DEVICE_CHANNELS;
    for (int i = 0; i < count; i++)
        out[i] = 0.0f;
    for (rAudioBuffer* buffer = AUDIO.buffers; buffer != nullptr; buffer = buffer->next) {
        if (buffer->playing) mix_buffer(buffer, out, frames, buffer->volume * AUDIO.masterVolume);
    }
    for (int i = 0; i < count; i++)
        out[i] = fminf(fmaxf(out[i], -1.0f), 1.0f);
}

// Runs the mixer for a test or a host, exactly as the device would.
void BackendMixAudio(float* out, int frameCount) {
    if (out == nullptr || frameCount <= 0) return;
    lock_mixer();
    mix_all(out, frameCount);
    unlock_mixer();
}

//----------------------------------------------------------------------------------------------
// Definitions: device (raylib API)
//----------------------------------------------------------------------------------------------

// Opens the playback device; without one the game runs on in silence.
void InitAudioDevice(void) {
    if (AUDIO.ready) {
        TraceLog(LOG_WARNING, "AUDIO: Device already initialized");
        return;
    }
    if (!platform_audio_open(AUDIO_DEVICE_SAMPLE_RATE, AUDIO_DEVICE_CHANNELS,
                             AUDIO_DEVICE_BUFFER_FRAMES, mix_all)) {
        return;
    }
    AUDIO.ready = true;
    TraceLog(LOG_INFO, "AUDIO: Device initialized successfully");
    TraceLog(LOG_INFO, "    > Backend:       SDL2 (%s)", platform_audio_driver());
    TraceLog(LOG_INFO, "    > Format:        32-bit float, %i channels, %i Hz",
             AUDIO_DEVICE_CHANNELS, AUDIO_DEVICE_SAMPLE_RATE);
}

// Closes the device; loaded sounds stay loaded and silent.
void CloseAudioDevice(void) {
    if (!AUDIO.ready) {
        TraceLog(LOG_WARNING, "AUDIO: Device could not be closed, not currently initialized");
        return;
    }
    platform_audio_close();
    AUDIO.ready = false;
    TraceLog(LOG_INFO, "AUDIO: Device closed successfully");
}

// True while a device is open.
bool IsAudioDeviceReady(void) {
    return AUDIO.ready;
}

// Sets the gain applied to everything that plays.
void SetMasterVolume(float volume) {
    lock_mixer();
    AUDIO.masterVolume = volume;
    unlock_mixer();
}

// The gain SetMasterVolume() last set, 1.0 until then.
float GetMasterVolume(void) {
    lock_mixer();
    float volume = AUDIO.masterVolume;
    unlock_mixer();
    return volume;
}

//----------------------------------------------------------------------------------------------
// Definitions: WAV parsing
//----------------------------------------------------------------------------------------------

// Reads a "fmt " chunk of size bytes; false when it is too short.
static bool parse_wav_format(const unsigned char* chunk, unsigned int size, WavFormat* wav) {
    if (size < 16) return false;
    wav->format = read_u16le(chunk);
    wav->channels = read_u16le(chunk + 2);
    wav->sampleRate = read_u32le(chunk + 4);
    wav->bitsPerSample = read_u16le(chunk + 14);
    if (wav->format == WAVE_FORMAT_EXTENSIBLE) {
        if (size < 26) return false;
        wav->format = read_u16le(chunk + 24);
    }
    return true;
}

// Walks the RIFF chunks for "fmt " and "data"; the reason is set when the file is not usable.
static bool parse_wav(const unsigned char* file, int fileSize, WavFormat* wav,
                      const char** reason) {
    *wav = {};
    *reason = "not a RIFF/WAVE file";
    if (fileSize < 12 || memcmp(file, "RIFF", 4) != 0 || memcmp(file + 8, "WAVE", 4) != 0)
        return false;
    unsigned int size = static_cast<unsigned int>(fileSize);
    bool haveFormat = false;
    for (unsigned int at = 12; at + 8 <= size;) {
        unsigned int chunkSize = read_u32le(file + at + 4);
        const unsigned char* chunk = file + at + 8;
        *reason = "chunk runs past the end of the file";
        if (chunkSize > size - at - 8) return false;
        if (memcmp(file + at, "fmt ", 4) == 0) {
            *reason = "format chunk too short";
            if (!parse_wav_format(chunk, chunkSize, wav)) return false;
            haveFormat = true;
        } else if (memcmp(file + at, "data", 4) == 0) {
            wav->data = chunk;
            wav->dataSize = chunkSize;
        }
        at += 8 + chunkSize + (chunkSize & 1); // chunks are padded to an even size
    }
    *reason = "format or data chunk missing";
    return haveFormat && wav->data != nullptr;
}

// True for the sample formats we decode.
static bool wav_format_supported(const WavFormat* wav) {
    bool integer =
        wav->format == WAVE_FORMAT_PCM && (wav->bitsPerSample == 8 || wav->bitsPerSample == 16 ||
                                           wav->bitsPerSample == 24 || wav->bitsPerSample == 32);
    bool real = wav->format == WAVE_FORMAT_IEEE_FLOAT && wav->bitsPerSample == 32;
    return (integer || real) && wav->channels > 0 && wav->sampleRate > 0;
}

// One sample of the file as a 16-bit value.
static short wav_sample_to_s16(const unsigned char* p, const WavFormat* wav) {
    switch (wav->bitsPerSample) {
    case 8:
        return static_cast<short>((static_cast<int>(p[0]) - 128) * 256);
    case 16:
        return static_cast<short>(read_u16le(p));
    case 24:
        return static_cast<short>(read_u16le(p + 1));
    default:
        break;
    }
    if (wav->format == WAVE_FORMAT_PCM) return static_cast<short>(read_u16le(p + 2));
    float value = 0.0f;
    memcpy(&value, p, sizeof(value));
    if (!(value == value)) value = 0.0f; // NaN
    return static_cast<short>(lrintf(fminf(fmaxf(value, -1.0f), 1.0f) * 32767.0f));
}

// The samples of a parsed file as a 16-bit wave; an empty wave when there are none.
static Wave decode_wav(const WavFormat* wav) {
    Wave wave = {};
    unsigned int bytesPerSample = wav->bitsPerSample / 8;
    unsigned int frameCount = wav->dataSize / (bytesPerSample * wav->channels);
    unsigned int sampleCount = frameCount * wav->channels;
    if (frameCount == 0) return wave;
    short* samples =
        static_cast<short*>(MemAlloc(sampleCount * static_cast<unsigned int>(sizeof(short))));
    if (samples == nullptr) return wave;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // 16-bit samples are stored as this machine keeps them: one copy, not one read a sample.
    if (wav->bitsPerSample == 16) {
        memcpy(samples, wav->data, static_cast<size_t>(sampleCount) * sizeof(short));
        sampleCount = 0;
    }
#endif
    for (unsigned int i = 0; i < sampleCount; i++)
        samples[i] = wav_sample_to_s16(wav->data + i * bytesPerSample, wav);
    wave.frameCount = frameCount;
    wave.sampleRate = wav->sampleRate;
    wave.sampleSize = 16;
    wave.channels = wav->channels;
    wave.data = samples;
    return wave;
}

//----------------------------------------------------------------------------------------------
// Definitions: waves (raylib API)
//----------------------------------------------------------------------------------------------

// Loads a wave file; an empty wave when it cannot be read.
Wave LoadWave(const char* fileName) {
    int dataSize = 0;
    unsigned char* data = LoadFileData(fileName, &dataSize);
    if (data == nullptr) return Wave{};
    const char* dot = strrchr(fileName, '.');
    Wave wave = LoadWaveFromMemory(dot != nullptr ? dot : "", data, dataSize);
    UnloadFileData(data);
    return wave;
}

// Decodes a WAV file held in memory (fileType ".wav"); an empty wave when it is not usable.
Wave LoadWaveFromMemory(const char* fileType, const unsigned char* fileData, int dataSize) {
    if (fileType == nullptr || strcasecmp(fileType, ".wav") != 0) {
        TraceLog(LOG_WARNING, "WAVE: Data format not supported");
        return Wave{};
    }
    WavFormat wav = {};
    const char* reason = "no data";
    if (fileData == nullptr || !parse_wav(fileData, dataSize, &wav, &reason)) {
        TraceLog(LOG_WARNING, "WAVE: Failed to load WAV data: %s", reason);
        return Wave{};
    }
    if (!wav_format_supported(&wav)) {
        TraceLog(LOG_WARNING, "WAVE: Sample format not supported (format %u, %u bit)", wav.format,
                 wav.bitsPerSample);
        return Wave{};
    }
    Wave wave = decode_wav(&wav);
    if (wave.data == nullptr) {
        TraceLog(LOG_WARNING, "WAVE: Failed to load WAV data: no samples");
        return wave;
    }
    TraceLog(LOG_INFO, "WAVE: Data loaded successfully (%u Hz, %u bit, %u channels)",
             wave.sampleRate, wave.sampleSize, wave.channels);
    return wave;
}

// True when the wave holds samples in a described format.
bool IsWaveValid(Wave wave) {
    return wave.data != nullptr && wave.frameCount > 0 && wave.sampleRate > 0 &&
           wave.sampleSize > 0 && wave.channels > 0;
}

// Frees a wave's samples.
void UnloadWave(Wave wave) {
    MemFree(wave.data);
}

//----------------------------------------------------------------------------------------------
// Definitions: sounds (raylib API)
//----------------------------------------------------------------------------------------------

// One channel of a wave frame as a float in -1..1 (32-bit waves hold floats, as in raylib).
static float wave_sample(const Wave* wave, unsigned int frame, unsigned int channel) {
    unsigned int i = frame * wave->channels + channel;
    if (wave->sampleSize == 8)
        return (static_cast<float>(static_cast<const unsigned char*>(wave->data)[i]) - 128) / 128;
    if (wave->sampleSize == 16)
        return static_cast<float>(static_cast<const short*>(wave->data)[i]) / 32768.0f;
    return static_cast<const float*>(wave->data)[i];
}

// Frames already at the device rate, converted sample by sample with no interpolation (which
// there would give each sample back unchanged). 16-bit samples, the usual case, get a loop of
// their own.
static void convert_frames_at_device_rate(const Wave* wave, float* out, unsigned int frames) {
    unsigned int channels = wave->channels;
    unsigned int second = channels > 1 ? 1 : 0; // mono plays on both sides
    if (wave->sampleSize == 16 && channels == 2) {
        // Stereo already: every sample in its place, a loop the compiler vectorises.
        const short* in = static_cast<const short*>(wave->data);
        for (unsigned int i = 0; i < 2 * frames; i++)
            out[i] = static_cast<float>(in[i]) / 32768.0f;
        return;
    }
    if (wave->sampleSize == 16) {
        const short* in = static_cast<const short*>(wave->data);
        for (unsigned int f = 0; f < frames; f++) {
            out[2 * f] = static_cast<float>(in[f * channels]) / 32768.0f;
            out[2 * f + 1] = static_cast<float>(in[f * channels + second]) / 32768.0f;
        }
        return;
    }
    for (unsigned int f = 0; f < frames; f++) {
        out[2 * f] = wave_sample(wave, f, 0);
        out[2 * f + 1] = wave_sample(wave, f, second);
    }
}

// The wave's samples as device frames: stereo, 44100 Hz, float; mono plays on both sides and
// channels past the second are dropped. NOTE: a low sample rate stretches a short file into a
// long sound (1 Hz: 44100 device frames per file frame), so the length is capped before the
// byte count could overflow.
static float* convert_wave(const Wave* wave, unsigned int* frameCount) {
    double step = static_cast<double>(wave->sampleRate) / AUDIO_DEVICE_SAMPLE_RATE;
    *frameCount = 0;
    if (static_cast<double>(wave->frameCount) / step > MAX_SOUND_FRAMES) return nullptr;
    unsigned int frames = static_cast<unsigned int>(static_cast<double>(wave->frameCount) / step);
    float* out = static_cast<float*>(
        alloc_unzeroed(static_cast<size_t>(frames) * AUDIO_DEVICE_CHANNELS * sizeof(float)));
    *frameCount = (out != nullptr) ? frames : 0;
    static_assert(AUDIO_DEVICE_CHANNELS == 2, "the device takes stereo frames");
    if (out != nullptr && wave->sampleRate == AUDIO_DEVICE_SAMPLE_RATE) {
        convert_frames_at_device_rate(wave, out, frames);
        return out;
    }
    for (unsigned int f = 0; f < *frameCount; f++) {
        double position = f * step;
        unsigned int at = static_cast<unsigned int>(position);
        unsigned int after = (at + 1 < wave->frameCount) ? at + 1 : at;
        float t = static_cast<float>(position - at);
        for (unsigned int c = 0; c < AUDIO_DEVICE_CHANNELS; c++) {
            unsigned int source = (c < wave->channels) ? c : wave->channels - 1;
            float a = wave_sample(wave, at, source), b = wave_sample(wave, after, source);
            out[f * AUDIO_DEVICE_CHANNELS + c] = a + (b - a) * t;
        }
    }
    return out;
}

// A sound with its own copy of the wave's samples, in the device format; valid without device.
Sound LoadSoundFromWave(Wave wave) {
    Sound sound = {};
    bool sizeKnown = wave.sampleSize == 8 || wave.sampleSize == 16 || wave.sampleSize == 32;
    if (!IsWaveValid(wave) || !sizeKnown) {
        TraceLog(LOG_WARNING, "SOUND: Failed to load sound: wave not valid");
        return sound;
    }
    unsigned int frameCount = 0;
    float* samples = convert_wave(&wave, &frameCount);
    rAudioBuffer* buffer = (rAudioBuffer*)MemAlloc(sizeof(rAudioBuffer));
    if (samples == nullptr || buffer == nullptr || frameCount == 0) {
        TraceLog(LOG_WARNING, "SOUND: Failed to create audio buffer");
        MemFree(samples);
        MemFree(buffer);
        return sound;
    }
    *buffer = {samples, frameCount, 0.0, 1.0f, 1.0f, false, nullptr};
    lock_mixer();
    buffer->next = AUDIO.buffers;
    AUDIO.buffers = buffer;
    unlock_mixer();
    sound.stream = {buffer, nullptr, AUDIO_DEVICE_SAMPLE_RATE, 32, AUDIO_DEVICE_CHANNELS};
    sound.frameCount = frameCount;
    return sound;
}

// True for a loaded sound.
bool IsSoundValid(Sound sound) {
    return sound.frameCount > 0 && sound.stream.buffer != nullptr && sound.stream.sampleRate > 0 &&
           sound.stream.sampleSize > 0 && sound.stream.channels > 0;
}

// Takes the sound out of the mixer and frees its samples.
void UnloadSound(Sound sound) {
    rAudioBuffer* buffer = sound.stream.buffer;
    if (buffer == nullptr) return;
    lock_mixer();
    rAudioBuffer** link = &AUDIO.buffers;
    while (*link != nullptr && *link != buffer)
        link = &(*link)->next;
    if (*link == buffer) *link = buffer->next;
    unlock_mixer();
    MemFree(buffer->samples);
    MemFree(buffer);
}

// Starts the sound from its beginning, also when it is already playing.
void PlaySound(Sound sound) {
    if (sound.stream.buffer == nullptr) return;
    lock_mixer();
    sound.stream.buffer->playing = true;
    sound.stream.buffer->cursor = 0.0;
    unlock_mixer();
}

// Stops the sound and rewinds it.
void StopSound(Sound sound) {
    if (sound.stream.buffer == nullptr) return;
    lock_mixer();
    sound.stream.buffer->playing = false;
    sound.stream.buffer->cursor = 0.0;
    unlock_mixer();
}

// True while the sound is being mixed.
bool IsSoundPlaying(Sound sound) {
    if (sound.stream.buffer == nullptr) return false;
    lock_mixer();
    bool playing = sound.stream.buffer->playing;
    unlock_mixer();
    return playing;
}

// Sets the sound's own gain (1.0 as loaded).
void SetSoundVolume(Sound sound, float volume) {
    if (sound.stream.buffer == nullptr) return;
    lock_mixer();
    sound.stream.buffer->volume = volume;
    unlock_mixer();
}

// Plays the sound pitch times as fast, so higher and shorter; ignored unless positive.
void SetSoundPitch(Sound sound, float pitch) {
    if (sound.stream.buffer == nullptr || !(pitch > 0.0f)) return;
    lock_mixer();
    sound.stream.buffer->pitch = pitch;
    unlock_mixer();
}
