// GlobalParam: the scene keys of a pack's Scene.txt, the fixed user-interface picture and sound
// names, and the pack's lists of 3D objects and tables.

#include "core/GlobalParam.h"

#include "core/GlobalParamReadersDetail.h"

#include <cstdio>

namespace kelvra {

namespace {

// Section of Scene.txt that holds the scaled colours and the whole kSceneKeys table; the two item
// lists use their own sections, [Objects] and [Tables].
constexpr const char* kGlobal = "Global";

// The six scene colours are written as 0..255 integers and kept as 0..1 doubles; only the
// components the key provides change.
void readScaledColour(const char* reader, const char* key, double* out, int n)
{
    // Room for four components, so n must not exceed 4. The integers land here first because
    // readColourList writes int32_t, while the members are doubles on another scale.
    int32_t raw[4] {};
    // The reader name only labels the log line. The answer is the number of components stored: 0
    // when the key is missing, empty or holds a component out of range.
    int stored = globalparam_detail::readColourList(reader, kGlobal, key, raw, n);
    // Stops at the stored count rather than n, so a short list leaves the rest alone. For example
    // "255, 51" read as a triple gives stored = 2: out[0] becomes 1.0, out[1] becomes 0.2 and
    // out[2] keeps its value, although the log line says error. Looping to n would turn the
    // missing third component into 0.
    for (int i = 0; i < stored; ++i)
        out[i] = raw[i] / 255.0;
}

// Sets the picture and sound names that no key of Scene.txt supplies. They are bare file names
// here; readSceneKeys later passes each one to uiSharePath through forEachFixedName. Assigning
// them afresh on every call means that pass starts from the bare name again and not from the
// result of an earlier load.
void setFixedNames(GlobalParam& g)
{
    g.szBmp_resize_normal = "resize_normal.png";
    g.szBmp_resize_mask = "resize_mask.png";
    g.szBmp_resize_mouse_on = "resize_mouse_on.png";
    g.szBmp_defpos_normal = "defpos_normal.png";
    g.szBmp_defpos_mask = "defpos_mask.png";
    g.szBmp_defpos_mouse_on = "defpos_mouse_on.png";
    g.szBmp_autohide_normal_1 = "autohide_normal_1.png";
    g.szBmp_autohide_mask_1 = "autohide_mask_1.png";
    g.szBmp_autohide_mouse_on_1 = "autohide_mouse_on_1.png";
    g.szBmp_autohide_normal_2 = "autohide_normal_2.png";
    g.szBmp_autohide_mask_2 = "autohide_mask_2.png";
    g.szBmp_autohide_mouse_on_2 = "autohide_mouse_on_2.png";

    // One icon for each of the six toolbar groups; the order here decides which slot an icon gets
    // below.
    static const char* const toolbarIcons[] = {
        "tb_icon_new_bw.png", "tb_icon_delete_bw.png", "tb_icon_find_bw.png",
        "tb_icon_sort_bw.png", "tb_icon_filter_bw.png", "tb_icon_report_bw.png",
    };
    // Only some of the slots are filled below, so all are emptied first. Otherwise the slots in
    // between would keep what an earlier call left in them.
    for (auto& name : g.szBmp_toolbar)
        name.clear();
    // Each icon takes the first slot of a group of four: 0, 4, 8, 12, 16 and 20. The three slots
    // after each one stay empty.
    for (int i = 0; i < 6; ++i)
        g.szBmp_toolbar[4 * i] = toolbarIcons[i];
    // Menu pictures follow the icon groups in pairs, normal then mask. With i = 0
    // "menu_1_normal.png" goes to slot 24 and "menu_1_mask.png" to 25; with i = 5 the pair for
    // menu_6 ends at slot 35, so szBmp_toolbar needs at least 36 entries.
    for (int i = 0; i < 6; ++i) {
        g.szBmp_toolbar[24 + 2 * i] = "menu_" + std::to_string(i + 1) + "_normal.png";
        g.szBmp_toolbar[25 + 2 * i] = "menu_" + std::to_string(i + 1) + "_mask.png";
    }

    g.szBmp_black_arov_normal = "black_arov_normal.png";
    g.szBmp_black_arov_mouse_on = "black_arov_mouse_on.png";
    g.szBmp_black_arov_mask = "black_arov_mask.png";
    g.szBmp_menucheck_normal = "menucheck_normal.png";
    g.szBmp_menucheck_mask = "menucheck_mask.png";
    // File numbers start at 1 and slots at 0: slot 0 gets "tutor1.png".
    for (int i = 0; i < GlobalParam::kTutorPictures; ++i)
        g.szBmp_tutor[i] = "tutor" + std::to_string(i + 1) + ".png";

    g.szWav_add = "add.wav";
    g.szWav_del = "del.wav";
    g.szWav_edit = "edit.wav";
    g.szWav_zoomin = "zoomin.wav";
    g.szWav_zoomout = "zoomout.wav";
    g.szWav_scrollup = "scrollup.wav";
    g.szWav_scrolldn = "scrolldn.wav";
    g.szWav_emptyclick = "emptyclick.wav";
    g.szWav_sliderrelease = "sliderrelease.wav";
    g.szWav_click = "click.wav";
}

// Calls f on every string that setFixedNames fills, by reference, so f can rewrite it in place.
// The two must be kept in step: a name added there but not here would never go through uiSharePath
// and would stay a bare file name.
template <typename F>
void forEachFixedName(GlobalParam& g, F f)
{
    for (std::string* s : { &g.szBmp_resize_normal, &g.szBmp_resize_mask, &g.szBmp_resize_mouse_on,
                            &g.szBmp_defpos_normal, &g.szBmp_defpos_mask, &g.szBmp_defpos_mouse_on,
                            &g.szBmp_autohide_normal_1, &g.szBmp_autohide_mask_1,
                            &g.szBmp_autohide_mouse_on_1, &g.szBmp_autohide_normal_2,
                            &g.szBmp_autohide_mask_2, &g.szBmp_autohide_mouse_on_2,
                            &g.szBmp_black_arov_normal, &g.szBmp_black_arov_mouse_on,
                            &g.szBmp_black_arov_mask, &g.szBmp_menucheck_normal,
                            &g.szBmp_menucheck_mask, &g.szWav_add, &g.szWav_del, &g.szWav_edit,
                            &g.szWav_zoomin, &g.szWav_zoomout, &g.szWav_scrollup,
                            &g.szWav_scrolldn, &g.szWav_emptyclick, &g.szWav_sliderrelease,
                            &g.szWav_click })
        f(*s);
    // Walks the whole array, so f also receives the slots that setFixedNames left empty.
    for (auto& s : g.szBmp_toolbar)
        f(s);
    for (auto& s : g.szBmp_tutor)
        f(s);
}

// Calls f on the circle pictures, the same members that the String entries at the end of
// kSceneKeys read. They are kept apart from the fixed names because they come from the pack's
// Scene.txt and are resolved with scenePath, not uiSharePath. A new circle picture key needs an
// entry in both places.
template <typename F>
void forEachCirclePicture(GlobalParam& g, F f)
{
    for (std::string* s : {
             &g.szBmp_circle1_pos_normal, &g.szBmp_circle1_mask, &g.szBmp_circle1_pos_mouse_on,
             &g.szBmp_circle1_pos_up, &g.szBmp_circle1_pos_down, &g.szBmp_circle1_pos_left,
             &g.szBmp_circle1_pos_right, &g.szBmp_circle2_pos_normal, &g.szBmp_circle2_mask,
             &g.szBmp_circle2_pos_mouse_on, &g.szBmp_circle2_pos_up, &g.szBmp_circle2_pos_down,
             &g.szBmp_circle2_pos_left, &g.szBmp_circle2_pos_right, &g.szBmp_circle3_pos_normal,
             &g.szBmp_circle3_mask, &g.szBmp_circle3_pos_mouse_on, &g.szBmp_circle3_pos_mouse_down,
             &g.szBmp_circle4_pos_normal, &g.szBmp_circle4_mask, &g.szBmp_circle4_pos_mouse_on,
             &g.szBmp_circle4_pos_mouse_down })
        f(*s);
}

// [Objects] or [Tables]: "Nm", then "%d_file" and "%d_display_name" for 1..Nm (at most 20).
void readSceneListCount(const char* section, int32_t& count)
{
    // When "Nm" is missing or holds no number, count keeps its earlier value, which then goes
    // through the same limits. The reader logs before the limits apply, so an "Nm" of 25 is logged
    // as 25 even though 20 is kept.
    GlobalParam::_read1i(section, "Nm", count);
    if (count < 0)
        count = 0;
    // This count later bounds the writes into the file and name arrays and the path loops of
    // readSceneKeys, so it must be limited before anything uses it.
    if (count > GlobalParam::kMaxSceneItems)
        count = GlobalParam::kMaxSceneItems;
}

// Expects a count already limited by readSceneListCount, since files and names are indexed with no
// further check. An entry whose key is missing or empty keeps the string it had, and entries
// beyond count are not touched.
void readSceneListEntries(const char* section, int32_t count, std::string* files, std::string* names)
{
    // Large enough for the longest key built here, "20_display_name", which takes 15 characters
    // and the terminator.
    char key[32];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(key, sizeof key, "%d_file", i);
        // Keys count from 1 and the arrays from 0, so "1_file" goes to files[0]. The limit 0
        // leaves the file name uncut.
        GlobalParam::_readString(section, key, files[i - 1], 0);
        std::snprintf(key, sizeof key, "%d_display_name", i);
        // With a limit of 255, _readString cuts the text to 254 bytes, leaving room for a
        // terminator.
        GlobalParam::_readString(section, key, names[i - 1], 255);
    }
}

// The keys of Scene.txt's [Global] section after the scaled colours, in the order they are read.
const globalparam_detail::ParamKey kSceneKeys[] = {
    GP_KEY(Int3, color_file_info),

    GP_KEY(Int3, back_scene_color),
    GP_KEY(Int3, backTableColor),
    GP_KEY(Int3, w2d_color_caption_fonts),
    GP_KEY(Int3, w2d_color_def_fonts),
    GP_KEY(Int3, w2d_color_hedline_text_back),
    GP_KEY(Int3, w2d_color_hedline_text_font),
    GP_KEY(Int3, w2d_color_hedline_text_back_disable),
    GP_KEY(Int3, w2d_color_frame_in),
    GP_KEY(Int3, w2d_color_frame_out),
    GP_KEY(Int3, w2d_text_window_focus_frame),
    GP_KEY(Int3, w2d_color_button_text_normal),
    GP_KEY(Int3, w2d_color_button_text_normal_sh),
    GP_KEY(Int3, w2d_color_button_text_disable),
    GP_KEY(Int3, w2d_color_button_text_disable_sh),
    GP_KEY(Int3, w2d_color_button_text_mouseon),
    GP_KEY(Int3, w2d_color_button_text_mouseon_sh),
    GP_KEY(Int3, w2d_color_button_text_down),
    GP_KEY(Int3, w2d_color_button_text_down_sh),
    GP_KEY(Int3, w2d_color_button_focus_frame),
    GP_KEY(Int3, w2d_color_checkbox_text),
    GP_KEY(Int3, w2d_color_checkbox_focus_frame),
    GP_KEY(Int3, w2d_color_checkbox_mouseon_frame),
    GP_KEY(Int3, w2d_color_groupbox_frame),
    GP_KEY(Int3, w2d_color_groupbox_text),
    GP_KEY(Int3, w2d_color_groupbox_fill),
    GP_KEY(Int3, w2d_color_groupbox_gradian1),
    GP_KEY(Int3, w2d_color_groupbox_gradian2),
    GP_KEY(Int3, w2d_color_edit_focus_frame),
    GP_KEY(Int3, w2d_color_edit_mouseon_frame),
    GP_KEY(Int3, w2d_scroll_slider_normal),
    GP_KEY(Int3, w2d_scroll_slider_line),
    GP_KEY(Int3, w2d_scroll_slider_mouse_on),
    GP_KEY(Int3, w2d_scroll_slider_mouse_capture),
    GP_KEY(Int3, w2d_color_listbox_focus_frame),
    GP_KEY(Int3, w2d_color_listbox_mouseon_frame),
    GP_KEY(Int3, w2d_color_combobox_focus_frame),
    GP_KEY(Int3, w2d_color_menu_separator_line),
    GP_KEY(Int3, w2d_color_os_menu_font),
    GP_KEY(Int3, w2d_color_menu_font_shadow_1),
    GP_KEY(Int3, w2d_color_menu_font_shadow_2),
    GP_KEY(Int3, w2d_color_toolbar_font),
    GP_KEY(Int3, w2d_color_toolbar_font_shadow),
    GP_KEY(Int3, w2d_color_tbar_icon),
    GP_KEY(Int3, w2d_color_os_toolbar_font),
    GP_KEY(Int3, w2d_color_os_toolbar_font_shadow),
    GP_KEY(Int3, w2d_color_resize_lines),
    GP_KEY(Int3, w2d_color_flytip_text),
    GP_KEY(Int3, w2_color_spinbar_text),
    GP_KEY(Int3, w2_color_spinbar_text_outline),

    GP_KEY(Int4, w2d_color_background),
    GP_KEY(Int4, w2d_color_background_lines),
    GP_KEY(Int4, w2d_color_caption),
    GP_KEY(Int4, w2d_color_caption_lines),
    GP_KEY(Int4, w2d_color_border_left_top),
    GP_KEY(Int4, w2d_color_border_right_bottom),
    GP_KEY(Int4, w2d_fill_color),
    GP_KEY(Int4, w2d_color_disabled_text),
    GP_KEY(Int4, w2d_color_button_back_normal),
    GP_KEY(Int4, w2d_color_button_back_disable),
    GP_KEY(Int4, w2d_color_button_back_mouseon),
    GP_KEY(Int4, w2d_color_button_back_down),
    GP_KEY(Int4, w2d_color_button_mouseon_frame),
    GP_KEY(Int4, w2d_color_os_menu_background),
    GP_KEY(Int4, w2d_color_os_menu_background_lines),
    GP_KEY(Int4, w2d_color_toolbar_border),
    GP_KEY(Int4, w2d_color_toolbar_separate_lines),
    GP_KEY(Int4, w2d_color_toolbar_mouseon_frame),
    GP_KEY(Int4, w2d_color_toolbar_mousedown_frame),
    GP_KEY(Int4, w2d_color_os_toolbar_separate_lines),
    GP_KEY(Int4, w2d_color_os_toolbar_border),
    GP_KEY(Int4, w2d_color_os_toolbar_mouseon_frame),
    GP_KEY(Int4, w2d_color_os_toolbar_mousedown_frame),
    GP_KEY(Int4, w2d_color_os_spinbar_border),
    GP_KEY(Int4, w2d_color_os_scrollbar_border),
    GP_KEY(Int4, w2_color_outline_dragging),
    GP_KEY(Int4, w2d_color_flytip_fill),
    GP_KEY(Int4, w2d_color_flytip_lines),
    GP_KEY(Int4, w2d_color_flytip_border),

    GP_KEY(Int1, Scene_LoadingFiles),
    GP_KEY(Int1, back_table),
    GP_KEY(Int1, shadow_table),
    GP_KEY(Int3, backTableColor),   // the table's colour once more beside its switches; this read wins
    GP_KEY(Int1, cursor_as_light),
    GP_KEY(Int1, bold_line_1),
    GP_KEY(Int1, bold_line_2),
    GP_KEY(Int1, w2d_border_size),
    GP_KEY(Int1, w2d_caption_size),
    GP_KEY(Int1, CAPRION_FS),
    GP_KEY(Int1, CAPRION_FW),
    GP_KEY(Int1, shadow_bt_txt),
    GP_KEY(Int1, BT_FS),
    GP_KEY(Int1, BT_FW),
    GP_KEY(Int1, BT_FS_checkbox),
    GP_KEY(Int1, BT_FW_checkbox),
    GP_KEY(Int1, BT_FS_groupbox),
    GP_KEY(Int1, BT_FW_groupbox),
    GP_KEY(Int1, ScrollBarSpinButtonHeight),
    GP_KEY(Int1, ScrollBarMinSlideHeight),
    GP_KEY(Int1, LB_FS),
    GP_KEY(Int1, LB_FW),
    GP_KEY(Int1, CB_FS),
    GP_KEY(Int1, CB_FW),
    GP_KEY(Int1, MN_FS),
    GP_KEY(Int1, MN_FW),
    GP_KEY(Int1, menuSeparator),
    GP_KEY(Int1, OSM_FS),
    GP_KEY(Int1, OSM_FW),
    GP_KEY(Int1, TB_FS),
    GP_KEY(Int1, TB_FW),
    GP_KEY(Int1, w2d_toolbar_iconsizeX),
    GP_KEY(Int1, w2d_toolbar_iconsizeY),
    GP_KEY(Int1, w2d_toolbar_border),
    GP_KEY(Int1, w2d_is_color_toolbar),
    GP_KEY(Int1, OSTB_FS),
    GP_KEY(Int1, OSTB_FW),
    GP_KEY(Int1, w2d_os_toolbar_alpha_back),
    GP_KEY(Int1, w2d_os_toolbar_alpha_lines),
    GP_KEY(Int1, w2d_os_toolbar_iconsizeX),
    GP_KEY(Int1, w2d_os_toolbar_iconsizeY),
    GP_KEY(Int1, w2d_os_toolbar_horizontal_separate_line),
    GP_KEY(Int1, w2d_os_toolbar_border),
    GP_KEY(Int1, w2d_os_spinbar_border),
    GP_KEY(Int1, w2d_os_spinbar_alpha_lines),
    GP_KEY(Int1, w2d_os_spinbar_alpha_back),
    GP_KEY(Int1, w2d_os_scroll_bar_border),
    GP_KEY(Int1, w2d_os_scrollbar_alpha_lines),
    GP_KEY(Int1, w2d_os_scrollbar_alpha_back),
    GP_KEY(Int1, w2_outline_dragging_size),
    GP_KEY(Int1, FLY_FS),
    GP_KEY(Int1, FLY_FW),
    GP_KEY(Int1, w2d_flytip_border),
    GP_KEY(Int1, SP_FS),
    GP_KEY(Int1, SP_FW),
    GP_KEY(Int1, MSB_FS),
    GP_KEY(Int1, MSB_FW),

    GP_KEY(Long1, w2d_flytip_show_time),
    GP_KEY(Float1, blend_object_shadow_normal_par),
    GP_KEY(Float1, blend_object_shadow_transparent_par),
    GP_KEY(Double1, object_reflection_transparency),
    GP_KEY(Double1, MinimuMenuWidth),
    GP_KEY(Double1, menuSpace),
    GP_KEY(Double1, MenuIconSizeX),
    GP_KEY(Double1, MenuIconSizeY),
    GP_KEY(Double1, os_menu_height),
    GP_KEY(Double1, os_menu_start_spece),
    GP_KEY(Double1, os_menu_item_spece),
    GP_KEY(Float3, lightPos),
    GP_KEY(Float4, ambientColor),
    GP_KEY(Float4, lightColor),
    GP_KEY(Double3, click_circle),
    GP_KEY(Double3, length_color),

    GP_KEY(String, szBmp_circle1_pos_normal),
    GP_KEY(String, szBmp_circle1_mask),
    GP_KEY(String, szBmp_circle1_pos_mouse_on),
    GP_KEY(String, szBmp_circle1_pos_up),
    GP_KEY(String, szBmp_circle1_pos_down),
    GP_KEY(String, szBmp_circle1_pos_left),
    GP_KEY(String, szBmp_circle1_pos_right),
    GP_KEY(String, szBmp_circle2_pos_normal),
    GP_KEY(String, szBmp_circle2_mask),
    GP_KEY(String, szBmp_circle2_pos_mouse_on),
    GP_KEY(String, szBmp_circle2_pos_up),
    GP_KEY(String, szBmp_circle2_pos_down),
    GP_KEY(String, szBmp_circle2_pos_left),
    GP_KEY(String, szBmp_circle2_pos_right),
    GP_KEY(String, szBmp_circle3_pos_normal),
    GP_KEY(String, szBmp_circle3_mask),
    GP_KEY(String, szBmp_circle3_pos_mouse_on),
    GP_KEY(String, szBmp_circle3_pos_mouse_down),
    GP_KEY(String, szBmp_circle4_pos_normal),
    GP_KEY(String, szBmp_circle4_mask),
    GP_KEY(String, szBmp_circle4_pos_mouse_on),
    GP_KEY(String, szBmp_circle4_pos_mouse_down),
};

} // namespace

// Loads a pack's scene settings into globalParam. The caller must have set globalParam.iniPath to
// the pack's Scene.txt first, because every reader takes its path from there. Values are read
// first and file names turned into paths last, since the path passes work on what the reads and
// setFixedNames left in the record.
int GlobalParam::readSceneKeys()
{
    GlobalParam& g = globalParam;

    // These six are not plain table entries because they need dividing by 255. They are logged
    // under the integer readers' names and come ahead of the table in the log, so moving them
    // changes the order of its lines.
    readScaledColour("_read3i", "GlobalParam.cursor_color", g.cursor_color, 3);
    readScaledColour("_read3i", "GlobalParam.cursor_color_lenght", g.cursor_color_lenght, 3);
    readScaledColour("_read3i", "GlobalParam.fade", g.fade, 3);
    readScaledColour("_read3i", "GlobalParam.length_color", g.length_color, 3);
    readScaledColour("_read4i", "GlobalParam.text_color_l1", g.text_color_l1, 4);
    readScaledColour("_read4i", "GlobalParam.text_color_l2", g.text_color_l2, 4);
    // Table order is both log order and precedence: where a key is listed twice, the later
    // successful read decides the value.
    for (const auto& key : kSceneKeys)
        globalparam_detail::readParamKey(g, kGlobal, key);

    // Must come before the forEachFixedName pass below, which would otherwise work on old names
    // and then have its results overwritten.
    setFixedNames(g);

    // Both counts are read before any entry of either list, so the log shows the two "Nm" lines
    // together, ahead of the file and display names.
    readSceneListCount("Objects", g.object_count);
    readSceneListCount("Tables", g.table_count);
    readSceneListEntries("Objects", g.object_count, g.object_file, g.object_display_name);
    readSceneListEntries("Tables", g.table_count, g.table_file, g.table_display_name);

    forEachFixedName(g, [](std::string& name) { GlobalParam::uiSharePath(name); });
    // The scene file the names were read from; scenePath gets this same path for the circle
    // pictures, the objects and the tables.
    const std::string scene = g.iniPath;
    forEachCirclePicture(g, [&](std::string& name) { GlobalParam::scenePath(scene, name); });
    // Only the slots within the limited count are resolved. Display names are left out, as they
    // are text to show and not files.
    for (int i = 0; i < g.object_count; ++i)
        scenePath(scene, g.object_file[i]);
    for (int i = 0; i < g.table_count; ++i)
        scenePath(scene, g.table_file[i]);
    // The answer is 1 whatever the single reads did. A key that failed shows up only as an error
    // line in the log, so callers cannot use this result to detect a bad or missing Scene.txt.
    return 1;
}

} // namespace kelvra
