// GlobalParam's two built-in widget themes: type 0 dark, any other type light. The theme is
// applied after the scene pack has been read and wins over the pack for every member it sets.

#include "core/GlobalParam.h"

#include <initializer_list>

namespace kelvra {

namespace {

// Copies the list to the front of a member array, whose length N the compiler deduces from the
// array reference. Elements past the end of the list keep their old value: { 1, 2, 3 } given to a
// four-element member changes elements 0 to 2 and leaves element 3 alone.
template <size_t N>
void set(int32_t (&member)[N], std::initializer_list<int32_t> values)
{
    size_t i = 0;
    // The bound check drops surplus values, so a four-value list given to a three-element member
    // loses its last value instead of writing past the array.
    for (int32_t v : values)
        if (i < N)
            member[i++] = v;
}

} // namespace

// Fills the shared globalParam in one pass: arrays through set(), with pick() where the two themes
// differ and a plain list where they agree, scalars by assignment. A member that is not named here
// keeps its earlier value, so a new themed member needs a value for both themes, or a switch would
// leave the former theme's colour in place.
void GlobalParam::applyTheme(int32_t type)
{
    GlobalParam& g = globalParam;
    const bool dark = type == 0;
    // The returned list refers to a temporary array that lives until the end of the full
    // expression containing the call. Passing the result straight to set() is therefore fine, but
    // keeping it in a variable for a later statement would leave it dangling.
    auto pick = [dark](std::initializer_list<int32_t> d, std::initializer_list<int32_t> l) {
        return dark ? d : l;
    };

    set(g.w2d_color_background_lines, { 0, 0, 0, 255 });
    set(g.w2d_color_os_menu_background_lines, { 0, 0, 0, 0 });
    set(g.w2_color_spinbar_text_outline, { 0, 0, 0 });

    set(g.w2d_color_background, pick({ 0, 0, 0, 180 }, { 240, 240, 240, 220 }));
    set(g.w2d_color_caption, pick({ 60, 60, 60, -1 }, { 180, 180, 180, -1 }));
    set(g.w2d_color_caption_fonts, pick({ 200, 200, 200 }, { 0, 0, 0 }));
    // This value and the next are the same in both themes, so they are assigned without a choice.
    g.CAPRION_FS = 1;
    g.CAPRION_FW = 700;
    set(g.w2d_color_border_left_top, pick({ 100, 100, 100, -1 }, { 180, 180, 180, -1 }));
    set(g.w2d_color_border_right_bottom, pick({ 100, 100, 100, -1 }, { 180, 180, 180, -1 }));
    set(g.w2d_fill_color, pick({ 100, 100, 100, -1 }, { 245, 245, 245, -1 }));
    set(g.w2d_color_def_fonts, pick({ 150, 150, 150 }, { 0, 0, 0 }));
    set(g.w2d_color_hedline_text_back, pick({ 220, 220, 220 }, { 100, 100, 100 }));
    set(g.w2d_color_hedline_text_font, pick({ 0, 0, 0 }, { 255, 255, 255 }));
    set(g.w2d_color_hedline_text_back_disable, pick({ 0, 0, 0 }, { 210, 210, 210 }));
    set(g.w2d_color_disabled_text, pick({ 130, 130, 130, -1 }, { 180, 180, 180, -1 }));
    set(g.w2d_color_button_back_normal, pick({ 30, 30, 30, 255 }, { 180, 180, 180, -1 }));
    set(g.w2d_color_button_text_normal, pick({ 180, 180, 180 }, { 0, 0, 0 }));
    set(g.w2d_color_button_text_mouseon, pick({ 180, 180, 180 }, { 0, 0, 0 }));
    set(g.w2d_color_button_text_down, pick({ 180, 180, 180 }, { 0, 0, 0 }));
    set(g.w2d_color_button_text_disable, pick({ 87, 87, 87 }, { 160, 160, 160 }));
    // The colour part only: the frame's alpha stays the pack's.
    set(g.w2d_color_button_mouseon_frame, pick({ 150, 150, 150 }, { 0, 0, 0 }));
    set(g.w2d_color_checkbox_text, pick({ 150, 150, 150 }, { 0, 0, 0 }));
    set(g.w2d_color_checkbox_mouseon_frame, pick({ 150, 150, 150 }, { 120, 120, 120 }));
    set(g.w2d_color_groupbox_frame, pick({ 80, 80, 80 }, { 150, 150, 150 }));
    set(g.w2d_color_edit_focus_frame, { 150, 150, 150 });
    set(g.w2d_color_listbox_focus_frame, { 150, 150, 150 });
    set(g.w2d_color_combobox_focus_frame, { 150, 150, 150 });
    set(g.w2d_color_listbox_mouseon_frame, { 150, 150, 150 });
    set(g.w2d_scroll_slider_normal, pick({ 30, 30, 30 }, { 180, 180, 180 }));
    set(g.w2d_scroll_slider_line, pick({ 180, 180, 180 }, { 0, 0, 0 }));
    set(g.w2d_color_menu_separator_line, pick({ 100, 100, 100 }, { 180, 180, 180 }));
    // The first of this pair is shared by both themes, while the second depends on the theme: 400
    // in dark, 700 in light.
    g.OSM_FS = 1;
    g.OSM_FW = dark ? 400 : 700;
    set(g.w2d_color_os_menu_font, pick({ 255, 255, 255 }, { 0, 0, 0 }));
    set(g.w2d_color_os_menu_background, pick({ 70, 70, 70, 255 }, { 230, 230, 230, 255 }));
    // The three alpha values move together, 100 in dark and 70 in light. They are single integers,
    // so they test dark directly; pick() returns lists.
    g.w2d_os_toolbar_alpha_back = dark ? 100 : 70;
    g.w2d_os_spinbar_alpha_back = dark ? 100 : 70;
    g.w2d_os_scrollbar_alpha_back = dark ? 100 : 70;
    set(g.w2d_color_os_toolbar_border, pick({ 100, 100, 100, -1 }, { 180, 180, 180, -1 }));
    set(g.w2d_color_os_spinbar_border, pick({ 100, 100, 100, -1 }, { 180, 180, 180, -1 }));
    set(g.w2d_color_os_scrollbar_border, pick({ 100, 100, 100, -1 }, { 180, 180, 180, -1 }));
    set(g.w2d_color_flytip_text, pick({ 200, 200, 200 }, { 0, 0, 0 }));
    set(g.w2d_color_flytip_fill, pick({ 0, 0, 0, 180 }, { 240, 240, 240, 220 }));
    g.w2d_flytip_border = 1;
    set(g.w2d_color_flytip_border, pick({ 100, 100, 100, -1 }, { 180, 180, 180, -1 }));
    set(g.w2_color_spinbar_text, pick({ 200, 200, 200 }, { 0, 0, 0 }));

    // Members without a key.
    set(g.w2d_color_edit_text, pick({ 200, 200, 200 }, { 0, 0, 0 }));
    set(g.w2d_color_edit_readonly_back, pick({ 50, 50, 50, -1 }, { 200, 200, 200, -1 }));
    set(g.w2d_color_edit_cursor, pick({ 255, 255, 255, -1 }, { 0, 0, 0, -1 }));
    set(g.w2d_color_animation_outline, pick({ 100, 100, 100 }, { 0, 0, 0 }));
    g.w2d_caption_highlight_step = 10;
    set(g.w2d_color_button_face_edge, pick({ 100, 100, 100 }, { 140, 140, 140 }));
    // The step is larger in dark, 30 against 17, unlike the caption step above, which is 10 in
    // both themes.
    g.w2d_button_highlight_step = dark ? 30 : 17;
    set(g.w2d_color_button_disabled_mark, pick({ 87, 87, 87 }, { 170, 170, 170 }));
    set(g.w2d_color_scroll_track, pick({ 80, 80, 80, 255 }, { 220, 220, 220, 255 }));
    set(g.w2d_color_scroll_thumb, pick({ 100, 100, 100, 255 }, { 170, 170, 170, -1 }));
    set(g.w2d_color_scroll_thumb_active, pick({ 150, 150, 150, 255 }, { 0, 0, 0, -1 }));
    g.w2d_scroll_thumb_highlight_step = dark ? 30 : 15;
    // Set to 1 whatever the theme, so a different layout type held before this call does not
    // survive it.
    g.scene_layout_type = 1;

    set(g.scene_panel_color[0], pick({ 200, 200, 200, -1 }, { 0, 0, 0, -1 }));
    set(g.scene_panel_color[1], pick({ 0, 0, 0, -1 }, { 255, 255, 255, -1 }));
    set(g.scene_panel_color[2], pick({ 255, 255, 255, 100 }, { 50, 50, 50, 100 }));
    set(g.scene_panel_color[3], pick({ 150, 150, 150, -1 }, { 100, 100, 100, -1 }));
    set(g.scene_panel_color[4], { 0, 0, 0, -1 });
    set(g.scene_panel_color[5], pick({ 240, 240, 240, -1 }, { 255, 255, 255, -1 }));
    // Takes the first three elements of panel colour 0, so it has to run after that colour is set
    // above. The result is 200, 200, 200 in dark and 0, 0, 0 in light; the fourth element, -1, is
    // not copied.
    for (int i = 0; i < 3; ++i)
        g.panel_text_color[i] = g.scene_panel_color[0][i];
    // Comes after the last write, so that whatever reacts to the change finds the complete theme
    // and not a mix of old and new members.
    notifyChanged();
}

} // namespace kelvra
