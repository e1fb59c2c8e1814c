#pragma once
// The look of the toolkit core: frame sizes, colours, the caption font and the opening-animation
// speeds. Members carry the names of their configuration keys ("GlobalParam." + name) so the
// configuration reader can copy them across one by one; until it does, these defaults hold.

#include "widgets/Painter.h"

struct ToolkitLook {
    int w2d_border_size { 0 };
    int w2d_caption_size { 20 };
    int CAPRION_FS { 1 };
    int CAPRION_FW { 700 };

    Rgba w2d_color_def_fonts { 0, 0, 0, -1 };
    Rgba w2d_color_background { 255, 255, 255, 200 };
    Rgba w2d_color_background_lines { 0, 0, 0, 255 };
    Rgba w2d_fill_color { 255, 255, 255, -1 };
    Rgba w2d_color_border_left_top { 255, 255, 255, 255 };
    Rgba w2d_color_border_right_bottom { 90, 90, 90, 255 };
    Rgba w2d_color_caption { 255, 255, 255, -1 };
    Rgba w2d_color_caption_fonts { 0, 0, 0, -1 };
    Rgba w2d_color_frame_out { 255, 255, 255, -1 };
    Rgba w2d_color_frame_in { 128, 128, 128, -1 };
    Rgba w2d_color_disabled_text { 128, 128, 128, 255 };
    Rgba w2d_color_hedline_text_back { 51, 102, 204, -1 };
    Rgba w2d_color_hedline_text_font { 255, 255, 255, -1 };
    Rgba w2d_text_window_focus_frame { 0, 0, 0, -1 };
    // The theme's brightening of the caption strip's upper half.
    int captionHighlight { 10 };
    // The theme's outline of a window growing in.
    Rgba animationOutline { 0, 0, 0, 255 };

    double w2d_window_show_animation_speed_center { 3.0 };
    double w2d_window_show_animation_speed_down { 8.0 };
    double w2d_window_show_animation_speed_up { 8.0 };
    double w2d_window_show_animation_speed_left { 8.0 };
    double w2d_window_show_animation_speed_right { 8.0 };
    double w2d_window_show_animation_speed_blend { 7.0 };
    double w2d_window_show_menu_animation_speed { 8.0 };
    int w2d_window_show_animation_frame { 255 };
};

ToolkitLook& toolkitLook();
