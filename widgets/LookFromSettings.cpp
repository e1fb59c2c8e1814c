/*
 * Copies configuration values into the toolkit's look, member by member under the same name, and
 * then corrects the result so that text can be read. lookFromSettings does one complete pass: the
 * copying comes first and makeLegible last, because the correction works on the colours just
 * copied. followSettings runs that pass at once and registers it as a change listener, so later
 * changes go down the same path. Data flows one way, from globalParam to toolkitLook(), and the
 * corrected colours are not written back to the settings.
 */
#include "widgets/LookFromSettings.h"

#include "core/GlobalParam.h"
#include "widgets/LookLegibility.h"
#include "widgets/ToolkitLook.h"

namespace kelvra {

namespace {

// A colour of three components has no alpha of its own: -1 draws it opaque.
template <size_t N>
Rgba colour(const int32_t (&c)[N])
{
    // The size is deduced from the member passed in, so a setting with another number of
    // components stops the build here.
    static_assert(N == 3 || N == 4);
    // The index is N - 1 rather than 3 so that it stays inside the array when N is 3, where that
    // branch is still compiled. {10, 20, 30} gives alpha -1, and {10, 20, 30, 128} gives alpha
    // 128.
    return Rgba { c[0], c[1], c[2], N == 4 ? c[N - 1] : -1 };
}

} // namespace

// Every colour that makeLegible may change is copied afresh before it runs. Repeated passes
// therefore start from the configured values and do not pile corrections on top of earlier ones.
void lookFromSettings(const GlobalParam& g, ToolkitLook& look)
{
// The member name is written once and used on both sides, so a name missing from either struct
// fails to compile. This form is for component arrays, which need colour() to become an Rgba.
#define COPY_COLOUR(member) look.member = colour(g.member)
#define COPY(member) look.member = g.member
    COPY_COLOUR(w2d_color_def_fonts);
    COPY_COLOUR(w2d_color_background);
    COPY_COLOUR(w2d_color_background_lines);
    COPY_COLOUR(w2d_fill_color);
    COPY_COLOUR(w2d_color_border_left_top);
    COPY_COLOUR(w2d_color_border_right_bottom);
    COPY_COLOUR(w2d_color_caption);
    COPY_COLOUR(w2d_color_caption_fonts);
    COPY_COLOUR(w2d_color_frame_out);
    COPY_COLOUR(w2d_color_frame_in);
    COPY_COLOUR(w2d_color_disabled_text);
    COPY_COLOUR(w2d_color_hedline_text_back);
    COPY_COLOUR(w2d_color_hedline_text_font);
    COPY_COLOUR(w2d_color_hedline_text_back_disable);
    COPY_COLOUR(w2d_color_os_menu_font);
    COPY_COLOUR(w2d_text_window_focus_frame);
    COPY_COLOUR(w2d_color_button_back_normal);
    COPY_COLOUR(w2d_color_button_text_normal);
    COPY_COLOUR(w2d_color_button_text_normal_sh);
    COPY_COLOUR(w2d_color_button_text_mouseon);
    COPY_COLOUR(w2d_color_button_text_mouseon_sh);
    COPY_COLOUR(w2d_color_button_text_down);
    COPY_COLOUR(w2d_color_button_text_down_sh);
    COPY_COLOUR(w2d_color_button_text_disable);
    COPY_COLOUR(w2d_color_button_text_disable_sh);
    COPY_COLOUR(w2d_color_checkbox_text);
    COPY_COLOUR(w2d_color_button_mouseon_frame);
    COPY_COLOUR(w2d_color_checkbox_mouseon_frame);
    COPY_COLOUR(w2d_color_groupbox_frame);
    COPY_COLOUR(w2d_color_groupbox_fill);
    COPY_COLOUR(w2d_color_groupbox_gradian1);
    COPY_COLOUR(w2d_color_groupbox_gradian2);
    COPY_COLOUR(w2d_color_groupbox_text);
    COPY_COLOUR(w2d_color_flytip_text);
    COPY_COLOUR(w2d_color_flytip_fill);
    COPY_COLOUR(w2d_color_flytip_border);
    COPY_COLOUR(w2d_color_edit_focus_frame);
    COPY_COLOUR(w2d_color_edit_mouseon_frame);
    COPY_COLOUR(w2d_color_edit_text);
    COPY_COLOUR(w2d_color_edit_readonly_back);
    COPY_COLOUR(w2d_color_edit_cursor);
    COPY(LB_FS);
    COPY(LB_FW);
    COPY_COLOUR(w2d_color_listbox_focus_frame);
    COPY_COLOUR(w2d_color_listbox_mouseon_frame);
    COPY(CB_FS);
    COPY(CB_FW);
    COPY_COLOUR(w2d_color_combobox_focus_frame);
    COPY(ScrollBarWidth);
    COPY(ScrollBarSpinButtonHeight);
    COPY(ScrollBarMinSlideHeight);
    COPY_COLOUR(w2d_scroll_slider_normal);
    COPY_COLOUR(w2d_scroll_slider_line);
    COPY_COLOUR(w2d_scroll_slider_mouse_on);
    COPY_COLOUR(w2d_scroll_slider_mouse_capture);
    COPY_COLOUR(w2d_color_scroll_track);
    COPY_COLOUR(w2d_color_scroll_thumb);
    COPY_COLOUR(w2d_color_scroll_thumb_active);
    COPY(w2d_scroll_thumb_highlight_step);
    COPY(w2d_border_size);
    COPY(w2d_caption_size);
    COPY(CAPRION_FS);
    COPY(CAPRION_FW);
    COPY(BT_FS);
    COPY(BT_FW);
    COPY(BT_FS_checkbox);
    COPY(BT_FW_checkbox);
    COPY(shadow_bt_txt);
    COPY(BT_FS_groupbox);
    COPY(BT_FW_groupbox);
    COPY(w2d_flytip_show_time);
    COPY(FLY_FS);
    COPY(FLY_FW);
    COPY(w2d_flytip_border);
    COPY(MSB_FS);
    COPY(MSB_FW);
    COPY(MN_FS);
    COPY(MN_FW);
    COPY(OSM_FS);
    COPY(OSM_FW);
    COPY(MinimuMenuWidth);
    COPY(menuSpace);
    COPY(MenuIconSizeX);
    COPY(MenuIconSizeY);
    COPY(menuSeparator);
    COPY_COLOUR(w2d_color_menu_separator_line);
    // An empty name is not copied, so the look keeps the picture name it already holds.
    if (!g.szBmp_menucheck_normal.empty())
        COPY(szBmp_menucheck_normal);
    COPY(os_menu_height);
    COPY(os_menu_start_spece);
    COPY(os_menu_item_spece);
    COPY_COLOUR(w2d_color_os_menu_background);
    COPY(TB_FS);
    COPY(TB_FW);
    COPY(w2d_toolbar_iconsizeX);
    COPY(w2d_toolbar_iconsizeY);
    COPY(w2d_toolbar_border);
    COPY_COLOUR(w2d_color_toolbar_font);
    COPY_COLOUR(w2d_color_toolbar_font_shadow);
    COPY_COLOUR(w2d_color_toolbar_border);
    COPY_COLOUR(w2d_color_toolbar_separate_lines);
    COPY_COLOUR(w2d_color_tbar_icon);
    COPY(w2_show_window_contents_while_dragging);
    COPY(w2_outline_dragging_size);
    COPY_COLOUR(w2_color_outline_dragging);
    COPY_COLOUR(w2d_color_resize_lines);
    COPY(w2d_window_show_animation_frame);
    COPY(w2d_window_show_animation_speed_center);
    COPY(w2d_window_show_animation_speed_down);
    COPY(w2d_window_show_animation_speed_up);
    COPY(w2d_window_show_animation_speed_left);
    COPY(w2d_window_show_animation_speed_right);
    COPY(w2d_window_show_animation_speed_blend);
    COPY(w2d_window_show_menu_animation_speed);
#undef COPY
#undef COPY_COLOUR
    // Has to follow the copies, or they would overwrite its corrections. For example, a black
    // background with alpha 128 under a white label leaves here with alpha 240, the first value at
    // which the scene behind differs by at most 1.1:1.
    makeLegible(look);
}

void followSettings()
{
    // Shared by all calls, so the listener is registered only once however often this function
    // runs.
    static bool following = false;
    if (!following) {
        following = true;
        GlobalParam::addChangeListener([] { lookFromSettings(globalParam, toolkitLook()); });
    }
    // Outside the condition, so a repeated call still refreshes the look.
    lookFromSettings(globalParam, toolkitLook());
}

} // namespace kelvra
