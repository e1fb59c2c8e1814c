#pragma once
// GlobalParam: the one process-wide record of display and behaviour parameters. Every subsystem
// reads its members directly from `globalParam`; nothing allocates it.
//
// A member that has a configuration key is named by that key without its "GlobalParam." prefix,
// in section "Global": "GlobalParam.main_speed" fills `main_speed`. Spellings are kept as the
// scene packs and users' settings files have always written them (`cursor_lenght_step`,
// `CAPRION_FS`, `delete_efect`...). Each member is initialised here with its built-in default;
// `setDefaults` restores all of them before every configuration read, so a key removed from a
// file takes its default again.
//
// Sources: the user settings file (options, speeds, fonts, window animation, the bars' switches)
// and the chosen scene pack (Scene.txt: the scene, light and widget look; Back_Table.txt: the
// background behind the cards). Colours are int32 components 0..255, RGBA alpha -1 meaning
// opaque, except the six scene colours kept as doubles 0..1.

#include "core/BackTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kelvra {

struct GlobalParam {
    static constexpr int kMaxSceneItems = 20;     // 3D objects and tables read from a pack
    static constexpr int kToolbarPictures = 36;
    static constexpr int kTutorPictures = 5;

    // ---- Operations (all on the one record `globalParam`) ----

    static void setDefaults();
    static int readAll(const char* sceneFile);   // answers 0
    static void readShareKeys();
    static int readSceneKeys();                  // answers 1
    static void readGraphicOptions();
    static void readGeneralOptions();
    static void writeGraphicOptions();
    static void writeGeneralOptions();
    static void applyTheme(int32_t type);
    static void speedPreset(int32_t type);
    static void freeAll();
    // Runs after every reading of the configuration and every theme change, so what copies
    // settings (the toolkit's look) follows them.
    static void addChangeListener(std::function<void()> listener);
    static void notifyChanged();

    // The typed readers: one key of section `sec` from the current ini path into the target;
    // 1 on success, 0 on error, one debug-log line each. `_read3d` checks and logs only.
    static int _read1i(const char* sec, const char* key, int32_t& out);
    static int _read1l(const char* sec, const char* key, int32_t& out);
    static int _read1f(const char* sec, const char* key, float& out);
    static int _read1d(const char* sec, const char* key, double& out);
    static int _read3i(const char* sec, const char* key, int32_t* out);
    static int _read4i(const char* sec, const char* key, int32_t* out);
    static int _read3fl(const char* sec, const char* key, float* out);
    static int _read4fl(const char* sec, const char* key, float* out);
    static int _read3d(const char* sec, const char* key, double* out);
    // size: the byte capacity of the text as stored files know it (at most size - 1 bytes kept,
    // never splitting a UTF-8 character); 0 for paths, which have no cap in memory.
    static int _readString(const char* sec, const char* key, std::string& out, size_t size);

    // Scene packs and their files (see also core/SceneList.h).
    static int currentSceneFile(std::string& out);
    static void scenePath(const std::string& sceneFile, std::string& name);
    static void uiSharePath(std::string& name);
    static void defaultScenePath(std::string& name);
    static const char* uiShareFile(const char* name);   // module-wide buffer, next call overwrites
    static const char* sceneFile(const char* name);     // module-wide buffer, next call overwrites
    static void readBackTable();

    // The frame factor: 100.0 outside the frame step; the frame step sets 1000 / elapsed ms.
    static double frameFactor();
    static void setFrameFactor(double factor);
    static constexpr double baseFrameFactor() { return 100.0; }
    static double speedFactor();
    static void setSpeedFactor(double factor);
    static constexpr double baseSpeedFactor() { return 100.0; }

    // ---- 1. Option switches (user settings file, no log) ----
    struct GraphicOptions {
        int32_t object_reflection_and_shadow { 1 };
        int32_t object_skroll_trace { 1 };
        int32_t table_shadow { 1 };
        int32_t background_table { 1 };
        int32_t cursor_trace { 1 };
        int32_t cursor_flare { 1 };
        int32_t antialiasing { 0 };
        int32_t pixelformat { -1 };     // stored multisample choice; -1 none
        int32_t bits_per_pixel { 0 };
    } graphicOptions;
    struct GeneralOptions {
        int32_t object_scrolling { 1 };
        int32_t quick_search_window { 1 };
        int32_t intro { 1 };
        int32_t _2d_interface_type { 0 };   // 0 dark widget theme, anything else light
    } generalOptions;

    // ---- 2. Motion and speeds (user settings file) ----
    double main_speed { 1.0 };
    double main_amplitude { 4.0 };
    double mspin { 2.0 };
    double mouse_speed { 3.0 };
    double table_spin { 0.1 };
    double zoom_speed { 1.0 };
    double fade_speed { 3.8 };
    double cursor_speed { 0.4 };
    int32_t cursor_length { 1 };
    int32_t cursor_lenght_step { 1 };
    int32_t length_scroll { 1 };
    double speed_preset[2] { 0.6, 1.9 };   // set by speedPreset()

    // ---- 3. 3D scene, light and cards ----
    float ambientColor[4] { 2.0f, 2.0f, 2.0f, 1.0f };
    float lightColor[4] { 1.5f, 1.5f, 1.5f, 1.0f };
    float lightPos[3] { 2.0f, 2.0f, 7.0f };
    int32_t cursor_as_light { 1 };
    int32_t reflection { 1 };          // user settings
    int32_t object_shadow { 1 };       // user settings
    float gamma { 1.0f };              // user settings
    double object_reflection_transparency { 0.01 };
    float blend_object_shadow_normal_par { 0.25f };
    float blend_object_shadow_transparent_par { 0.1f };
    int32_t back_table { 1 };
    int32_t shadow_table { 1 };
    int32_t backTableColor[3] { 40, 45, 40 };
    int32_t back_scene_color[3] { 255, 255, 255 };
    // Scene colours: keys hold 0..255, members hold 0..1.
    double cursor_color[3] { 1.0, 1.0, 1.0 };
    double cursor_color_lenght[3] { 240 / 255.0, 240 / 255.0, 240 / 255.0 };
    double fade[3] { 0.0, 0.0, 0.0 };
    double length_color[3] { 1.0, 1.0, 1.0 };
    double click_circle[3] { 1.0, 1.0, 1.0 };
    double text_color_l1[4] { 0.0, 0.0, 0.0, 0.7 };
    double text_color_l2[4] { 0.0, 0.0, 0.0, 0.8 };
    int32_t color_file_info[3] { 0, 0, 0 };
    int32_t bold_line_1 { 2 };
    int32_t bold_line_2 { 1 };
    int32_t draw_text { 1 };               // user settings
    int32_t draw_text_in_reflection { 0 }; // user settings
    int32_t UI_LoadingFiles { 0 };         // user settings
    int32_t Scene_LoadingFiles { 0 };

    // ---- 4. Fonts ----
    std::string fontname3d { "Tahoma" };
    double font_size3d { 0.75 };
    std::string w2d_fontname2d { "Verdana" };
    int32_t w2d_fontsize2d[4] { 10, 12, 18, 24 };   // 2D size classes 0..3

    // ---- 5. Effects and sounds (user settings file) ----
    int32_t delete_efect { 2 };
    int32_t add_efect { 1 };
    int32_t edit_efect { 1 };
    int32_t explosion_c { 0 };
    int32_t music { 0 };
    int32_t sound { 1 };
    int32_t effects_enabled { 1 };   // section "Sound", key "effects_enabled"

    // ---- 6. Window animation of the toolkit (user settings file) ----
    double w2d_window_show_animation_speed_center { 3.0 };
    double w2d_window_show_animation_speed_down { 8.0 };
    double w2d_window_show_animation_speed_up { 8.0 };
    double w2d_window_show_animation_speed_left { 8.0 };
    double w2d_window_show_animation_speed_right { 8.0 };
    double w2d_window_show_animation_speed_blend { 7.0 };
    double w2d_window_show_menu_animation_speed { 8.0 };
    int32_t w2d_window_show_animation_frame { 255 };
    int32_t w2_show_window_contents_while_dragging { 1 };

    // ---- 7. Widget toolkit look (scene pack; *_FS a size class of w2d_fontsize2d, *_FW a weight) ----
    // Window frame and caption
    int32_t w2d_border_size { 0 };
    int32_t w2d_caption_size { 20 };
    int32_t CAPRION_FS { 1 };
    int32_t CAPRION_FW { 700 };
    int32_t w2d_color_background[4] { 240, 240, 240, 220 };
    int32_t w2d_color_background_lines[4] { 0, 0, 0, 255 };
    int32_t w2d_color_caption[4] { 180, 180, 180, -1 };
    int32_t w2d_color_caption_lines[4] { 120, 120, 120, -1 };
    int32_t w2d_color_caption_fonts[3] { 0, 0, 0 };
    int32_t w2d_color_border_left_top[4] { 180, 180, 180, -1 };
    int32_t w2d_color_border_right_bottom[4] { 180, 180, 180, -1 };
    int32_t w2d_fill_color[4] { 245, 245, 245, -1 };
    int32_t w2d_color_frame_in[3] { 150, 150, 150 };
    int32_t w2d_color_frame_out[3] { 220, 220, 220 };
    int32_t w2d_color_def_fonts[3] { 0, 0, 0 };
    int32_t w2d_color_disabled_text[4] { 180, 180, 180, -1 };
    int32_t w2d_text_window_focus_frame[3] { 150, 150, 150 };
    int32_t w2d_color_hedline_text_back[3] { 100, 100, 100 };
    int32_t w2d_color_hedline_text_font[3] { 255, 255, 255 };
    int32_t w2d_color_hedline_text_back_disable[3] { 210, 210, 210 };
    int32_t w2d_color_resize_lines[3] { 120, 120, 120 };
    // Buttons
    int32_t shadow_bt_txt { 0 };
    int32_t BT_FS { 1 };
    int32_t BT_FW { 700 };
    int32_t w2d_color_button_back_normal[4] { 57, 147, 17, 255 };
    int32_t w2d_color_button_back_mouseon[4] { 57, 147, 17, 180 };
    int32_t w2d_color_button_back_down[4] { 57, 147, 17, 255 };
    int32_t w2d_color_button_back_disable[4] { 57, 147, 17, 100 };
    int32_t w2d_color_button_text_normal[3] { 0, 0, 0 };
    int32_t w2d_color_button_text_normal_sh[3] { 255, 255, 255 };
    int32_t w2d_color_button_text_disable[3] { 160, 160, 160 };
    int32_t w2d_color_button_text_disable_sh[3] { 255, 255, 255 };
    int32_t w2d_color_button_text_mouseon[3] { 0, 0, 0 };
    int32_t w2d_color_button_text_mouseon_sh[3] { 255, 255, 255 };
    int32_t w2d_color_button_text_down[3] { 0, 0, 0 };
    int32_t w2d_color_button_text_down_sh[3] { 255, 255, 255 };
    int32_t w2d_color_button_focus_frame[3] { 150, 150, 150 };
    int32_t w2d_color_button_mouseon_frame[4] { 0, 0, 0, -1 };
    // Check boxes and group boxes
    int32_t BT_FS_checkbox { 1 };
    int32_t BT_FW_checkbox { 400 };
    int32_t w2d_color_checkbox_text[3] { 0, 0, 0 };
    int32_t w2d_color_checkbox_focus_frame[3] { 150, 150, 150 };
    int32_t w2d_color_checkbox_mouseon_frame[3] { 120, 120, 120 };
    int32_t BT_FS_groupbox { 1 };
    int32_t BT_FW_groupbox { 700 };
    int32_t w2d_color_groupbox_frame[3] { 150, 150, 150 };
    int32_t w2d_color_groupbox_text[3] { 0, 0, 0 };
    int32_t w2d_color_groupbox_fill[3] { 235, 235, 235 };
    int32_t w2d_color_groupbox_gradian1[3] { 245, 245, 245 };
    int32_t w2d_color_groupbox_gradian2[3] { 225, 225, 225 };
    // Edit, list and combo boxes
    int32_t w2d_color_edit_focus_frame[3] { 150, 150, 150 };
    int32_t w2d_color_edit_mouseon_frame[3] { 120, 120, 120 };
    int32_t LB_FS { 1 };
    int32_t LB_FW { 400 };
    int32_t w2d_color_listbox_focus_frame[3] { 150, 150, 150 };
    int32_t w2d_color_listbox_mouseon_frame[3] { 150, 150, 150 };
    int32_t CB_FS { 1 };
    int32_t CB_FW { 400 };
    int32_t w2d_color_combobox_focus_frame[3] { 150, 150, 150 };
    // Scroll bars of the toolkit
    int32_t ScrollBarWidth { 21 };   // no key
    int32_t ScrollBarSpinButtonHeight { 19 };
    int32_t ScrollBarMinSlideHeight { 25 };
    int32_t w2d_scroll_slider_normal[3] { 135, 204, 104 };
    int32_t w2d_scroll_slider_line[3] { 0, 0, 0 };
    int32_t w2d_scroll_slider_mouse_on[3] { 155, 224, 124 };      // 20 lighter, at most 255
    int32_t w2d_scroll_slider_mouse_capture[3] { 115, 184, 84 };  // 20 darker, at least 0
    // Menus
    int32_t MN_FS { 1 };
    int32_t MN_FW { 400 };
    int32_t menuSeparator { 1 };
    double MinimuMenuWidth { 150.0 };
    double menuSpace { 3.0 };
    double MenuIconSizeX { 16.0 };
    double MenuIconSizeY { 16.0 };
    int32_t w2d_color_menu_separator_line[3] { 180, 180, 180 };
    int32_t w2d_color_menu_font_shadow_1[3] { 255, 255, 255 };
    int32_t w2d_color_menu_font_shadow_2[3] { 200, 200, 200 };
    // Menu bar over the scene
    int32_t OSM_FS { 1 };
    int32_t OSM_FW { 700 };
    double os_menu_height { 24.0 };
    double os_menu_start_spece { 10.0 };
    double os_menu_item_spece { 1.5 };
    int32_t w2d_color_os_menu_font[3] { 0, 0, 0 };
    int32_t w2d_color_os_menu_background[4] { 230, 230, 230, 255 };
    int32_t w2d_color_os_menu_background_lines[4] { 0, 0, 0, 0 };
    // Tool bar of the toolkit
    int32_t TB_FS { 0 };
    int32_t TB_FW { 700 };
    int32_t w2d_toolbar_iconsizeX { 16 };
    int32_t w2d_toolbar_iconsizeY { 16 };
    int32_t w2d_toolbar_border { 1 };
    int32_t w2d_is_color_toolbar { 1 };
    int32_t w2d_color_toolbar_font[3] { 0, 0, 0 };
    int32_t w2d_color_toolbar_font_shadow[3] { 255, 255, 255 };
    int32_t w2d_color_tbar_icon[3] { 255, 255, 255 };
    int32_t w2d_color_toolbar_border[4] { 180, 180, 180, -1 };
    int32_t w2d_color_toolbar_separate_lines[4] { 180, 180, 180, -1 };
    int32_t w2d_color_toolbar_mouseon_frame[4] { 120, 120, 120, -1 };
    int32_t w2d_color_toolbar_mousedown_frame[4] { 60, 60, 60, -1 };
    // Fly tips
    int32_t FLY_FS { 0 };
    int32_t FLY_FW { 400 };
    int32_t w2d_flytip_border { 1 };
    int32_t w2d_flytip_show_time { 2 };
    int32_t w2d_color_flytip_text[3] { 0, 0, 0 };
    int32_t w2d_color_flytip_fill[4] { 240, 240, 240, 220 };
    int32_t w2d_color_flytip_lines[4] { 0, 0, 0, 255 };
    int32_t w2d_color_flytip_border[4] { 180, 180, 180, -1 };
    // Drag outline, spin-bar text, message boxes
    int32_t w2_outline_dragging_size { 1 };
    int32_t w2_color_outline_dragging[4] { 0, 0, 0, -1 };
    int32_t SP_FS { 0 };
    int32_t SP_FW { 700 };
    int32_t w2_color_spinbar_text[3] { 0, 0, 0 };
    int32_t w2_color_spinbar_text_outline[3] { 0, 0, 0 };
    int32_t MSB_FS { 1 };
    int32_t MSB_FW { 400 };
    // Theme members without a key (set by applyTheme)
    int32_t w2d_color_edit_text[3] { 0, 0, 0 };
    int32_t w2d_color_edit_readonly_back[4] { 200, 200, 200, -1 };
    int32_t w2d_color_edit_cursor[4] { 0, 0, 0, -1 };
    int32_t w2d_color_animation_outline[3] { 0, 0, 0 };
    int32_t w2d_caption_highlight_step { 10 };
    int32_t w2d_color_button_face_edge[3] { 140, 140, 140 };
    int32_t w2d_button_highlight_step { 17 };
    int32_t w2d_color_button_disabled_mark[3] { 170, 170, 170 };
    int32_t w2d_color_scroll_track[4] { 220, 220, 220, 255 };
    int32_t w2d_color_scroll_thumb[4] { 170, 170, 170, -1 };
    int32_t w2d_color_scroll_thumb_active[4] { 0, 0, 0, -1 };
    int32_t w2d_scroll_thumb_highlight_step { 15 };
    // The six colours of the card views and side panels of the record scene and the application,
    // colour 1 first; panel_text_color is colour 1 as a triple (quick-search label, play list rows).
    int32_t scene_panel_color[6][4] {
        { 0, 0, 0, -1 }, { 255, 255, 255, -1 }, { 50, 50, 50, 100 },
        { 100, 100, 100, -1 }, { 0, 0, 0, -1 }, { 255, 255, 255, -1 },
    };
    int32_t panel_text_color[3] { 0, 0, 0 };

    // ---- 8. Bars over the scene ----
    int32_t w2d_os_toolbar_autohide { 1 };     // user settings
    int32_t w2d_os_spinbar_autohide { 0 };     // user settings
    int32_t InitAutoHideTimer { 32 };          // user settings
    int32_t w2d_os_scroll_bar_pos { 0 };       // user settings
    int32_t w2d_os_scroll_bar_show_state { 1 };// user settings, read after the theme
    int32_t OSTB_FS { 0 };
    int32_t OSTB_FW { 700 };
    int32_t w2d_os_toolbar_alpha_back { 100 };
    int32_t w2d_os_toolbar_alpha_lines { 150 };
    int32_t w2d_os_toolbar_iconsizeX { 115 };
    int32_t w2d_os_toolbar_iconsizeY { 115 };
    int32_t w2d_os_toolbar_horizontal_separate_line { 1 };
    int32_t w2d_os_toolbar_border { 1 };
    int32_t w2d_color_os_toolbar_font[3] { 0, 0, 0 };
    int32_t w2d_color_os_toolbar_font_shadow[3] { 255, 255, 255 };
    int32_t w2d_color_os_toolbar_separate_lines[4] { 180, 180, 180, -1 };
    int32_t w2d_color_os_toolbar_border[4] { 255, 255, 255, 200 };
    int32_t w2d_color_os_toolbar_mouseon_frame[4] { 120, 120, 120, -1 };
    int32_t w2d_color_os_toolbar_mousedown_frame[4] { 60, 60, 60, -1 };
    int32_t w2d_os_spinbar_border { 1 };
    int32_t w2d_os_spinbar_alpha_lines { 150 };
    int32_t w2d_os_spinbar_alpha_back { 100 };
    int32_t w2d_color_os_spinbar_border[4] { 255, 255, 255, 200 };
    int32_t w2d_os_scroll_bar_border { 1 };
    int32_t w2d_os_scrollbar_alpha_lines { 150 };
    int32_t w2d_os_scrollbar_alpha_back { 100 };
    int32_t w2d_color_os_scrollbar_border[4] { 255, 255, 255, 200 };

    // ---- 9. User-interface pictures and sounds (UI_Share names; full paths after readSceneKeys) ----
    std::string szBmp_resize_normal, szBmp_resize_mask, szBmp_resize_mouse_on;
    std::string szBmp_defpos_normal, szBmp_defpos_mask, szBmp_defpos_mouse_on;
    std::string szBmp_autohide_normal_1, szBmp_autohide_mask_1, szBmp_autohide_mouse_on_1;
    std::string szBmp_autohide_normal_2, szBmp_autohide_mask_2, szBmp_autohide_mouse_on_2;
    // Tool bar and menu pictures: slots 0, 4 ... 20 the tool bar icons (the other three of each
    // group empty), 24..35 the six menu pictures with their masks.
    std::string szBmp_toolbar[kToolbarPictures];
    std::string szBmp_black_arov_normal, szBmp_black_arov_mouse_on, szBmp_black_arov_mask;
    std::string szBmp_menucheck_normal, szBmp_menucheck_mask;
    std::string szBmp_tutor[kTutorPictures];
    std::string szWav_add, szWav_del, szWav_edit, szWav_zoomin, szWav_zoomout;
    std::string szWav_scrollup, szWav_scrolldn, szWav_emptyclick, szWav_sliderrelease, szWav_click;
    // The spin-bar pad pictures come from the scene pack (scene-folder paths after the read).
    std::string szBmp_circle1_pos_normal, szBmp_circle1_mask, szBmp_circle1_pos_mouse_on;
    std::string szBmp_circle1_pos_up, szBmp_circle1_pos_down, szBmp_circle1_pos_left, szBmp_circle1_pos_right;
    std::string szBmp_circle2_pos_normal, szBmp_circle2_mask, szBmp_circle2_pos_mouse_on;
    std::string szBmp_circle2_pos_up, szBmp_circle2_pos_down, szBmp_circle2_pos_left, szBmp_circle2_pos_right;
    std::string szBmp_circle3_pos_normal, szBmp_circle3_mask, szBmp_circle3_pos_mouse_on, szBmp_circle3_pos_mouse_down;
    std::string szBmp_circle4_pos_normal, szBmp_circle4_mask, szBmp_circle4_pos_mouse_on, szBmp_circle4_pos_mouse_down;

    // ---- 10. Scene lists of the pack ([Objects] and [Tables]) ----
    int32_t object_count { 0 };
    std::string object_file[kMaxSceneItems];          // scene-folder paths
    std::string object_display_name[kMaxSceneItems];  // at most 254 bytes
    int32_t table_count { 0 };
    std::string table_file[kMaxSceneItems];
    std::string table_display_name[kMaxSceneItems];

    // ---- Record scene and application members without a key ----
    int32_t scene_layout_type { 1 };      // page layout of the record scene; 1 again after a theme change
    int32_t idle_camera_kind { 1 };       // 1 pitch see-saw, 4 continuous turn
    double idle_turn_speed { 7.0 };
    int32_t list_panel_width { 200 };
    int32_t detail_panel_width { 450 };
    int32_t detail_panel_height { 245 };
    int32_t camera_view_flags[4] { 1, 1, 1, 1 };

    // ---- 11. Flags ----
    int32_t first_time_started { 0 };   // 1 exactly once per user settings file
    int32_t fullscreen { 1 };           // read and written by the application frame
    std::string iniPath;                // the file the typed readers read from

    // ---- Background behind the cards (Back_Table.txt) ----
    BackTable backTable;
};

extern GlobalParam globalParam;

} // namespace kelvra
