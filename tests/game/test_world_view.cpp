// SPDX-License-Identifier: MIT
// World view: which cells are drawn (against a brute-force disc), the sprite of every kind, and
// the layer order within and across cells, read back from the screen. The sprite sheet is a
// fixture made here: every 32 x 32 cell one solid colour, so a pixel tells which sprite won.
#include <gtest/gtest.h>

#include <vector>

#include "display_check.h"
#include "sprite_sheet_layout.h"
#include "world_view.h"

namespace {

constexpr int WINDOW_SIZE = 256;
constexpr Color BACKGROUND = {0, 0, 0, 255};

// The slow, obvious disc: every cell of the grid closer than 12 to the centre, row by row.
std::vector<IVec2> reference_cells(IVec2 center) {
    std::vector<IVec2> cells;
    for (int y = 0; y < GRID_SIZE; ++y) {
        for (int x = 0; x < GRID_SIZE; ++x) {
            int dx = x - center.x, dy = y - center.y;
            if (dx * dx + dy * dy < 144) cells.push_back({x, y});
        }
    }
    return cells;
}

std::vector<IVec2> listed_cells(IVec2 center) {
    IVec2 cells[MAX_VISIBLE_CELLS];
    int count = visible_cells(center, cells);
    return std::vector<IVec2>(cells, cells + count);
}

bool contains(const std::vector<IVec2>& cells, IVec2 cell) {
    for (IVec2 c : cells)
        if (c == cell) return true;
    return false;
}

TEST(VisibleCells, MatchTheBruteForceDiscInDrawingOrder) {
    const IVec2 centers[] = {{0, 0},   {127, 127}, {64, 64}, {0, 127},  {127, 0},
                             {11, 11}, {12, 12},   {13, 5},  {116, 3},  {115, 64},
                             {5, 120}, {60, 0},    {0, 60},  {127, 60}, {60, 127}};
    for (IVec2 center : centers) {
        std::vector<IVec2> want = reference_cells(center);
        std::vector<IVec2> got = listed_cells(center);
        ASSERT_EQ(got.size(), want.size()) << center.x << "," << center.y;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_TRUE(got[i] == want[i]) << center.x << "," << center.y << " item " << i;
        }
    }
}

TEST(VisibleCells, DiscBoundaryAndCorners) {
    std::vector<IVec2> cells = listed_cells({64, 64});
    EXPECT_EQ(cells.size(), 437u);
    EXPECT_TRUE(contains(cells, {64 + 11, 64 + 4})); // squared distance 137
    EXPECT_FALSE(contains(cells, {64 + 8, 64 + 9})); // 145
    EXPECT_FALSE(contains(cells, {64 + 12, 64}));    // exactly 12
    EXPECT_FALSE(contains(cells, {64 - 12, 64}));    // exactly 12, on the longer side
    EXPECT_TRUE(contains(cells, {64 - 11, 64}));

    // At the top corner only the quarter inside the map: rows and columns 0..11.
    for (IVec2 c : listed_cells({0, 0})) {
        EXPECT_LE(c.x, 11);
        EXPECT_LE(c.y, 11);
    }
    EXPECT_EQ(listed_cells({0, 0}).size(), reference_cells({0, 0}).size());
    // At the bottom corner rows and columns 115..127.
    std::vector<IVec2> corner = listed_cells({127, 127});
    EXPECT_TRUE(contains(corner, {116, 127}));
    EXPECT_FALSE(contains(corner, {115, 127}));
    for (IVec2 c : corner) {
        EXPECT_GE(c.x, 115);
        EXPECT_GE(c.y, 115);
    }
}

TEST(VisibleCells, NeverMoreThan437AnywhereOnTheGrid) {
    for (int y = 0; y < GRID_SIZE; ++y)
        for (int x = 0; x < GRID_SIZE; ++x)
            ASSERT_LE(listed_cells({x, y}).size(), 437u) << x << "," << y;
}

TEST(ProjectCell, MapsTheCornersOfTheGrid) {
    struct Case {
        IVec2 cell;
        Vector2 point;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}},         {{1, 0}, {16, 8}},         {{0, 1}, {-16, 8}},
        {{127, 0}, {2032, 1016}}, {{0, 127}, {-2032, 1016}}, {{127, 127}, {0, 2032}},
        {{9, 46}, {-592, 440}},
    };
    for (const Case& c : cases) {
        Vector2 p = project_cell(c.cell);
        EXPECT_EQ(p.x, c.point.x) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(p.y, c.point.y) << c.cell.x << "," << c.cell.y;
    }
}

// -- Drawing ---------------------------------------------------------------------------------

bool same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

constexpr int SHEET_SIZE = static_cast<int>(SPRITE_SHEET_SIZE);
constexpr int CELL_SIZE = static_cast<int>(SPRITE_CELL_SIZE);

// The fixture colour of the sheet cell whose top-left corner is (x, y).
Color sprite_colour(int x, int y) {
    return Color{static_cast<unsigned char>(30 + x), static_cast<unsigned char>(30 + y), 200, 255};
}

Color sprite_colour(Vector2 corner) {
    return sprite_colour(static_cast<int>(corner.x), static_cast<int>(corner.y));
}

// Every cell of the sheet one opaque colour; only the wall overlay is opaque in its top half
// alone, so the raised wall under it stays visible below.
Texture2D fixture_sheet() {
    Image image = GenImageColor(SHEET_SIZE, SHEET_SIZE, Color{0, 0, 0, 0});
    auto* pixels = static_cast<Color*>(image.data);
    for (int y = 0; y < SHEET_SIZE; ++y) {
        for (int x = 0; x < SHEET_SIZE; ++x) {
            int cx = x / CELL_SIZE * CELL_SIZE, cy = y / CELL_SIZE * CELL_SIZE;
            bool overlay = same(sprite_colour(cx, cy), sprite_colour(SPRITE_OVERLAY_WALL));
            if (overlay && y - cy >= CELL_SIZE / 2) continue;
            pixels[y * SHEET_SIZE + x] = sprite_colour(cx, cy);
        }
    }
    Texture2D texture = LoadTextureFromImage(image);
    UnloadImage(image);
    return texture;
}

const Color OVERLAY = sprite_colour(SPRITE_OVERLAY_WALL);
const Color ROCK = sprite_colour(SPRITE_TILE_ROCK);
const Color DIRT = sprite_colour(SPRITE_TILE_DIRT);
const Color SAND = sprite_colour(SPRITE_TILE_SAND);
const Color BALL = sprite_colour(SPRITE_ENTITY_BALL);
const Color EGG = sprite_colour(SPRITE_ENTITY_EGG);
const Color PUSH_EGG = sprite_colour(SPRITE_ENTITY_PUSH_EGG);
const Color HARD_EGG = sprite_colour(SPRITE_ENTITY_HARD_EGG);
const Color MUSHROOMS = sprite_colour(SPRITE_FEATURE_MUSHROOMS);
const Color FACING_DOWN = sprite_colour(SPRITE_FACING_DOWN);
const Color FACING_LEFT = sprite_colour(SPRITE_FACING_LEFT);

// Sample points relative to a cell's world point: only non-ground sprites reach ABOVE, every
// layer covers MIDDLE, and only a ground sprite reaches BELOW.
constexpr Vector2 ABOVE = {0, -12};
constexpr Vector2 MIDDLE = {0, 4};
constexpr Vector2 BELOW = {0, 20};

constexpr Tile HOLE = {TileKind::NONE, TileHeight::GROUND, TileFeature::NONE};

std::string describe(Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

class WorldView : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (window_possible()) InitWindow(WINDOW_SIZE, WINDOW_SIZE, "world view");
    }
    static void TearDownTestSuite() {
        if (window_possible()) CloseWindow();
    }

    void SetUp() override {
        SKIP_WITHOUT_DISPLAY();
        game_memory_create();
        g->tiles.assign(GRID_SIZE * GRID_SIZE, HOLE);
        g->spritesheet = fixture_sheet();
        // The player stands on a hole far from the cells under test unless a test moves him,
        // so he draws nothing.
        g->player.pos = {60, 60};
        tile_at({60, 60}) = HOLE;
    }

    void TearDown() override {
        if (IsSkipped()) return;
        game_memory_release();
        g = nullptr;
    }

    // Draws the world with the camera centred on `focus` at zoom 1 and keeps the screen.
    void draw(IVec2 focus) {
        Vector2 target = project_cell(focus);
        Camera2D camera = {{WINDOW_SIZE * 0.5f, WINDOW_SIZE * 0.5f}, target, 0.0f, 1.0f};
        BeginDrawing();
        ClearBackground(BACKGROUND);
        BeginMode2D(camera);
        draw_world();
        EndMode2D();
        UnloadImage(screen_);
        screen_ = LoadImageFromScreen();
        EndDrawing();
        focus_ = target;
    }

    // The screen colour at a cell's world point plus an offset (after draw()).
    Color at(IVec2 cell, Vector2 offset) const {
        Vector2 p = project_cell(cell);
        int x = static_cast<int>(p.x + offset.x - focus_.x) + WINDOW_SIZE / 2;
        int y = static_cast<int>(p.y + offset.y - focus_.y) + WINDOW_SIZE / 2;
        return static_cast<Color*>(screen_.data)[y * screen_.width + x];
    }

    void expect_colour(IVec2 cell, Vector2 offset, Color want, const std::string& what) const {
        Color got = at(cell, offset);
        EXPECT_TRUE(same(got, want))
            << what << ": got " << describe(got) << ", want " << describe(want);
    }

    Image screen_{};
    Vector2 focus_{};

  public:
    ~WorldView() override { UnloadImage(screen_); }
};

constexpr IVec2 CELL = {64, 64};

TEST_F(WorldView, EachKindDrawsItsSprite) {
    struct Case {
        TileKind kind;
        Vector2 sprite;
    };
    const Case tiles[] = {
        {TileKind::ROCK, SPRITE_TILE_ROCK},         {TileKind::DIRT, SPRITE_TILE_DIRT},
        {TileKind::GRASS, SPRITE_TILE_GRASS},       {TileKind::SAND, SPRITE_TILE_SAND},
        {TileKind::EGG_FULL, SPRITE_TILE_EGG_FULL}, {TileKind::EGG_1, SPRITE_TILE_EGG_1},
        {TileKind::EGG_2, SPRITE_TILE_EGG_2},       {TileKind::EGG_3, SPRITE_TILE_EGG_3},
        {TileKind::BALL, SPRITE_TILE_BALL},
    };
    for (const Case& c : tiles) {
        tile_at(CELL) = {c.kind, TileHeight::GROUND, TileFeature::NONE};
        draw(CELL);
        expect_colour(CELL, BELOW, sprite_colour(c.sprite),
                      "tile " + std::to_string(static_cast<int>(c.kind)));
        expect_colour(CELL, ABOVE, BACKGROUND, "ground drawn 8 lower");
    }

    struct FeatureCase {
        TileFeature feature;
        Vector2 sprite;
    };
    const FeatureCase features[] = {{TileFeature::BROKEN_EGG, SPRITE_FEATURE_BROKEN_EGG},
                                    {TileFeature::MUSHROOMS, SPRITE_FEATURE_MUSHROOMS},
                                    {TileFeature::ROCKS, SPRITE_FEATURE_ROCKS},
                                    {TileFeature::FLOWERS, SPRITE_FEATURE_FLOWERS}};
    for (const FeatureCase& c : features) {
        tile_at(CELL) = {TileKind::ROCK, TileHeight::GROUND, c.feature};
        draw(CELL);
        expect_colour(CELL, ABOVE, sprite_colour(c.sprite), "feature");
    }
}

TEST_F(WorldView, EntitiesAndFacingsDrawTheirSprites) {
    struct Case {
        EntityKind kind;
        Vector2 sprite;
    };
    // The player entity kind looks like the player facing down; a ball entity like a ball tile.
    const Case entities[] = {{EntityKind::PLAYER, SPRITE_FACING_DOWN},
                             {EntityKind::EGG, SPRITE_ENTITY_EGG},
                             {EntityKind::PUSH_EGG, SPRITE_ENTITY_PUSH_EGG},
                             {EntityKind::HARD_EGG, SPRITE_ENTITY_HARD_EGG},
                             {EntityKind::BALL, SPRITE_TILE_BALL}};
    tile_at(CELL) = {TileKind::ROCK, TileHeight::GROUND, TileFeature::NONE};
    for (const Case& c : entities) {
        g->entities.assign(1, Entity{c.kind, CELL});
        draw(CELL);
        expect_colour(CELL, ABOVE, sprite_colour(c.sprite), "entity");
    }
    g->entities.clear();

    struct Facing {
        Direction facing;
        Vector2 sprite;
    };
    const Facing facings[] = {{Direction::LEFT, SPRITE_FACING_LEFT},
                              {Direction::UP, SPRITE_FACING_UP},
                              {Direction::RIGHT, SPRITE_FACING_RIGHT},
                              {Direction::DOWN, SPRITE_FACING_DOWN}};
    g->player.pos = CELL;
    for (const Facing& c : facings) {
        g->facing = c.facing;
        draw(CELL);
        expect_colour(CELL, ABOVE, sprite_colour(c.sprite), "facing");
    }
}

TEST_F(WorldView, LayersWithinACellGroundFeatureEntityPlayer) {
    tile_at(CELL) = {TileKind::ROCK, TileHeight::GROUND, TileFeature::MUSHROOMS};
    draw(CELL);
    expect_colour(CELL, MIDDLE, MUSHROOMS, "feature over ground");
    expect_colour(CELL, BELOW, ROCK, "ground below the feature");

    g->entities.push_back({EntityKind::EGG, CELL});
    draw(CELL);
    expect_colour(CELL, MIDDLE, EGG, "entity over feature");

    g->player.pos = CELL;
    g->facing = Direction::LEFT;
    draw(CELL);
    expect_colour(CELL, MIDDLE, FACING_LEFT, "player over the entity on his cell");
    expect_colour(CELL, BELOW, ROCK, "ground still below");
}

TEST_F(WorldView, WallIsRaisedAndCoversFeatureEntityAndPlayer) {
    tile_at(CELL) = {TileKind::SAND, TileHeight::WALL, TileFeature::MUSHROOMS};
    g->entities.push_back({EntityKind::EGG, CELL});
    g->player.pos = CELL;
    draw(CELL);
    expect_colour(CELL, ABOVE, OVERLAY, "overlay on top");
    expect_colour(CELL, MIDDLE, SAND, "wall sprite over the player, under the overlay");
    expect_colour(CELL, BELOW, BACKGROUND, "no ground sprite under a wall");
}

TEST_F(WorldView, HoleDrawsNothingEvenWithThingsOnIt) {
    tile_at(CELL) = {TileKind::NONE, TileHeight::GROUND, TileFeature::MUSHROOMS};
    g->entities.push_back({EntityKind::EGG, CELL});
    g->player.pos = CELL;
    draw(CELL);
    for (Vector2 offset : {ABOVE, MIDDLE, BELOW})
        expect_colour(CELL, offset, BACKGROUND, "hole");
}

TEST_F(WorldView, OnlyTheFirstEntityOnACellIsDrawn) {
    tile_at(CELL) = {TileKind::ROCK, TileHeight::GROUND, TileFeature::NONE};
    // A destroyed entity earlier in the list does not hide a live one.
    g->entities = {
        {EntityKind::NONE, {-1, -1}}, {EntityKind::PUSH_EGG, CELL}, {EntityKind::HARD_EGG, CELL}};
    draw(CELL);
    expect_colour(CELL, ABOVE, PUSH_EGG, "first match in list order");

    // A first match of kind NONE ends the search: the entity after it is not drawn.
    g->entities = {{EntityKind::NONE, CELL}, {EntityKind::EGG, CELL}};
    draw(CELL);
    expect_colour(CELL, ABOVE, BACKGROUND, "first match is NONE");
    expect_colour(CELL, MIDDLE, ROCK, "ground only");
}

TEST_F(WorldView, WallBelowThePlayerCoversHim) {
    g->player.pos = CELL;
    g->facing = Direction::DOWN;
    tile_at(CELL) = {TileKind::ROCK, TileHeight::GROUND, TileFeature::NONE};
    tile_at({CELL.x + 1, CELL.y + 1}) = {TileKind::SAND, TileHeight::WALL, TileFeature::NONE};
    draw(CELL);
    expect_colour(CELL, {0, 4}, OVERLAY, "wall of the cell below over the player");
    expect_colour(CELL, {-4, -8}, FACING_DOWN, "player where the wall does not reach");
}

TEST_F(WorldView, LaterCellsCoverEarlierOnes) {
    g->entities.push_back({EntityKind::BALL, CELL});
    tile_at(CELL) = {TileKind::ROCK, TileHeight::GROUND, TileFeature::NONE};
    tile_at({CELL.x + 1, CELL.y}) = {TileKind::DIRT, TileHeight::GROUND, TileFeature::NONE};
    tile_at({CELL.x - 1, CELL.y}) = {TileKind::SAND, TileHeight::GROUND, TileFeature::NONE};
    draw(CELL);
    expect_colour(CELL, {8, 2}, DIRT, "the next cell's ground over this cell's ball");
    expect_colour(CELL, {-8, 2}, BALL, "the ball where the next cell does not reach");
    expect_colour(CELL, {-8, -4}, BALL, "this cell's ball over the previous cell's ground");
    expect_colour({CELL.x - 1, CELL.y}, {-8, 0}, SAND, "the previous cell where uncovered");
}

TEST_F(WorldView, DrawsOnlyCellsInsideTheDisc) {
    struct Case {
        IVec2 offset;
        bool drawn;
    };
    const Case cases[] = {{{11, 4}, true},   {{-11, -4}, true}, {{8, 9}, false}, {{12, 0}, false},
                          {{-12, 0}, false}, {{0, -12}, false}, {{0, 11}, true}, {{-11, 0}, true}};
    for (const Case& c : cases) {
        IVec2 cell = {g->player.pos.x + c.offset.x, g->player.pos.y + c.offset.y};
        g->tiles.assign(GRID_SIZE * GRID_SIZE, HOLE);
        tile_at(cell) = {TileKind::DIRT, TileHeight::GROUND, TileFeature::NONE};
        draw(cell);
        expect_colour(cell, MIDDLE, c.drawn ? DIRT : BACKGROUND,
                      std::to_string(c.offset.x) + "," + std::to_string(c.offset.y));
    }
}

TEST_F(WorldView, PlayerInTheMapCornersDrawsTheInsideOnly) {
    // Every cell is ground; with the player in a corner nothing outside the grid is read and
    // his own cell is drawn with him on it.
    g->tiles.assign(GRID_SIZE * GRID_SIZE,
                    Tile{TileKind::ROCK, TileHeight::GROUND, TileFeature::NONE});
    for (IVec2 corner : {IVec2{0, 0}, IVec2{127, 127}, IVec2{0, 127}, IVec2{127, 0}}) {
        g->player.pos = corner;
        draw(corner);
        expect_colour(corner, ABOVE, FACING_DOWN, "player in the corner");
    }
    // Above the top corner lies nothing of the map.
    g->player.pos = {0, 0};
    draw({0, 0});
    expect_colour({0, 0}, {0, -40}, BACKGROUND, "outside the map");
}

} // namespace
