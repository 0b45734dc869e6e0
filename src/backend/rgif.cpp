// SPDX-License-Identifier: MIT
/*
 * rgif.cpp - animated GIF writer for the Ctrl+F12 screen recording, on giflib.
 *
 * NOTES:
 *   Each frame stores only the rectangle that changed since the frame before, drawn over it; a
 *   frame with no change only makes the one before it stay longer. Each frame gets its own
 *   palette. A rectangle with at most 256 colours (pixel art usually) keeps them exactly; only
 *   richer ones go through giflib's median-cut quantizer, which also drops the low 3 bits of
 *   every channel. Frames are written one behind: a frame's delay is only known when the next
 *   frame (or the end) arrives. The file loops forever. Frames of another size than the first
 *   are cropped or padded with black. The file is created like raylib's files, mode 0666 less
 *   the umask, and named only when the recording ends (see open_unnamed).
 *
 * DEPENDENCIES: giflib (libgif-dev), rutils (MemAlloc/MemFree, TraceLog).
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gif_lib.h>

#include "rcore_internal.h"

//----------------------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------------------
#define GIF_PALETTE_SIZE 256
#define COLOR_TABLE_SIZE 1024 // open-addressing table for the exact palette (4 x 256 slots)

//----------------------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------------------

// A rectangle of the frame, in pixels.
struct GifBox {
    int left, top, width, height;
};

// The recording in progress.
struct GifRecording {
    GifFileType* file;                      // open giflib writer, null when idle
    int named_fd;                           // the written file, kept open to name it at the end
    char hidden_name[4096];                 // its temporary name, or "" when it has none
    int width;                              // frame width in pixels
    int height;                             // frame height in pixels
    GifByteType* planes;                    // red, green and blue planes of the new frame
    GifByteType* previous;                  // the same planes of the frame before it
    GifByteType* box_planes;                // red, green and blue planes of the changed box
    GifByteType* indices;                   // palette indices of the pending frame's box
    GifColorType palette[GIF_PALETTE_SIZE]; // palette of the pending frame
    int palette_size;                       // colours used in palette
    GifBox box;                             // what the pending frame covers
    bool has_pending;                       // a quantized frame waits for its delay
    int held_cs;                            // time the pending frame was already shown again
};

//----------------------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------------------
static GifRecording recording = {};

//----------------------------------------------------------------------------------------------
// Definitions
//----------------------------------------------------------------------------------------------

// Writes the extension that makes viewers loop the animation forever.
static void put_loop_extension(GifFileType* file) {
    static const GifByteType APP_ID[] = "NETSCAPE2.0";
    static const GifByteType LOOP_FOREVER[3] = {1, 0, 0};
    EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(file, 11, APP_ID);
    EGifPutExtensionBlock(file, 3, LOOP_FOREVER);
    EGifPutExtensionTrailer(file);
}

// Closes the written file and removes its temporary name, if any.
static void drop_file(void) {
    if (recording.named_fd >= 0) close(recording.named_fd);
    recording.named_fd = -1;
    if (recording.hidden_name[0] != '\0') unlink(recording.hidden_name);
    recording.hidden_name[0] = '\0';
}

// Frees the buffers and forgets the recording.
static void release_recording(void) {
    MemFree(recording.planes);
    MemFree(recording.previous);
    MemFree(recording.box_planes);
    MemFree(recording.indices);
    recording = GifRecording{};
}

// NOTE: raylib keeps a recording in memory and writes it out when it stops; ours is written as
// it goes (a long recording needs no memory for it), into a file without a name in the folder
// (O_TMPFILE) that is linked under its name at the end, so the file likewise appears only then,
// and a recording cut short by a crash leaves nothing behind. Where the file system has no
// unnamed files, a hidden temporary name is used and renamed at the end.
static int open_unnamed(const char* folder) {
    recording.hidden_name[0] = '\0';
    int fd = open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    snprintf(recording.hidden_name, sizeof(recording.hidden_name), "%s/.screenrec-XXXXXX", folder);
    fd = mkostemp(recording.hidden_name, O_CLOEXEC);
    if (fd < 0) {
        recording.hidden_name[0] = '\0';
        return -1;
    }
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask); // as a file made with mode 0666
    return fd;
}

// Gives the finished file its name, replacing a file of that name as raylib's saving does.
static bool name_file(const char* file_name) {
    if (recording.hidden_name[0] != '\0') return rename(recording.hidden_name, file_name) == 0;
    char fd_path[64];
    snprintf(fd_path, sizeof(fd_path), "/proc/self/fd/%d", recording.named_fd);
    unlink(file_name);
    return linkat(AT_FDCWD, fd_path, AT_FDCWD, file_name, AT_SYMLINK_FOLLOW) == 0;
}

// Opens the file and writes the header; false (nothing open) on failure.
bool gif_begin(const char* folder, int width, int height) {
    if (recording.file != nullptr || width <= 0 || height <= 0) return false;
    unsigned int pixels = static_cast<unsigned int>(width) * static_cast<unsigned int>(height);
    recording.planes = static_cast<GifByteType*>(MemAlloc(pixels * 3));
    recording.previous = static_cast<GifByteType*>(MemAlloc(pixels * 3));
    recording.box_planes = static_cast<GifByteType*>(MemAlloc(pixels * 3));
    recording.indices = static_cast<GifByteType*>(MemAlloc(pixels));
    int error = 0;
    recording.named_fd = -1;
    int fd = open_unnamed(folder);
    if (fd >= 0) {
        recording.named_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        recording.file = EGifOpenFileHandle(fd, &error); // closes fd on failure
    }
    if (recording.file == nullptr || recording.named_fd < 0 || recording.planes == nullptr ||
        recording.previous == nullptr || recording.box_planes == nullptr ||
        recording.indices == nullptr) {
        if (recording.file != nullptr) EGifCloseFile(recording.file, &error);
        drop_file();
        release_recording();
        return false;
    }
    recording.width = width;
    recording.height = height;
    EGifSetGifVersion(recording.file, true);
    EGifPutScreenDesc(recording.file, width, height, 8, 0, nullptr);
    put_loop_extension(recording.file);
    return true;
}

// Writes the pending frame, shown for the given hundredths of a second.
static void write_pending(int shown_cs) {
    if (!recording.has_pending) return;
    GraphicsControlBlock control = {DISPOSE_DO_NOT, false, shown_cs, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    EGifPutExtension(recording.file, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    ColorMapObject* map = GifMakeMapObject(GIF_PALETTE_SIZE, recording.palette);
    const GifBox& box = recording.box;
    EGifPutImageDesc(recording.file, box.left, box.top, box.width, box.height, false, map);
    EGifPutLine(recording.file, recording.indices, box.width * box.height);
    GifFreeMapObject(map);
    recording.has_pending = false;
    recording.held_cs = 0;
}

// Splits an RGBA frame into the three colour planes, cropping or padding to the GIF's size.
static void split_planes(const unsigned char* rgba, int width, int height) {
    size_t count = static_cast<size_t>(recording.width) * static_cast<size_t>(recording.height);
    GifByteType* red = recording.planes;
    memset(red, 0, count * 3);
    for (int y = 0; y < recording.height && y < height; y++) {
        for (int x = 0; x < recording.width && x < width; x++) {
            const unsigned char* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
            size_t i = static_cast<size_t>(y) * recording.width + x;
            red[i] = p[0];
            red[count + i] = p[1];
            red[count * 2 + i] = p[2];
        }
    }
}

// Builds the palette from the frame's own colours; false when it has more than 256.
static bool exact_palette(const GifByteType* red, const GifByteType* green, const GifByteType* blue,
                          size_t count) {
    static uint32_t keys[COLOR_TABLE_SIZE];     // colour + 1 (0 marks a free slot)
    static GifByteType slots[COLOR_TABLE_SIZE]; // palette index of each key
    memset(keys, 0, sizeof(keys));
    int used = 0;
    for (size_t i = 0; i < count; i++) {
        uint32_t key =
            (static_cast<uint32_t>(red[i]) << 16 | static_cast<uint32_t>(green[i]) << 8 | blue[i]) +
            1u;
        uint32_t h = (key * 2654435761u) >> 22;
        while (keys[h] != 0 && keys[h] != key)
            h = (h + 1) & (COLOR_TABLE_SIZE - 1);
        if (keys[h] == 0) {
            if (used == GIF_PALETTE_SIZE) return false;
            keys[h] = key;
            slots[h] = static_cast<GifByteType>(used);
            recording.palette[used++] = GifColorType{red[i], green[i], blue[i]};
        }
        recording.indices[i] = slots[h];
    }
    recording.palette_size = used;
    return true;
}

// The smallest box holding every pixel of the new frame that differs from the one before; the
// whole frame when there is none before, and width 0 when nothing changed.
static GifBox changed_box(bool first) {
    if (first) return GifBox{0, 0, recording.width, recording.height};
    size_t count = static_cast<size_t>(recording.width) * static_cast<size_t>(recording.height);
    int left = recording.width, right = -1, top = recording.height, bottom = -1;
    for (int y = 0; y < recording.height; y++) {
        for (int x = 0; x < recording.width; x++) {
            size_t i = static_cast<size_t>(y) * recording.width + x;
            if (recording.planes[i] == recording.previous[i] &&
                recording.planes[count + i] == recording.previous[count + i] &&
                recording.planes[count * 2 + i] == recording.previous[count * 2 + i])
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return GifBox{0, 0, 0, 0};
    return GifBox{left, top, right - left + 1, bottom - top + 1};
}

// Copies the box out of the new frame's planes into box_planes, plane by plane.
static void copy_box(const GifBox& box) {
    size_t count = static_cast<size_t>(recording.width) * static_cast<size_t>(recording.height);
    size_t box_count = static_cast<size_t>(box.width) * static_cast<size_t>(box.height);
    for (int plane = 0; plane < 3; plane++) {
        for (int y = 0; y < box.height; y++) {
            const GifByteType* from = recording.planes + count * plane +
                                      static_cast<size_t>(box.top + y) * recording.width + box.left;
            GifByteType* to =
                recording.box_planes + box_count * plane + static_cast<size_t>(y) * box.width;
            memcpy(to, from, static_cast<size_t>(box.width));
        }
    }
}

// Takes a frame: what changed becomes the pending frame, after the one before it is written; an
// unchanged frame only adds to the time the pending one is shown.
void gif_add_frame(const unsigned char* rgba, int width, int height, int previous_shown_cs) {
    if (recording.file == nullptr) return;
    bool first = !recording.has_pending;
    split_planes(rgba, width, height);
    GifBox box = changed_box(first);
    if (box.width == 0) {
        recording.held_cs += previous_shown_cs;
        return;
    }
    write_pending(recording.held_cs + previous_shown_cs);
    size_t count = static_cast<size_t>(recording.width) * static_cast<size_t>(recording.height);
    memcpy(recording.previous, recording.planes, count * 3);
    copy_box(box);
    recording.box = box;
    size_t box_count = static_cast<size_t>(box.width) * static_cast<size_t>(box.height);
    GifByteType* red = recording.box_planes;
    GifByteType* green = red + box_count;
    GifByteType* blue = red + box_count * 2;
    memset(recording.palette, 0, sizeof(recording.palette));
    if (exact_palette(red, green, blue, box_count)) {
        recording.has_pending = true;
        return;
    }
    recording.palette_size = GIF_PALETTE_SIZE;
    int result = GifQuantizeBuffer(static_cast<unsigned int>(box.width),
                                   static_cast<unsigned int>(box.height), &recording.palette_size,
                                   red, green, blue, recording.indices, recording.palette);
    recording.has_pending = result == GIF_OK;
}

// Writes the last frame, closes the file and gives it its name; false when it could not be
// completed or named (then nothing is left).
bool gif_end(int last_shown_cs, const char* file_name) {
    if (recording.file == nullptr) return false;
    write_pending(recording.held_cs + last_shown_cs);
    int error = 0;
    bool written = EGifCloseFile(recording.file, &error) == GIF_OK;
    if (!written) {
        TraceLog(LOG_WARNING, "SYSTEM: Animated GIF could not be completed (giflib error %i)",
                 error);
    }
    bool named = written && name_file(file_name);
    if (named) recording.hidden_name[0] = '\0';
    drop_file();
    release_recording();
    return named;
}
