// SPDX-License-Identifier: MIT
/*
 * rtextures.cpp - images in memory, textures on the renderer, and drawing them (raylib's
 * textures module).
 *
 * NOTES:
 *   Decoded images are always 8-bit RGBA (PIXELFORMAT_UNCOMPRESSED_R8G8B8A8), whatever the PNG
 *   held. Dimensions are checked from the file header before decoding, so a corrupt or hostile
 *   header can never make us allocate an absurd buffer. Failures give an empty result (data
 *   null, texture id 0) and a WARNING line; drawing an empty texture draws nothing.
 *   Textures keep no CPU copy of their pixels: LoadImageFromTexture() draws the texture into a
 *   render target of its size and reads that back. They are sampled with the nearest texel and
 *   alpha-blended.
 *
 * DEPENDENCIES: stb_image, stb_image_write, rcore (draw_quad, texture table, screen read-back).
 */
#include <cmath>
#include <cstring>
#include <strings.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include "input_checks.h"
#include "kept_images.h"
#include "png_rgba.h"
#include "platforms/platform.h"
#include "rcore_internal.h"
#include "rutils_internal.h"

//----------------------------------------------------------------------------------------------
// Declarations
//----------------------------------------------------------------------------------------------
static int bytes_per_pixel(int format);
static unsigned char* image_to_rgba(Image image);
static bool all_opaque(const unsigned char* rgba, int width, int height);

//----------------------------------------------------------------------------------------------
// Definitions: images
//----------------------------------------------------------------------------------------------

// True for the file types the decoder is given (".png", ".bmp"; any letter case).
static bool supported_image_type(const char* fileType) {
    return fileType != nullptr &&
           (strcasecmp(fileType, ".png") == 0 || strcasecmp(fileType, ".bmp") == 0);
}

// True when the header's dimensions are ones we are willing to decode.
static bool sane_dimensions(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    return static_cast<long long>(width) * height <= MAX_IMAGE_PIXELS;
}

static void log_image_loaded(Image image) {
    TraceLog(LOG_INFO, "IMAGE: Data loaded successfully (%ix%i | R8G8B8A8 | 1 mipmaps)",
             image.width, image.height);
}

// Decodes an image file of a supported type held in memory into RGBA.
// The container has been checked (image_data_is_safe).
static Image decode_image(const unsigned char* fileData, int dataSize) {
    Image image = {};
    int width = 0;
    int height = 0;
    int channels = 0;
    if (fileData == nullptr || dataSize <= 0 ||
        !stbi_info_from_memory(fileData, dataSize, &width, &height, &channels)) {
        TraceLog(LOG_WARNING, "IMAGE: Failed to load image data");
        return image;
    }
    if (!sane_dimensions(width, height)) {
        TraceLog(LOG_WARNING, "IMAGE: Image dimensions %i x %i are too large", width, height);
        return image;
    }
    if (png_decode_rgba8(fileData, dataSize, &image)) {
        log_image_loaded(image);
        return image;
    }
    image.data =
        stbi_load_from_memory(fileData, dataSize, &image.width, &image.height, &channels, 4);
    if (image.data == nullptr) {
        TraceLog(LOG_WARNING, "IMAGE: Failed to load image data: %s", stbi_failure_reason());
        return Image{};
    }
    image.mipmaps = 1;
    image.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    log_image_loaded(image);
    return image;
}

// Decodes an image file held in memory into RGBA.
Image LoadImageFromMemory(const char* fileType, const unsigned char* fileData, int dataSize) {
    if (!supported_image_type(fileType)) {
        TraceLog(LOG_WARNING, "IMAGE: Data format not supported");
        return Image{};
    }
    // The bytes are checked against the type they are given as before anything else, so that
    // bytes kept from an earlier load are refused under a type they do not have.
    if (!image_data_is_safe(fileType, fileData, dataSize)) return Image{};
    const KeptImage* kept = kept_image_find(fileData, dataSize);
    if (kept == nullptr) {
        Image image = decode_image(fileData, dataSize);
        if (image.data != nullptr)
            kept_image_store(fileData, dataSize, image,
                             all_opaque(static_cast<const unsigned char*>(image.data), image.width,
                                        image.height));
        return image;
    }
    log_image_loaded(kept->image);
    Image copy = kept->image;
    size_t bytes = static_cast<size_t>(copy.width) * static_cast<size_t>(copy.height) * 4;
    copy.data = alloc_unzeroed(bytes);
    if (copy.data == nullptr) return Image{};
    memcpy(copy.data, kept->image.data, bytes);
    return copy;
}

// Loads an image file (PNG or BMP) into RGBA.
Image LoadImage(const char* fileName) {
    int size = 0;
    unsigned char* data = LoadFileData(fileName, &size);
    if (data == nullptr) return Image{};
    Image image = LoadImageFromMemory(file_extension(fileName), data, size);
    UnloadFileData(data);
    return image;
}

// Reads what has been drawn so far (or the last frame) back as an RGBA image.
Image LoadImageFromScreen(void) {
    Image image = {nullptr, 0, 0, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    image.data = read_screen_rgba(&image.width, &image.height);
    if (image.data == nullptr) return Image{};
    return image;
}

// True when the image holds pixel data.
bool IsImageValid(Image image) {
    return image.data != nullptr && image.width > 0 && image.height > 0 && image.format > 0 &&
           image.mipmaps > 0;
}

// Releases an image's pixels.
void UnloadImage(Image image) {
    MemFree(image.data);
}

// Channels a PNG keeps for the format; 0 when the pixels must be converted to RGBA first.
static int png_channels(int format) {
    switch (format) {
    case PIXELFORMAT_UNCOMPRESSED_GRAYSCALE:
        return 1;
    case PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA:
        return 2;
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8:
        return 3;
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8A8:
        return 4;
    default:
        return 0;
    }
}

// Writes the image as a PNG file with the channels of its format (16-bit formats as RGBA).
static bool write_png(Image image, const char* fileName) {
    int channels = png_channels(image.format);
    if (channels > 0) {
        return stbi_write_png(fileName, image.width, image.height, channels, image.data,
                              image.width * channels) != 0;
    }
    unsigned char* rgba = image_to_rgba(image);
    bool written = rgba != nullptr &&
                   stbi_write_png(fileName, image.width, image.height, 4, rgba, image.width * 4);
    MemFree(rgba);
    return written;
}

// Writes the image to a file; only PNG is supported.
bool ExportImage(Image image, const char* fileName) {
    if (!IsImageValid(image) || fileName == nullptr) return false;
    bool exported = strcasecmp(file_extension(fileName), ".png") == 0 && write_png(image, fileName);
    if (exported)
        TraceLog(LOG_INFO, "FILEIO: [%s] Image exported successfully", fileName);
    else
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to export image", fileName);
    return exported;
}

// An RGBA image of one colour.
Image GenImageColor(int width, int height, Color color) {
    if (!sane_dimensions(width, height)) return Image{};
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    Color* pixels = static_cast<Color*>(MemAlloc(static_cast<unsigned int>(count * 4)));
    if (pixels == nullptr) return Image{};
    for (size_t i = 0; i < count; i++)
        pixels[i] = color;
    return Image{pixels, width, height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
}

// Bytes one pixel takes in an uncompressed format (0 for unknown formats).
static int bytes_per_pixel(int format) {
    switch (format) {
    case PIXELFORMAT_UNCOMPRESSED_GRAYSCALE:
        return 1;
    case PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA:
    case PIXELFORMAT_UNCOMPRESSED_R5G6B5:
    case PIXELFORMAT_UNCOMPRESSED_R5G5B5A1:
    case PIXELFORMAT_UNCOMPRESSED_R4G4B4A4:
        return 2;
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8:
        return 3;
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8A8:
        return 4;
    default:
        return 0;
    }
}

// Scales an n-bit channel value to 8 bits.
static unsigned char expand_bits(unsigned value, unsigned bits) {
    unsigned max = (1u << bits) - 1u;
    return static_cast<unsigned char>((value * 255u + max / 2u) / max);
}

// Decodes one pixel of the given format.
static Color decode_pixel(const unsigned char* p, int format) {
    unsigned v16 = static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
    switch (format) {
    case PIXELFORMAT_UNCOMPRESSED_GRAYSCALE:
        return Color{p[0], p[0], p[0], 255};
    case PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA:
        return Color{p[0], p[0], p[0], p[1]};
    case PIXELFORMAT_UNCOMPRESSED_R5G6B5:
        return Color{expand_bits(v16 >> 11, 5), expand_bits((v16 >> 5) & 63u, 6),
                     expand_bits(v16 & 31u, 5), 255};
    case PIXELFORMAT_UNCOMPRESSED_R5G5B5A1:
        return Color{expand_bits(v16 >> 11, 5), expand_bits((v16 >> 6) & 31u, 5),
                     expand_bits((v16 >> 1) & 31u, 5),
                     static_cast<unsigned char>((v16 & 1u) ? 255 : 0)};
    case PIXELFORMAT_UNCOMPRESSED_R4G4B4A4:
        return Color{expand_bits(v16 >> 12, 4), expand_bits((v16 >> 8) & 15u, 4),
                     expand_bits((v16 >> 4) & 15u, 4), expand_bits(v16 & 15u, 4)};
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8:
        return Color{p[0], p[1], p[2], 255};
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8A8:
        return Color{p[0], p[1], p[2], p[3]};
    default:
        return Color{0, 0, 0, 0};
    }
}

// Encodes one pixel into the given format (grey levels average the colour channels).
static void encode_pixel(unsigned char* p, int format, Color c) {
    unsigned grey = (c.r + c.g + c.b) / 3u;
    unsigned v16 = 0;
    switch (format) {
    case PIXELFORMAT_UNCOMPRESSED_GRAYSCALE:
        p[0] = static_cast<unsigned char>(grey);
        return;
    case PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA:
        p[0] = static_cast<unsigned char>(grey);
        p[1] = c.a;
        return;
    case PIXELFORMAT_UNCOMPRESSED_R5G6B5:
        v16 = ((c.r * 31u + 127u) / 255u) << 11 | ((c.g * 63u + 127u) / 255u) << 5 |
              ((c.b * 31u + 127u) / 255u);
        break;
    case PIXELFORMAT_UNCOMPRESSED_R5G5B5A1:
        v16 = ((c.r * 31u + 127u) / 255u) << 11 | ((c.g * 31u + 127u) / 255u) << 6 |
              ((c.b * 31u + 127u) / 255u) << 1 | (c.a >= 128 ? 1u : 0u);
        break;
    case PIXELFORMAT_UNCOMPRESSED_R4G4B4A4:
        v16 = ((c.r * 15u + 127u) / 255u) << 12 | ((c.g * 15u + 127u) / 255u) << 8 |
              ((c.b * 15u + 127u) / 255u) << 4 | ((c.a * 15u + 127u) / 255u);
        break;
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8:
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        return;
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8A8:
        memcpy(p, &c, 4);
        return;
    default:
        return;
    }
    p[0] = static_cast<unsigned char>(v16 & 0xFFu);
    p[1] = static_cast<unsigned char>(v16 >> 8);
}

// Address of pixel (x, y), or null when outside the image or its format is unknown.
static unsigned char* pixel_address(Image image, int x, int y) {
    int bytes = bytes_per_pixel(image.format);
    if (image.data == nullptr || bytes == 0) return nullptr;
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return nullptr;
    size_t index = static_cast<size_t>(y) * static_cast<size_t>(image.width) + x;
    return static_cast<unsigned char*>(image.data) + index * static_cast<size_t>(bytes);
}

// The colour of pixel (x, y); blank outside the image.
Color GetImageColor(Image image, int x, int y) {
    const unsigned char* p = pixel_address(image, x, y);
    return p ? decode_pixel(p, image.format) : Color{0, 0, 0, 0};
}

// Sets pixel (x, y); ignored outside the image.
void ImageDrawPixel(Image* dst, int posX, int posY, Color color) {
    if (dst == nullptr) return;
    unsigned char* p = pixel_address(*dst, posX, posY);
    if (p != nullptr) encode_pixel(p, dst->format, color);
}

// A new RGBA copy of an image's pixels (MemFree it), or null.
static unsigned char* image_to_rgba(Image image) {
    if (!IsImageValid(image) || bytes_per_pixel(image.format) == 0) return nullptr;
    size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    unsigned char* rgba = static_cast<unsigned char*>(alloc_unzeroed(count * 4));
    if (rgba == nullptr) return nullptr;
    const unsigned char* src = static_cast<const unsigned char*>(image.data);
    if (image.format == PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) {
        memcpy(rgba, src, count * 4);
        return rgba;
    }
    size_t step = static_cast<size_t>(bytes_per_pixel(image.format));
    for (size_t i = 0; i < count; i++) {
        Color c = decode_pixel(src + i * step, image.format);
        memcpy(rgba + i * 4, &c, 4);
    }
    return rgba;
}

// A colour with its alpha replaced by alpha (0..1) times full opacity.
Color Fade(Color color, float alpha) {
    if (alpha < 0.0f) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    color.a = static_cast<unsigned char>(255.0f * alpha);
    return color;
}

// True when all four channels match.
bool ColorIsEqual(Color col1, Color col2) {
    return col1.r == col2.r && col1.g == col2.g && col1.b == col2.b && col1.a == col2.a;
}

//----------------------------------------------------------------------------------------------
// Definitions: textures
//----------------------------------------------------------------------------------------------

// The slot of a texture id, or null.
static TextureSlot* texture_slot(unsigned int id) {
    if (id == 0 || id > static_cast<unsigned int>(CORE.textures.capacity)) return nullptr;
    TextureSlot* slot = &CORE.textures.slots[id - 1];
    return slot->handle ? slot : nullptr;
}

// The GPU texture of a texture id, or null.
GpuTexture* texture_handle(unsigned int id) {
    TextureSlot* slot = texture_slot(id);
    return slot ? slot->handle : nullptr;
}

// The lowest free texture id, the table grown when every slot is taken; 0 when it cannot grow.
static unsigned int free_texture_id(void) {
    for (int i = 0; i < CORE.textures.capacity; i++)
        if (CORE.textures.slots[i].handle == nullptr) return static_cast<unsigned int>(i) + 1;
    int capacity = CORE.textures.capacity ? CORE.textures.capacity * 2 : 64;
    void* grown = realloc(CORE.textures.slots, static_cast<size_t>(capacity) * sizeof(TextureSlot));
    if (grown == nullptr) return 0;
    CORE.textures.slots = static_cast<TextureSlot*>(grown);
    memset(CORE.textures.slots + CORE.textures.capacity, 0,
           static_cast<size_t>(capacity - CORE.textures.capacity) * sizeof(TextureSlot));
    unsigned int id = static_cast<unsigned int>(CORE.textures.capacity) + 1;
    CORE.textures.capacity = capacity;
    return id;
}

// True when every alpha byte of the RGBA pixels is 255.
// Row by row, so that an image with transparent texels near its top (a font's atlas, a sprite
// sheet) is done with at once, while each row's loop stays one the compiler vectorises.
static bool all_opaque(const unsigned char* rgba, int width, int height) {
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; y++) {
        const unsigned char* p = rgba + static_cast<size_t>(y) * row;
        unsigned char alpha = 255;
        for (size_t i = 3; i < row; i += 4)
            alpha &= p[i];
        if (alpha != 255) return false;
    }
    return true;
}

// Puts a new GPU texture in the table; the new id, or 0 when the table cannot grow.
static unsigned int add_texture(GpuTexture* handle, int width, int height) {
    unsigned int id = free_texture_id();
    if (id != 0) CORE.textures.slots[id - 1] = TextureSlot{handle, false, width, height};
    return id;
}

// True when a texture of this size can be made now.
static bool fits_renderer(int width, int height) {
    int max_side = CORE.window.max_texture_size;
    return CORE.window.ready && width <= max_side && height <= max_side;
}

static Texture2D failed_texture(void) {
    TraceLog(LOG_WARNING, "TEXTURE: Failed to load texture: %s", platform_error());
    return Texture2D{};
}

// Uploads RGBA pixels (opaque: every alpha is 255) as a texture; the window must be ready and
// the size within the renderer's limit.
static Texture2D texture_from_rgba(const unsigned char* rgba, int width, int height, bool opaque) {
    GpuTexture* handle = render_create_texture(rgba, width, height, opaque);
    unsigned int id = handle ? add_texture(handle, width, height) : 0;
    if (id == 0) {
        if (handle != nullptr) render_destroy_texture(handle);
        return failed_texture();
    }
    TraceLog(LOG_INFO,
             "TEXTURE: [ID %u] Texture loaded successfully (%ix%i | R8G8B8A8 | 1 mipmaps)", id,
             width, height);
    return Texture2D{id, width, height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
}

// Uploads an image as a texture; id 0 (and a warning) when that is not possible.
Texture2D LoadTextureFromImage(Image image) {
    if (!IsImageValid(image)) {
        TraceLog(LOG_WARNING, "IMAGE: Data is not valid to load texture");
        return Texture2D{};
    }
    if (!fits_renderer(image.width, image.height)) {
        TraceLog(LOG_WARNING, "TEXTURE: Failed to load texture (%ix%i, renderer limit %i)",
                 image.width, image.height, CORE.window.max_texture_size);
        return Texture2D{};
    }
    // RGBA pixels go up as they are; other formats through a converted copy, freed at once.
    bool rgba_already = image.format == PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    unsigned char* converted = rgba_already ? nullptr : image_to_rgba(image);
    const unsigned char* rgba =
        rgba_already ? static_cast<const unsigned char*>(image.data) : converted;
    Texture2D texture = rgba ? texture_from_rgba(rgba, image.width, image.height,
                                                 all_opaque(rgba, image.width, image.height))
                             : failed_texture();
    MemFree(converted);
    return texture;
}

// Loads an image file straight into a texture. Bytes decoded before go up from the image kept
// for them, without decoding or copying (kept_images.h).
Texture2D LoadTexture(const char* fileName) {
    int size = 0;
    unsigned char* data = LoadFileData(fileName, &size);
    if (data == nullptr) return Texture2D{};
    const char* type = file_extension(fileName);
    const bool supported = supported_image_type(type);
    if (supported && !image_data_is_safe(type, data, size)) {
        UnloadFileData(data);
        return Texture2D{};
    }
    const KeptImage* kept = supported ? kept_image_find(data, size) : nullptr;
    Image image = {};
    if (kept != nullptr) {
        log_image_loaded(kept->image);
    } else {
        image = LoadImageFromMemory(type, data, size);
        kept = image.data ? kept_image_find(data, size) : nullptr;
    }
    UnloadFileData(data);
    Texture2D texture = {};
    if (kept != nullptr && fits_renderer(kept->image.width, kept->image.height)) {
        texture = texture_from_rgba(static_cast<const unsigned char*>(kept->image.data),
                                    kept->image.width, kept->image.height, kept->opaque);
    } else if (image.data != nullptr || kept != nullptr) {
        texture = LoadTextureFromImage(image.data ? image : kept->image);
    }
    UnloadImage(image);
    return texture;
}

// Turns RGBA rows upside down in place.
static void flip_rows(unsigned char* pixels, int width, int height) {
    size_t row = static_cast<size_t>(width) * 4;
    for (int top = 0, bottom = height - 1; top < bottom; top++, bottom--) {
        unsigned char* a = pixels + static_cast<size_t>(top) * row;
        unsigned char* b = pixels + static_cast<size_t>(bottom) * row;
        for (size_t i = 0; i < row; i++) {
            unsigned char t = a[i];
            a[i] = b[i];
            b[i] = t;
        }
    }
}

// An RGBA copy of a texture's pixels (a render texture's bottom row first, as in raylib).
Image LoadImageFromTexture(Texture2D texture) {
    TextureSlot* slot = texture_slot(texture.id);
    if (slot == nullptr) {
        TraceLog(LOG_WARNING, "TEXTURE: [ID %u] Failed to retrieve pixel data", texture.id);
        return Image{};
    }
    void* pixels = render_read_texture(slot->handle, slot->width, slot->height);
    if (pixels == nullptr) {
        TraceLog(LOG_WARNING, "TEXTURE: [ID %u] Failed to retrieve pixel data: %s", texture.id,
                 platform_error());
        return Image{};
    }
    if (slot->render_target)
        flip_rows(static_cast<unsigned char*>(pixels), slot->width, slot->height);
    return Image{pixels, slot->width, slot->height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
}

// True when the texture refers to uploaded pixels.
bool IsTextureValid(Texture2D texture) {
    return texture.id > 0 && texture.width > 0 && texture.height > 0 && texture.format > 0 &&
           texture.mipmaps > 0;
}

// Frees one texture slot.
static void release_slot(TextureSlot* slot) {
    if (CORE.mode.texture_target == slot->handle) EndTextureMode();
    render_destroy_texture(slot->handle);
    *slot = TextureSlot{};
}

// Releases a texture; its id stays unused.
void UnloadTexture(Texture2D texture) {
    TextureSlot* slot = texture_slot(texture.id);
    if (slot == nullptr) return;
    release_slot(slot);
    TraceLog(LOG_INFO, "TEXTURE: [ID %u] Unloaded texture data from VRAM (GPU)", texture.id);
}

// Releases every texture (the renderer is about to go).
void unload_all_textures(void) {
    for (int i = 0; i < CORE.textures.capacity; i++) {
        if (CORE.textures.slots[i].handle != nullptr) release_slot(&CORE.textures.slots[i]);
    }
}

// A texture to draw into, cleared to transparent black; its id 0 when that is not possible.
// NOTE: raylib's render textures hold their rows bottom first (OpenGL's way), so drawing one
// with a positive source height shows it upside down and a negative one shows it upright; ours
// keep rows top first and flip where they are drawn and read, which looks the same.
RenderTexture2D LoadRenderTexture(int width, int height) {
    int max_side = CORE.window.max_texture_size;
    if (!CORE.window.ready || width <= 0 || height <= 0 || width > max_side || height > max_side) {
        TraceLog(LOG_WARNING, "FBO: Failed to create render texture (%ix%i)", width, height);
        return RenderTexture2D{};
    }
    GpuTexture* handle = render_create_target(width, height);
    unsigned int id = handle ? free_texture_id() : 0;
    if (id == 0) {
        if (handle != nullptr) render_destroy_texture(handle);
        TraceLog(LOG_WARNING, "FBO: Failed to create render texture: %s", platform_error());
        return RenderTexture2D{};
    }
    CORE.textures.slots[id - 1] = TextureSlot{handle, true, width, height};
    TraceLog(LOG_INFO, "FBO: [ID %u] Framebuffer object created successfully", id);
    Texture2D texture = {id, width, height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    return RenderTexture2D{id, texture, Texture2D{}};
}

// True when the render texture has a texture to draw into.
bool IsRenderTextureValid(RenderTexture2D target) {
    return target.id > 0 && IsTextureValid(target.texture);
}

// Releases a render texture.
void UnloadRenderTexture(RenderTexture2D target) {
    UnloadTexture(target.texture);
}

// Draws a whole texture at a pixel position.
void DrawTexture(Texture2D texture, int posX, int posY, Color tint) {
    DrawTextureV(texture, Vector2{static_cast<float>(posX), static_cast<float>(posY)}, tint);
}

// Draws a whole texture at a position.
void DrawTextureV(Texture2D texture, Vector2 position, Color tint) {
    Rectangle source = {0.0f, 0.0f, static_cast<float>(texture.width),
                        static_cast<float>(texture.height)};
    DrawTextureRec(texture, source, position, tint);
}

// Draws part of a texture unscaled; a negative source width or height flips it.
void DrawTextureRec(Texture2D texture, Rectangle source, Vector2 position, Color tint) {
    Rectangle dest = {position.x, position.y, fabsf(source.width), fabsf(source.height)};
    DrawTexturePro(texture, source, dest, Vector2{0.0f, 0.0f}, 0.0f, tint);
}

// The four corners of dest, moved by -origin and rotated about dest's position.
static void dest_corners(Rectangle dest, Vector2 origin, float rotation, Vector2 p[4]) {
    const Vector2 local[4] = {{-origin.x, -origin.y},
                              {dest.width - origin.x, -origin.y},
                              {dest.width - origin.x, dest.height - origin.y},
                              {-origin.x, dest.height - origin.y}};
    // Unrotated (every sprite the game draws): the sums below with cosine 1 and sine 0, which
    // come out the same, without the two calls.
    if (rotation == 0.0f) {
        for (int i = 0; i < 4; i++)
            p[i] = Vector2{dest.x + local[i].x, dest.y + local[i].y};
        return;
    }
    float c = cosf(rotation * DEG2RAD);
    float s = sinf(rotation * DEG2RAD);
    for (int i = 0; i < 4; i++) {
        p[i] = Vector2{dest.x + local[i].x * c - local[i].y * s,
                       dest.y + local[i].x * s + local[i].y * c};
    }
}

// Draws the source part of a texture into dest, rotated in degrees about origin.
void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin,
                    float rotation, Color tint) {
    GpuTexture* handle = texture_handle(texture.id);
    if (handle == nullptr || texture.width <= 0 || texture.height <= 0) return;
    bool flip_x = source.width < 0.0f;
    if (flip_x) source.width = -source.width;
    if (source.height < 0.0f) source.y -= source.height; // height stays negative: flips v
    dest.width = fabsf(dest.width);
    dest.height = fabsf(dest.height);
    Vector2 p[4];
    dest_corners(dest, origin, rotation, p);
    float w = static_cast<float>(texture.width);
    float h = static_cast<float>(texture.height);
    float u_left = (flip_x ? source.x + source.width : source.x) / w;
    float u_right = (flip_x ? source.x : source.x + source.width) / w;
    float v_top = source.y / h;
    float v_bottom = (source.y + source.height) / h;
    if (texture_slot(texture.id)->render_target) {
        v_top = 1.0f - v_top;
        v_bottom = 1.0f - v_bottom;
    }
    const Vector2 uv[4] = {
        {u_left, v_top}, {u_right, v_top}, {u_right, v_bottom}, {u_left, v_bottom}};
    draw_quad(handle, p, uv, tint);
}
