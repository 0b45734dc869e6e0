// SPDX-License-Identifier: MIT
// The level build: the figures of the level that ships, the colour keys on small images made
// here, the decorations against a reference that draws the random numbers itself, and images of
// the wrong shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "context.h"
#include "embedded.h"
#include "fixture_world.h"
#include "game_state.h"
#include "level.h"

namespace {

// ---------------------------------------------------------------------------------------------
// A minimal PNG writer: 8 bits a channel, no filtering, the image data in stored (uncompressed)
// deflate blocks. Enough to make test images without an image library.
// ---------------------------------------------------------------------------------------------

using Bytes = std::vector<uint8_t>;

// Bitwise CRC-32 as PNG wants it. The running value is inverted on entry and again on return, so 0
// starts a new sum, an earlier result passed as `crc` continues one, and no bytes at all give 0
// back.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // Subtracting the low bit from zero makes a mask: 1 becomes all ones and the polynomial is
        // mixed in, 0 leaves just the shift. The bits are taken lowest first, which is why the
        // constant is the reflected form.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the value highest byte first, the order PNG uses: 0x222034 goes out as 00 22 20 34. The
// shift is signed so that it can reach -8 and end the loop.
void put_u32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// `type` must hold at least four characters, as four are read whatever they are. An empty `data`
// is fine and gives a chunk of length 0, which is how IEND is written.
void put_chunk(Bytes& out, const char* type, const Bytes& data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so those two are joined first
    // and the length is written on its own.
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put_u32(out, crc32(typed.data(), typed.size(), 0));
}

// Wraps the bytes in a zlib stream without compressing them: a two-byte header, stored blocks,
// then an Adler-32 sum. The header read as one number, 0x7801 = 30721 = 31 * 991, is a multiple of
// 31, as zlib demands.
Bytes zlib_stored(const Bytes& raw) {
    Bytes out{0x78, 0x01};
    size_t at = 0;
    // A stored block has a 16-bit length, so long input is split. A 128 x 128 RGBA image has 128 *
    // (1 + 512) = 65664 raw bytes and takes two blocks, of 65535 and 129. The test stands at the
    // end so that empty input still gets the one final block a stream needs.
    do {
        const size_t length = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        // Bit 0 marks the last block and the two bits above it, both zero, mean stored. The rest
        // of the byte is padding, since a stored block's length starts on a byte boundary.
        out.push_back(last ? 1 : 0);
        const uint16_t len = static_cast<uint16_t>(length);
        const uint16_t nlen = static_cast<uint16_t>(~len);
        // The length and its complement go low byte first, unlike the numbers of the PNG chunks
        // around them. A decoder checks one against the other: 129 is written as 81 00 7E FF.
        out.insert(out.end(), {static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8),
                               static_cast<uint8_t>(nlen), static_cast<uint8_t>(nlen >> 8)});
        out.insert(out.end(), raw.begin() + static_cast<long>(at),
                   raw.begin() + static_cast<long>(at + length));
        at += length;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes: `a` starts at 1, `b` adds up the successive values of
    // `a`. Reducing both at each step keeps them under 65521, so they fit the two 16-bit halves of
    // the sum, which is stored high byte first.
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put_u32(out, b << 16 | a);
    return out;
}

// `pixels` holds `channels` bytes a pixel, row after row; colour type 6 for four channels, 2
// for three.
Bytes encode_png(int width, int height, int channels, const Bytes& pixels) {
    Bytes out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    put_u32(header, static_cast<uint32_t>(width));
    put_u32(header, static_cast<uint32_t>(height));
    // Bit depth, colour type, then zeros for the standard compression, the standard filter method
    // and no interlacing. With width and height this makes the 13 bytes an IHDR must have.
    header.insert(header.end(), {8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    put_chunk(out, "IHDR", header);
    Bytes raw;
    const size_t row = static_cast<size_t>(width * channels);
    for (int y = 0; y < height; ++y) {
        // Each row opens with its filter type, and 0 means the bytes are stored as they are.
        // `pixels` must hold width * height * channels bytes, because the row is copied without a
        // bounds check.
        raw.push_back(0);
        const auto begin = pixels.begin() + static_cast<long>(static_cast<size_t>(y) * row);
        raw.insert(raw.end(), begin, begin + static_cast<long>(row));
    }
    put_chunk(out, "IDAT", zlib_stored(raw));
    put_chunk(out, "IEND", {});
    return out;
}

// An RGBA picture to paint cells into.
struct Picture32 {
    int width;
    int height;
    Bytes rgba;
};

// `rgb` is 0xRRGGBB, and the bytes are laid out red, green, blue, alpha, as encode_png expects of
// four channels.
Picture32 blank_picture(int width, int height, uint32_t rgb, uint8_t alpha) {
    Picture32 picture{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        picture.rgba.insert(picture.rgba.end(),
                            {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                             static_cast<uint8_t>(rgb), alpha});
    }
    return picture;
}

// Overwrites the pixel, alpha included, with no blending. The cell must lie inside the picture, as
// nothing checks it.
void paint(Picture32& picture, IVec2 cell, uint32_t rgb, uint8_t alpha = 255) {
    // Four bytes a pixel, row after row: cell {9, 3} of a picture 128 wide starts at (3 * 128 + 9)
    // * 4 = 1572.
    const size_t at = static_cast<size_t>((cell.y * picture.width + cell.x) * 4);
    picture.rgba[at] = static_cast<uint8_t>(rgb >> 16);
    picture.rgba[at + 1] = static_cast<uint8_t>(rgb >> 8);
    picture.rgba[at + 2] = static_cast<uint8_t>(rgb);
    picture.rgba[at + 3] = alpha;
}

Bytes encode(const Picture32& picture) {
    return encode_png(picture.width, picture.height, 4, picture.rgba);
}

constexpr uint32_t ROCK_WALL_RGB = 0x000000;
constexpr uint32_t ROCK_GROUND_RGB = 0x222034;

// A fresh record for each build, as game_init gives the level build.
struct LevelTest : ::testing::Test {
    GameMemory record;
    void SetUp() override {
        // googletest makes a new fixture object for each test, so the global `g` has to be pointed
        // at this one's record before the test body runs.
        record = GameMemory{};
        g = &record;
    }
    void build(const Bytes& tiles, const Bytes& entities) {
        // Assigning over the record keeps its address, so `g` stays valid while the results of an
        // earlier build in the same test are wiped.
        record = GameMemory{};
        level_build(tiles.data(), static_cast<int>(tiles.size()), entities.data(),
                    static_cast<int>(entities.size()));
    }
};

// The reference decision for a decorated ground cell: the low 24 bits of the cell's draw above
// 14260634, the integer form of "r > 0.85f".
std::vector<bool> reference_feature_draws() {
    // The seed has to be the one the build uses, and one number is drawn for each cell in index
    // order, whatever the cell holds. This reseeds the generator the game shares, so a test must
    // not count on its earlier state.
    random_seed(42);
    std::vector<bool> high(GRID_SIZE * GRID_SIZE);
    for (size_t i = 0; i < high.size(); ++i)
        high[i] = (random_u64() & 0xFFFFFFu) > 14260634u;
    return high;
}

// ---------------------------------------------------------------------------------------------
// The level that ships
// ---------------------------------------------------------------------------------------------

struct TileCount {
    TileKind kind;
    TileHeight height;
    int count;
};

// The nine tile counts add up to 16384, the whole 128 x 128 grid, so a cell decoded as some other
// pairing of kind and height would show up as a shortfall here.
TEST_F(LevelTest, ShippedLevelHasItsFigures) {
    // level_build_builtin hands LoadImageFromMemory these very counts.
    EXPECT_EQ(embed_level_tiles_png_size, 2525);
    EXPECT_EQ(embed_level_entities_png_size, 524);
    level_build_builtin();
    ASSERT_EQ(g->tiles.size(), 16384u);

    constexpr TileCount COUNTS[] = {
        {TileKind::ROCK, TileHeight::GROUND, 627},  {TileKind::ROCK, TileHeight::WALL, 5049},
        {TileKind::SAND, TileHeight::GROUND, 420},  {TileKind::SAND, TileHeight::WALL, 6363},
        {TileKind::GRASS, TileHeight::GROUND, 267}, {TileKind::GRASS, TileHeight::WALL, 1083},
        {TileKind::DIRT, TileHeight::GROUND, 234},  {TileKind::DIRT, TileHeight::WALL, 2176},
        {TileKind::NONE, TileHeight::GROUND, 165},
    };
    for (const TileCount& expected : COUNTS) {
        int count = 0;
        for (const Tile& tile : g->tiles)
            count += tile.kind == expected.kind && tile.height == expected.height;
        EXPECT_EQ(count, expected.count) << "tile kind " << static_cast<int>(expected.kind)
                                         << ", height " << static_cast<int>(expected.height);
    }

    // Indexed by the numeric value of the kind without a range check, so the array must grow if
    // EntityKind gets a value above 5.
    std::array<int, 6> kinds{};
    for (const Entity& entity : g->entities)
        kinds[static_cast<size_t>(entity.kind)] += 1;
    EXPECT_EQ(g->entities.size(), 148u);
    EXPECT_EQ(kinds[static_cast<size_t>(EntityKind::EGG)], 85);
    EXPECT_EQ(kinds[static_cast<size_t>(EntityKind::PUSH_EGG)], 49);
    EXPECT_EQ(kinds[static_cast<size_t>(EntityKind::HARD_EGG)], 9);
    EXPECT_EQ(kinds[static_cast<size_t>(EntityKind::BALL)], 5);
    // The three egg kinds together, 85 + 49 + 9 = 143. The 5 balls bring the entity list to 148
    // but are not counted as eggs.
    EXPECT_EQ(g->eggs_total, 143);
    EXPECT_EQ(g->eggs_destroyed, 0);

    EXPECT_EQ(g->player.kind, EntityKind::PLAYER);
    EXPECT_EQ(g->player.pos, (IVec2{9, 46}));
    const Tile start = tile_at(g->player.pos);
    EXPECT_EQ(start.kind, TileKind::GRASS);
    EXPECT_EQ(start.height, TileHeight::GROUND);

    ASSERT_FALSE(g->entities.empty());
    EXPECT_EQ(g->entities.front().kind, EntityKind::EGG);
    EXPECT_EQ(g->entities.front().pos, (IVec2{64, 16}));
    EXPECT_EQ(g->entities.back().kind, EntityKind::PUSH_EGG);
    EXPECT_EQ(g->entities.back().pos, (IVec2{113, 73}));
}

TEST_F(LevelTest, ShippedEntitiesStandOnGroundInScanOrder) {
    level_build_builtin();
    // Starting below index 0 lets an entity in the first cell pass. Because each index must be
    // strictly greater than the last, the check also rules out two entities in one cell.
    int previous = -1;
    for (const Entity& entity : g->entities) {
        const int index = entity.pos.y * GRID_SIZE + entity.pos.x;
        EXPECT_GT(index, previous) << "entity at " << ::testing::PrintToString(entity.pos);
        previous = index;
        const Tile tile = tile_at(entity.pos);
        EXPECT_NE(tile.kind, TileKind::NONE) << ::testing::PrintToString(entity.pos);
        EXPECT_EQ(tile.height, TileHeight::GROUND) << ::testing::PrintToString(entity.pos);
        EXPECT_FALSE(entity.pos == g->player.pos);
    }
}

TEST_F(LevelTest, ShippedColourKeyDecodesInTheCorner) {
    level_build_builtin();
    // Rows 2-9 of columns 0-3: ground then wall of rock, sand, grass and dirt, two rows each.
    constexpr TileKind KEY_KINDS[] = {TileKind::ROCK, TileKind::SAND, TileKind::GRASS,
                                      TileKind::DIRT};
    for (int y = 0; y <= 10; ++y) {
        for (int x = 0; x <= 4; ++x) {
            const Tile tile = tile_at({x, y});
            // The empty rim around the key. Skipping it here also keeps the lookup below in range:
            // row 0 would give index -1 and row 10 index 4.
            if (y <= 1 || y == 10 || x == 4) {
                EXPECT_EQ(tile.kind, TileKind::NONE) << x << ", " << y;
                continue;
            }
            // Two rows to a kind: rows 2 and 3 give 0 for rock, rows 8 and 9 give 3 for dirt.
            EXPECT_EQ(tile.kind, KEY_KINDS[(y - 2) / 2]) << x << ", " << y;
            EXPECT_EQ(tile.height, x <= 1 ? TileHeight::GROUND : TileHeight::WALL)
                << x << ", " << y;
        }
    }
}

TEST_F(LevelTest, DecorationsFollowEachCellsOwnDraw) {
    // The build starts from its own seed, so taking the reference draws first does not disturb it.
    const std::vector<bool> high = reference_feature_draws();
    level_build_builtin();
    int decorated = 0;
    for (size_t i = 0; i < g->tiles.size(); ++i) {
        const Tile tile = g->tiles[i];
        TileFeature expected = TileFeature::NONE;
        // Walls, holes and sand expect no decoration even on a high draw. The draw still belongs
        // to the cell, which keeps the later cells in step with the reference.
        if (tile.height == TileHeight::GROUND && high[i]) {
            if (tile.kind == TileKind::ROCK) expected = TileFeature::MUSHROOMS;
            if (tile.kind == TileKind::DIRT) expected = TileFeature::ROCKS;
            if (tile.kind == TileKind::GRASS) expected = TileFeature::FLOWERS;
        }
        EXPECT_EQ(tile.feature, expected) << "cell " << i % GRID_SIZE << ", " << i / GRID_SIZE;
        decorated += tile.feature != TileFeature::NONE;
    }
    // About 15% of the 1128 decorated ground cells.
    EXPECT_GT(decorated, 100);
    // Rock, grass and dirt ground make 627 + 267 + 234 = 1128 cells, and 15% of that is about 169.
    // The wide bounds catch a reference and a build that agree only because both decorate nothing,
    // or nearly everything.
    EXPECT_LT(decorated, 240);
}

// Compares the number that follows the build with the one that follows 16384 plain draws from the
// same seed. A draw skipped for a wall or a hole, or a second one for some cell, would shift the
// sequence and show here.
TEST_F(LevelTest, BuildDrawsExactlyOneNumberPerCell) {
    random_seed(42);
    for (int i = 0; i < GRID_SIZE * GRID_SIZE; ++i)
        random_u64();
    const uint64_t next_after_build = random_u64();

    random_seed(7); // whatever came before, the build starts from its own seed
    level_build_builtin();
    EXPECT_EQ(random_u64(), next_after_build);
}

TEST_F(LevelTest, TwoBuildsAreIdentical) {
    level_build_builtin();
    // A full copy, since the record itself is wiped and built again below.
    const GameMemory first = record;
    // Leaves the generator in a different state from the first run, so equal results cannot come
    // from leftover random numbers.
    random_seed(99);
    record = GameMemory{};
    level_build_builtin();

    ASSERT_EQ(record.tiles.size(), first.tiles.size());
    for (size_t i = 0; i < first.tiles.size(); ++i)
        ASSERT_TRUE(fixture_same_tile(record.tiles[i], first.tiles[i])) << "tile " << i;
    ASSERT_EQ(record.entities.size(), first.entities.size());
    for (size_t i = 0; i < first.entities.size(); ++i) {
        EXPECT_EQ(record.entities[i].kind, first.entities[i].kind);
        EXPECT_EQ(record.entities[i].pos, first.entities[i].pos);
    }
    EXPECT_EQ(record.player.pos, first.player.pos);
    EXPECT_EQ(record.eggs_total, first.eggs_total);
}

// ---------------------------------------------------------------------------------------------
// The colour keys, on images made here
// ---------------------------------------------------------------------------------------------

struct TileKeyCase {
    uint32_t rgb;
    uint8_t alpha;
    Tile tile; // the feature is the one a high draw gives
};

TEST_F(LevelTest, EveryTileColourDecodesOverAWholeImage) {
    constexpr TileKeyCase CASES[] = {
        {0x222034, 255, {TileKind::ROCK, TileHeight::GROUND, TileFeature::MUSHROOMS}},
        {0x000000, 255, {TileKind::ROCK, TileHeight::WALL, TileFeature::NONE}},
        {0xEEC39A, 255, {TileKind::SAND, TileHeight::GROUND, TileFeature::NONE}},
        {0xD9A066, 255, {TileKind::SAND, TileHeight::WALL, TileFeature::NONE}},
        {0x6ABE30, 255, {TileKind::GRASS, TileHeight::GROUND, TileFeature::FLOWERS}},
        {0x4B692F, 255, {TileKind::GRASS, TileHeight::WALL, TileFeature::NONE}},
        {0x8F563B, 255, {TileKind::DIRT, TileHeight::GROUND, TileFeature::ROCKS}},
        {0x45283C, 255, {TileKind::DIRT, TileHeight::WALL, TileFeature::NONE}},
        // Outside the key, or a key colour not fully opaque: a hole.
        {0xD77BBA, 255, {TileKind::NONE, TileHeight::GROUND, TileFeature::NONE}},
        {0xFFFFFF, 255, {TileKind::NONE, TileHeight::GROUND, TileFeature::NONE}},
        {0x222034, 254, {TileKind::NONE, TileHeight::GROUND, TileFeature::NONE}},
        {0x000000, 0, {TileKind::NONE, TileHeight::GROUND, TileFeature::NONE}},
        {0x6ABE31, 255, {TileKind::NONE, TileHeight::GROUND, TileFeature::NONE}},
    };
    const std::vector<bool> high = reference_feature_draws();
    // Fully transparent pixels match no entity key, so the entity list must come out empty
    // whatever the tile image holds.
    const Bytes no_entities = encode(blank_picture(GRID_SIZE, GRID_SIZE, 0, 0));
    for (const TileKeyCase& c : CASES) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << "colour " << c.rgb << " alpha " << static_cast<int>(c.alpha));
        build(encode(blank_picture(GRID_SIZE, GRID_SIZE, c.rgb, c.alpha)), no_entities);
        ASSERT_EQ(g->tiles.size(), 16384u);
        // Mismatches are counted and checked once, since a wrong colour could otherwise print a
        // failure for each of 16384 cells.
        int mismatches = 0;
        for (size_t i = 0; i < g->tiles.size(); ++i) {
            Tile expected = c.tile;
            // The table gives the decoration of a high draw; a cell with a low draw expects the
            // same tile without it.
            if (!high[i]) expected.feature = TileFeature::NONE;
            mismatches += !fixture_same_tile(g->tiles[i], expected);
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_TRUE(g->entities.empty());
    }
}

TEST_F(LevelTest, EntityColoursStartMarkerAndAlpha) {
    Picture32 tiles = blank_picture(GRID_SIZE, GRID_SIZE, ROCK_GROUND_RGB, 255);
    paint(tiles, {9, 3}, 0x6ABE30); // grass under the start marker
    Picture32 entities = blank_picture(GRID_SIZE, GRID_SIZE, 0, 0);
    paint(entities, {40, 2}, 0x3F3F74);       // ball
    paint(entities, {5, 3}, 0x9BADB7);        // hard egg
    paint(entities, {9, 3}, 0xAC3232);        // start
    paint(entities, {10, 3}, 0xFFFFFF, 254);  // an egg's colour, not opaque: nothing
    paint(entities, {11, 3}, 0xCBDBFC);       // push egg
    paint(entities, {12, 3}, 0xAC3233);       // no key: nothing
    paint(entities, {0, 7}, 0xFFFFFF);        // egg
    paint(entities, {127, 127}, 0xCBDBFC, 0); // a push egg's colour, transparent: nothing
    build(encode(tiles), encode(entities));

    // Scan order is row by row: {40, 2} is index 296 and comes before {5, 3}, index 389, although
    // its column is further right. A scan by columns would put {0, 7} first. The start marker sets
    // the player and adds no entity.
    const std::vector<Entity> expected = {
        {EntityKind::BALL, {40, 2}},
        {EntityKind::HARD_EGG, {5, 3}},
        {EntityKind::PUSH_EGG, {11, 3}},
        {EntityKind::EGG, {0, 7}},
    };
    ASSERT_EQ(g->entities.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(g->entities[i].kind, expected[i].kind) << "entity " << i;
        EXPECT_EQ(g->entities[i].pos, expected[i].pos) << "entity " << i;
    }
    EXPECT_EQ(g->eggs_total, 3); // the ball is no egg
    EXPECT_EQ(g->player.pos, (IVec2{9, 3}));
    EXPECT_EQ(g->player.kind, EntityKind::PLAYER);
    EXPECT_EQ(tile_at({9, 3}).kind, TileKind::GRASS); // decoded like any other cell
}

TEST_F(LevelTest, StartMarkersLastWinsAndNoneLeavesTheOrigin) {
    const Bytes tiles = encode(blank_picture(GRID_SIZE, GRID_SIZE, ROCK_GROUND_RGB, 255));
    Picture32 entities = blank_picture(GRID_SIZE, GRID_SIZE, 0, 0);
    // With no marker painted, the player stays at the origin. The picture is kept and painted
    // further below, so the second build differs only by its two markers.
    build(tiles, encode(entities));
    EXPECT_EQ(g->player.pos, (IVec2{0, 0}));

    // Index 5 * 128 + 100 = 740 is scanned before 6 * 128 + 3 = 771, so the marker in the lower
    // row wins although its column is smaller.
    paint(entities, {100, 5}, 0xAC3232);
    paint(entities, {3, 6}, 0xAC3232);
    build(tiles, encode(entities));
    EXPECT_EQ(g->player.pos, (IVec2{3, 6}));
    EXPECT_TRUE(g->entities.empty());
}

// Guards the rule that each cell has its own draw. If a wall used none, turning this one into
// ground would move the draws of the cells after it and change their decorations.
TEST_F(LevelTest, WallTurnedGroundLeavesOtherDecorationsAlone) {
    const Bytes no_entities = encode(blank_picture(GRID_SIZE, GRID_SIZE, 0, 0));
    Picture32 ground = blank_picture(GRID_SIZE, GRID_SIZE, ROCK_GROUND_RGB, 255);
    paint(ground, {70, 40}, ROCK_WALL_RGB);
    build(encode(ground), no_entities);
    // Has to be a copy: the next build resets the record this vector lives in.
    const std::pmr::vector<Tile> with_wall = g->tiles;

    paint(ground, {70, 40}, ROCK_GROUND_RGB);
    build(encode(ground), no_entities);
    ASSERT_EQ(g->tiles.size(), with_wall.size());
    // Cell {70, 40} as an index, 5190. It is left out of the comparison and checked by itself at
    // the end, which proves that the repaint really took effect.
    const size_t changed = 40 * GRID_SIZE + 70;
    int differing = 0;
    for (size_t i = 0; i < with_wall.size(); ++i) {
        if (i == changed) continue;
        differing += !fixture_same_tile(g->tiles[i], with_wall[i]);
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(with_wall[changed].height, TileHeight::WALL);
    EXPECT_EQ(g->tiles[changed].height, TileHeight::GROUND);
}

// ---------------------------------------------------------------------------------------------
// Images that are not 128 x 128 RGBA
// ---------------------------------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    int width;
    int height;
};

TEST_F(LevelTest, WronglySizedImagesBuildNothing) {
    constexpr ShapeCase CASES[] = {
        {"smaller", 64, 64}, {"one row short", 128, 127}, {"one column short", 127, 128},
        {"wider", 256, 128}, {"taller", 128, 129},        {"a single pixel", 1, 1},
    };
    const Bytes good = encode(blank_picture(GRID_SIZE, GRID_SIZE, ROCK_GROUND_RGB, 255));
    for (const ShapeCase& c : CASES) {
        SCOPED_TRACE(c.name);
        // Every pixel an egg, so a scan of this image would find entities.
        const Bytes odd = encode(blank_picture(c.width, c.height, 0xFFFFFF, 255));
        for (bool odd_tiles : {true, false}) {
            // Puts the odd image in each role in turn, beside one of the right size. One bad image
            // must stop the whole build: a valid tile image with an odd entity image still leaves
            // no tiles.
            build(odd_tiles ? odd : good, odd_tiles ? good : odd);
            EXPECT_TRUE(g->tiles.empty());
            EXPECT_TRUE(g->entities.empty());
            EXPECT_EQ(g->eggs_total, 0);
            EXPECT_EQ(g->player.pos, (IVec2{0, 0}));
        }
    }
}

TEST_F(LevelTest, UndecodableImagesBuildNothing) {
    const Bytes good = encode(blank_picture(GRID_SIZE, GRID_SIZE, ROCK_GROUND_RGB, 255));
    // The signature takes 8 bytes and the IHDR chunk 25, so 40 bytes end inside the type of the
    // IDAT chunk. The header is readable, with the right size, but there is no pixel data.
    const Bytes truncated(good.begin(), good.begin() + 40);
    const Bytes garbage(600, 0x5A);
    for (const Bytes* bad : {&truncated, &garbage}) {
        build(*bad, good);
        EXPECT_TRUE(g->tiles.empty());
        build(good, *bad);
        EXPECT_TRUE(g->tiles.empty());
        EXPECT_TRUE(g->entities.empty());
    }
    // A null pointer with a count of zero must end the same way as an image that cannot be
    // decoded.
    level_build(good.data(), static_cast<int>(good.size()), nullptr, 0);
    EXPECT_TRUE(g->tiles.empty());
}

TEST_F(LevelTest, ThreeChannelImageIsDecodedRightOrRejected) {
    // raylib keeps a PNG's own channel count (this image would come back as 24-bit RGB and be
    // turned away); a backend may also convert it to RGBA, which the build can then read. Either
    // way nothing may be read past the pixels, and whatever is built must be right.
    Bytes rgb;
    // Three bytes a pixel make 49152 bytes in all; a scan that took four for each of the 16384
    // cells would need 65536 and run past the end.
    for (int i = 0; i < GRID_SIZE * GRID_SIZE; ++i)
        rgb.insert(rgb.end(), {0x6A, 0xBE, 0x30});
    const Bytes tiles = encode_png(GRID_SIZE, GRID_SIZE, 3, rgb);
    build(tiles, encode(blank_picture(GRID_SIZE, GRID_SIZE, 0, 0)));
    // An empty level means the image was turned away, which is an accepted outcome, so the test
    // passes here. The checks below apply only when the image was converted and built.
    if (g->tiles.empty()) return;
    ASSERT_EQ(g->tiles.size(), 16384u);
    for (const Tile& tile : g->tiles) {
        ASSERT_EQ(tile.kind, TileKind::GRASS);
        ASSERT_EQ(tile.height, TileHeight::GROUND);
    }
}

} // namespace
