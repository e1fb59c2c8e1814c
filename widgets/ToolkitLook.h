/*
 * Holds the theme as plain values in one shared object, which drawing and layout code reads
 * through toolkitLook() when it needs them. Nothing is notified of a change: a value read on each
 * draw follows at the next draw, while the default text colour is copied into a window when it is
 * constructed or created and stays as it was.
 */
#pragma once
// The look of the toolkit core: frame sizes, colours, the caption font and the opening-animation
// speeds. Members carry the names of their configuration keys ("GlobalParam." + name) so the
// configuration reader can copy them across one by one; until it does, these defaults hold.

#include "widgets/Painter.h"

#include <string>

namespace kelvra {

struct ToolkitLook {
    // Counts in Window::borderSize() only for windows with the Border style, but drawCaption
    // insets the caption strip by it whatever the style.
    int w2d_border_size { 0 };
    // Half of this also limits caption dragging: at 20, a captioned window can go at most 10 above
    // the top of the client area.
    int w2d_caption_size { 20 };
    // Size class and weight that drawCaption selects for the title; it puts the earlier selection
    // back afterwards.
    int CAPRION_FS { 1 };
    int CAPRION_FW { 700 };

    // Window copies only red, green and blue from here; the alpha of its text colour is left
    // alone.
    Rgba w2d_color_def_fonts { 0, 0, 0, -1 };
    // drawBackground passes the alpha on as well, so 200 takes effect there, unlike the alpha of
    // w2d_fill_color.
    Rgba w2d_color_background { 255, 255, 255, 200 };
    Rgba w2d_color_background_lines { 0, 0, 0, 255 };
    // fillBackground takes red, green and blue and passes -1 as alpha itself, so another alpha set
    // here has no effect there.
    Rgba w2d_fill_color { 255, 255, 255, -1 };
    // Used for the top and left edges of a bordered window; the next colour is used for the right
    // and bottom ones.
    Rgba w2d_color_border_left_top { 255, 255, 255, 255 };
    Rgba w2d_color_border_right_bottom { 90, 90, 90, 255 };
    // Fills the lower half of the caption strip as it is; the upper half gets it raised by
    // captionHighlight.
    Rgba w2d_color_caption { 255, 255, 255, -1 };
    // The title is drawn with alpha -1 whatever alpha stands here.
    Rgba w2d_color_caption_fonts { 0, 0, 0, -1 };
    Rgba w2d_color_frame_out { 255, 255, 255, -1 };
    Rgba w2d_color_frame_in { 128, 128, 128, -1 };
    Rgba w2d_color_disabled_text { 128, 128, 128, 255 };
    Rgba w2d_color_hedline_text_back { 51, 102, 204, -1 };
    Rgba w2d_color_hedline_text_font { 255, 255, 255, -1 };
    Rgba w2d_color_hedline_text_back_disable { 210, 210, 210, -1 };
    // Picture buttons of the menu bar.
    Rgba w2d_color_os_menu_font { 0, 0, 0, -1 };
    Rgba w2d_text_window_focus_frame { 0, 0, 0, -1 };
    // Buttons and check boxes.
    int BT_FS { 1 };
    int BT_FW { 700 };
    int BT_FS_checkbox { 1 };
    int BT_FW_checkbox { 400 };
    int shadow_bt_txt { 0 };
    Rgba w2d_color_button_back_normal { 57, 147, 17, 255 };
    Rgba w2d_color_button_text_normal { 255, 255, 255, -1 };
    Rgba w2d_color_button_text_normal_sh { 0, 0, 0, -1 };
    Rgba w2d_color_button_text_mouseon { 255, 255, 200, -1 };
    Rgba w2d_color_button_text_mouseon_sh { 0, 0, 0, -1 };
    Rgba w2d_color_button_text_down { 230, 230, 230, -1 };
    Rgba w2d_color_button_text_down_sh { 0, 0, 0, -1 };
    Rgba w2d_color_button_text_disable { 160, 160, 160, -1 };
    Rgba w2d_color_button_text_disable_sh { 90, 90, 90, -1 };
    Rgba w2d_color_checkbox_text { 0, 0, 0, -1 };
    Rgba w2d_color_button_mouseon_frame { 0, 0, 0, 255 };
    Rgba w2d_color_checkbox_mouseon_frame { 0, 0, 0, 255 };
    // Theme members without keys of their own.
    Rgba w2d_color_button_face_edge { 30, 80, 10, 255 };
    int w2d_button_highlight_step { 20 };
    Rgba w2d_color_button_disabled_mark { 150, 150, 150, -1 };
    // Group boxes.
    Rgba w2d_color_groupbox_frame { 200, 200, 200, -1 };
    Rgba w2d_color_groupbox_fill { 255, 255, 255, -1 };
    Rgba w2d_color_groupbox_gradian1 { 255, 255, 255, -1 };
    Rgba w2d_color_groupbox_gradian2 { 200, 200, 200, -1 };
    Rgba w2d_color_groupbox_text { 0, 0, 0, -1 };
    int BT_FS_groupbox { 1 };
    int BT_FW_groupbox { 700 };
    // Fly tips.
    int w2d_flytip_show_time { 2 };
    // tipRect measures the tip with this size class and weight, so a tip drawn in another font may
    // not fit its rectangle.
    int FLY_FS { 0 };
    int FLY_FW { 700 };
    Rgba w2d_color_flytip_text { 255, 240, 255, -1 };
    Rgba w2d_color_flytip_fill { 38, 132, 12, 180 };
    int w2d_flytip_border { 1 };
    Rgba w2d_color_flytip_border { 84, 167, 27, 150 };
    // Edit boxes and the memo editor.
    Rgba w2d_color_edit_focus_frame { 150, 150, 150, -1 };
    Rgba w2d_color_edit_mouseon_frame { 120, 120, 120, -1 };
    Rgba w2d_color_edit_text { 0, 0, 0, -1 };
    Rgba w2d_color_edit_readonly_back { 200, 200, 200, -1 };
    Rgba w2d_color_edit_cursor { 0, 0, 0, -1 };
    // List and combo boxes.
    int LB_FS { 1 };
    int LB_FW { 400 };
    Rgba w2d_color_listbox_focus_frame { 150, 150, 150, -1 };
    Rgba w2d_color_listbox_mouseon_frame { 150, 150, 150, -1 };
    int CB_FS { 1 };
    int CB_FW { 400 };
    Rgba w2d_color_combobox_focus_frame { 150, 150, 150, -1 };
    // Scroll bars.
    int ScrollBarWidth { 21 };
    int ScrollBarSpinButtonHeight { 19 };
    int ScrollBarMinSlideHeight { 25 };
    Rgba w2d_scroll_slider_normal { 135, 204, 104, -1 };
    Rgba w2d_scroll_slider_line { 0, 0, 0, -1 };
    Rgba w2d_scroll_slider_mouse_on { 155, 224, 124, -1 };
    Rgba w2d_scroll_slider_mouse_capture { 115, 184, 84, -1 };
    Rgba w2d_color_scroll_track { 220, 220, 220, 255 };
    Rgba w2d_color_scroll_thumb { 170, 170, 170, -1 };
    Rgba w2d_color_scroll_thumb_active { 0, 0, 0, -1 };
    int w2d_scroll_thumb_highlight_step { 15 };
    // The message box's text font.
    int MSB_FS { 1 };
    int MSB_FW { 700 };
    // The theme's brightening of the caption strip's upper half.
    int captionHighlight { 10 };
    // The theme's outline of a window growing in.
    Rgba animationOutline { 0, 0, 0, 255 };

    // The speeds are used when startAnimation is called with speed -1. This one serves each kind
    // outside 2 to 7; kinds 2 to 5 take down, up, left and right, 6 the menu speed and 7 the blend
    // speed.
    double w2d_window_show_animation_speed_center { 3.0 };
    double w2d_window_show_animation_speed_down { 8.0 };
    double w2d_window_show_animation_speed_up { 8.0 };
    double w2d_window_show_animation_speed_left { 8.0 };
    double w2d_window_show_animation_speed_right { 8.0 };
    double w2d_window_show_animation_speed_blend { 7.0 };
    double w2d_window_show_menu_animation_speed { 8.0 };
    int w2d_window_show_animation_frame { 255 };

    // Menus and popup menus.
    int MN_FS { 1 };
    int MN_FW { 400 };
    int OSM_FS { 1 };
    int OSM_FW { 700 };
    double MinimuMenuWidth { 150.0 };
    double menuSpace { 3.0 };
    double MenuIconSizeX { 16.0 };
    double MenuIconSizeY { 16.0 };
    int menuSeparator { 1 };
    Rgba w2d_color_menu_separator_line { 200, 200, 200, -1 };
    std::string szBmp_menucheck_normal { "menucheck_normal.png" };
    // The menu bar.
    double os_menu_height { 24.0 };
    double os_menu_start_spece { 10.0 };
    double os_menu_item_spece { 1.5 };
    Rgba w2d_color_os_menu_background { 230, 230, 230, 255 };
    // Icon tool bars.
    int TB_FS { 0 };
    int TB_FW { 700 };
    int w2d_toolbar_iconsizeX { 16 };
    int w2d_toolbar_iconsizeY { 16 };
    int w2d_toolbar_border { 0 };
    Rgba w2d_color_toolbar_font { 0, 0, 0, -1 };
    Rgba w2d_color_toolbar_font_shadow { 230, 230, 230, -1 };
    Rgba w2d_color_toolbar_border { 0, 0, 0, -1 };
    Rgba w2d_color_toolbar_separate_lines { 200, 200, 200, -1 };
    Rgba w2d_color_tbar_icon { 255, 255, 255, -1 };
    // Drag grips.
    int w2_show_window_contents_while_dragging { 1 };
    int w2_outline_dragging_size { 1 };
    Rgba w2_color_outline_dragging { 0, 0, 0, -1 };
    Rgba w2d_color_resize_lines { 240, 240, 240, -1 };
};

// Returns a changeable reference to the one shared object, so an assignment through it affects all
// later readers.
ToolkitLook& toolkitLook();

} // namespace kelvra
