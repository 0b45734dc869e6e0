// SPDX-License-Identifier: MIT
// kept_run.cpp - continuing a run from the main menu.
//
// Escape leaves the record as it is, so the run it holds is the kept run: continuing just goes
// back to the playing screen. A new run from the menu replaces the record and with it the kept
// run, as it always did; so nothing needs copying, and the kept run ends exactly when a new one
// starts.
#include "kept_run.h"

#include "context.h"
#include "controls.h"
#include "game_state.h"
#include "panel_scale.h"
#include "text_panel.h"

void keep_run() {
    g->run_kept = g->eggs_destroyed != g->eggs_total;
}

bool continue_kept_run() {
    if (!g->run_kept || !continue_pressed()) return false;
    g->run_kept = false;
    g->screen = Screen::PLAYING;
    return true;
}

void draw_kept_run_panel() {
    if (!g->run_kept) return;
    draw_continue_panel(g->eggs_total - g->eggs_destroyed);
}

void draw_continue_panel(int eggs_left) {
    // NOTE: the bottom right corner, where the menu picture leaves room under its own text.
    Panel panel = scaled_panel_style();
    panel.h_align = HAlignment::RIGHT;
    panel.v_align = VAlignment::BOTTOM;
    text_panel(panel, scratch_format("%s  CONTINUE\n%d EGGS LEFT", control_name(Control::CONTINUE),
                                     eggs_left));
}
