// SPDX-License-Identifier: MIT
/*
 * rshapes.cpp - filled and outlined rectangles and pixels (raylib's shapes module).
 *
 * NOTES:
 *   Every shape is one or more flat-coloured quads through draw_quad(), so the 2D camera applies
 *   to shapes exactly as to textures. Rectangles cover the pixels whose centres lie inside them:
 *   DrawRectangle(10, 10, 4, 2) fills columns 10..13 of rows 10..11.
 *
 * DEPENDENCIES: rcore (draw_quad).
 */
#include "rcore_internal.h"

//----------------------------------------------------------------------------------------------
// Definitions
//----------------------------------------------------------------------------------------------

// Draws a one-pixel square.
void DrawPixel(int posX, int posY, Color color) {
    DrawRectangle(posX, posY, 1, 1, color);
}

// Draws a filled rectangle given in whole pixels.
void DrawRectangle(int posX, int posY, int width, int height, Color color) {
    DrawRectangleRec(Rectangle{static_cast<float>(posX), static_cast<float>(posY),
                               static_cast<float>(width), static_cast<float>(height)},
                     color);
}

// Draws a filled rectangle.
void DrawRectangleRec(Rectangle rec, Color color) {
    const Vector2 corners[4] = {{rec.x, rec.y},
                                {rec.x + rec.width, rec.y},
                                {rec.x + rec.width, rec.y + rec.height},
                                {rec.x, rec.y + rec.height}};
    static const Vector2 NO_UV[4] = {};
    draw_quad(nullptr, corners, NO_UV, color);
}

// Draws a one-pixel outline just inside the rectangle.
void DrawRectangleLines(int posX, int posY, int width, int height, Color color) {
    DrawRectangleLinesEx(Rectangle{static_cast<float>(posX), static_cast<float>(posY),
                                   static_cast<float>(width), static_cast<float>(height)},
                         1.0f, color);
}

// Draws an outline of four bands inside the rectangle: top and bottom span the full width,
// left and right fill the height between them, so no pixel is covered twice.
void DrawRectangleLinesEx(Rectangle rec, float lineThick, Color color) {
    // NOTE: a band thicker than the rectangle allows is cut to half the shorter side, as raylib
    // does, so the outline becomes a filled rectangle instead of spilling outside.
    if (lineThick > rec.width || lineThick > rec.height) {
        lineThick = rec.width >= rec.height ? rec.height / 2.0f : rec.width / 2.0f;
    }
    float inner_height = rec.height - lineThick * 2.0f;
    DrawRectangleRec(Rectangle{rec.x, rec.y, rec.width, lineThick}, color);
    DrawRectangleRec(Rectangle{rec.x, rec.y + rec.height - lineThick, rec.width, lineThick}, color);
    DrawRectangleRec(Rectangle{rec.x, rec.y + lineThick, lineThick, inner_height}, color);
    DrawRectangleRec(
        Rectangle{rec.x + rec.width - lineThick, rec.y + lineThick, lineThick, inner_height},
        color);
}
