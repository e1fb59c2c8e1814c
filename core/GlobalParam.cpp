// GlobalParam: filling the record from the user settings file and the chosen scene pack.
// The order of the reads is fixed: the debug log shows it line by line, and a key read twice
// (backTableColor) keeps the later value.

#include "core/GlobalParam.h"

#include "core/DebugLog.h"
#include "core/Folders.h"
#include "core/GlobalParamReadersDetail.h"
#include "core/IniFile.h"
#include "core/SceneList.h"
#include "core/StringTable.h"

#include <cstdio>
#include <string>

namespace kelvra {

GlobalParam globalParam;

namespace {

constexpr const char* kGlobal = "Global";
constexpr const char* kDashes = "-----------------------------------------";   // 41

// Both factors live outside the record, so the whole-record reset in setDefaults leaves them
// alone.
double g_frameFactor = 100.0;
double g_speedFactor = 100.0;

// Keeps the slash: "/packs/a/Scene.txt" gives "/packs/a/", and a bare file name gives an empty
// string.
std::string folderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The option switches go to the settings file in one rewrite per group.
std::string settingsFile()
{
    std::string path;
    // The answer needs no check, since getSettingsIniPath gives a path even when the folder cannot
    // be made.
    getSettingsIniPath(path);
    return path;
}

void readIntOption(const char* key, int32_t& member)
{
    globalparam_detail::readSettingNumber(kGlobal, key, member);
}

} // namespace

void GlobalParam::setDefaults()
{
    // The window's full-screen state belongs to the application frame, which reads and writes
    // it itself; a later configuration read (another scene pack) must not reset it under it.
    const int32_t fullscreen = globalParam.fullscreen;
    // Assigning a fresh record brings back every initialiser in the header, so a new member is
    // reset without a line here. One that must outlive a configuration read has to be saved and
    // put back as fullscreen is. This also empties iniPath, which readAll then sets again.
    globalParam = GlobalParam {};
    globalParam.fullscreen = fullscreen;
    speedPreset(4);
    SceneList::load();
}

namespace {
std::vector<std::function<void()>>& changeListeners()
{
    // Built on first use, so a listener can be added even while other globals are still being
    // constructed.
    static std::vector<std::function<void()>> listeners;
    return listeners;
}
} // namespace

void GlobalParam::addChangeListener(std::function<void()> listener)
{
    // There is no way to remove a listener, so whatever it captures has to stay alive as long as
    // notifyChanged can run.
    changeListeners().push_back(std::move(listener));
}

void GlobalParam::notifyChanged()
{
    // Listeners run at once, in the order they were added. One that adds another listener from
    // here could make the vector move its storage under this loop.
    for (const auto& listener : changeListeners())
        listener();
}

// Builds the record in layers: defaults, user settings, scene pack, background table, theme.
// iniPath is the switch that points the typed readers at the file of the current layer, so each
// assignment to it has to come before the reads that depend on it.
int GlobalParam::readAll(const char* sceneFile)
{
    GlobalParam& g = globalParam;
    setDefaults();

    std::string settings;
    getSettingsIniPath(settings);
    g.iniPath = settings;
    consoleLog("Reading share param. from: %s", g.iniPath.c_str());
    consoleLog("%s", kDashes);
    readShareKeys();
    readGraphicOptions();
    readGeneralOptions();
    globalparam_detail::readSettingNumber("Sound", "effects_enabled", g.effects_enabled);

    StringTable::load();

    std::string scene;
    // A null or empty argument means the scene that SceneList holds as current, which setDefaults
    // has just loaded.
    if (sceneFile != nullptr && *sceneFile != 0)
        scene = sceneFile;
    else
        SceneList::currentName(scene);
    // Without any scene name iniPath stays on the settings file, and the scene keys are looked up
    // there.
    if (!scene.empty())
        g.iniPath = scene;
    consoleLog("Reading scene param. from: %s", g.iniPath.c_str());
    consoleLog("%s", kDashes);
    readSceneKeys();

    // The table file is sought beside the scene file, so the folder has to be taken from iniPath
    // before this assignment replaces it.
    g.iniPath = SceneList::fileInFolder(folderOf(g.iniPath), "Back_Table.txt");
    readBackTable();

    // The type comes from readGeneralOptions above. Running after the scene pack lets the members
    // a theme sets replace what the pack gave them.
    applyTheme(g.generalOptions._2d_interface_type);

    // Set again here so that neither the scene pack nor the theme decides it; only the user's own
    // key, read next, can change it.
    g.w2d_os_scroll_bar_show_state = 1;
    globalparam_detail::readSettingNumber(kGlobal, "GlobalParam.w2d_os_scroll_bar_show_state",
                                          g.w2d_os_scroll_bar_show_state);

    std::string seen;
    // Only the presence of the key counts, not its value. The first run finds none, stores 1 and
    // sets the flag; later runs find it and clear the flag.
    if (readSettingString(kGlobal, "GlobalParam.first_time_started", seen) == 1) {
        g.first_time_started = 0;
    } else {
        writeSettingInt(kGlobal, "GlobalParam.first_time_started", 1);
        g.first_time_started = 1;
    }

    // Written back even when nothing changed, so a new settings file gets a line for each option
    // switch.
    writeGeneralOptions();
    writeGraphicOptions();
    // Comes last so that listeners see the finished record.
    notifyChanged();
    return 0;
}

void GlobalParam::readShareKeys()
{
    GlobalParam& g = globalParam;
    // The table order is the read order, so moving a row also moves its line in the debug log.
    const globalparam_detail::ParamKey keys[] = {
        GP_KEY(Int1, UI_LoadingFiles),
        GP_KEY(Int1, reflection),
        GP_KEY(Int1, object_shadow),
        GP_KEY(Int1, cursor_length),
        GP_KEY(Int1, cursor_lenght_step),
        GP_KEY(Int1, length_scroll),
        GP_KEY(Int1, draw_text),
        GP_KEY(Int1, draw_text_in_reflection),
        GP_KEY(Int1, delete_efect),
        GP_KEY(Int1, add_efect),
        GP_KEY(Int1, edit_efect),
        GP_KEY(Int1, explosion_c),
        GP_KEY(Int1, music),
        GP_KEY(Int1, sound),
        GP_KEY(Int1, w2d_window_show_animation_frame),
        GP_KEY(Int1, w2d_os_toolbar_autohide),
        GP_KEY(Int1, w2d_os_spinbar_autohide),
        GP_KEY(Int1, InitAutoHideTimer),
        GP_KEY(Int1, w2d_os_scroll_bar_pos),
        GP_KEY(Int1, w2_show_window_contents_while_dragging),
        GP_KEY(Float1, gamma),
        GP_KEY(Double1, main_speed),
        GP_KEY(Double1, main_amplitude),
        GP_KEY(Double1, mspin),
        GP_KEY(Double1, mouse_speed),
        GP_KEY(Double1, table_spin),
        GP_KEY(Double1, zoom_speed),
        GP_KEY(Double1, fade_speed),
        GP_KEY(Double1, cursor_speed),
        GP_KEY(Double1, font_size3d),
        GP_KEY(Double1, w2d_window_show_animation_speed_center),
        GP_KEY(Double1, w2d_window_show_animation_speed_down),
        GP_KEY(Double1, w2d_window_show_animation_speed_up),
        GP_KEY(Double1, w2d_window_show_animation_speed_left),
        GP_KEY(Double1, w2d_window_show_animation_speed_right),
        GP_KEY(Double1, w2d_window_show_animation_speed_blend),
        GP_KEY(Double1, w2d_window_show_menu_animation_speed),
        GP_KEY_STRING(fontname3d, 260),
        GP_KEY_STRING(w2d_fontname2d, 260),
        GP_KEY(Int4, w2d_fontsize2d),
    };
    // Has to be raised together with each new row; it stops the build when a row is lost or added
    // by accident.
    static_assert(sizeof keys / sizeof keys[0] == 40);
    for (const auto& k : keys)
        globalparam_detail::readParamKey(g, kGlobal, k);
}

// The member name is also the key text: (generalOptions, intro) reads
// "GlobalParam.generalOptions.intro" into g.generalOptions.intro. Renaming a member would
// therefore lose the value users have stored. The macros expect a local g, and the writing one a
// local batch.
#define GP_OPTION(group, member) readIntOption("GlobalParam." #group "." #member, g.group.member)
#define GP_WRITE_OPTION(group, member) batch.setInt(kGlobal, "GlobalParam." #group "." #member, g.group.member)

// Has to list the same members as writeGraphicOptions. One that is written but not read would go
// back to its default in the user's file at every readAll.
void GlobalParam::readGraphicOptions()
{
    GlobalParam& g = globalParam;
    GP_OPTION(graphicOptions, object_reflection_and_shadow);
    GP_OPTION(graphicOptions, object_skroll_trace);
    GP_OPTION(graphicOptions, table_shadow);
    GP_OPTION(graphicOptions, background_table);
    GP_OPTION(graphicOptions, cursor_trace);
    GP_OPTION(graphicOptions, cursor_flare);
    GP_OPTION(graphicOptions, antialiasing);
    GP_OPTION(graphicOptions, pixelformat);
    GP_OPTION(graphicOptions, bits_per_pixel);
}

// Has to run before applyTheme in readAll, which takes _2d_interface_type from here, and to match
// the list in writeGeneralOptions.
void GlobalParam::readGeneralOptions()
{
    GlobalParam& g = globalParam;
    GP_OPTION(generalOptions, object_scrolling);
    GP_OPTION(generalOptions, quick_search_window);
    GP_OPTION(generalOptions, intro);
    GP_OPTION(generalOptions, _2d_interface_type);
}

void GlobalParam::writeGraphicOptions()
{
    GlobalParam& g = globalParam;
    // Names the settings file itself and not iniPath, which readAll has moved on to the scene
    // pack's files by the time it calls this.
    IniWriteBatch batch(settingsFile());
    GP_WRITE_OPTION(graphicOptions, object_reflection_and_shadow);
    GP_WRITE_OPTION(graphicOptions, object_skroll_trace);
    GP_WRITE_OPTION(graphicOptions, table_shadow);
    GP_WRITE_OPTION(graphicOptions, background_table);
    GP_WRITE_OPTION(graphicOptions, cursor_trace);
    GP_WRITE_OPTION(graphicOptions, cursor_flare);
    GP_WRITE_OPTION(graphicOptions, antialiasing);
    GP_WRITE_OPTION(graphicOptions, pixelformat);
    GP_WRITE_OPTION(graphicOptions, bits_per_pixel);
    batch.commit();
}

void GlobalParam::writeGeneralOptions()
{
    GlobalParam& g = globalParam;
    IniWriteBatch batch(settingsFile());
    GP_WRITE_OPTION(generalOptions, object_scrolling);
    GP_WRITE_OPTION(generalOptions, quick_search_window);
    GP_WRITE_OPTION(generalOptions, intro);
    GP_WRITE_OPTION(generalOptions, _2d_interface_type);
    // The values are gathered in the batch and handed over together here, so a new option line
    // belongs above this call.
    batch.commit();
}

// From type 2 to 6 the first value falls from 2.0 to 0.15 while the second rises from 0.6 to 6.0.
// Type 4 matches the initialisers in the header, so both have to change together.
void GlobalParam::speedPreset(int32_t type)
{
    double* p = globalParam.speed_preset;
    switch (type) {
    case 2: p[0] = 2.0; p[1] = 0.6; break;
    case 3: p[0] = 1.0; p[1] = 1.2; break;
    case 4: p[0] = 0.6; p[1] = 1.9; break;
    case 5: p[0] = 0.4; p[1] = 4.0; break;
    case 6: p[0] = 0.15; p[1] = 6.0; break;
    // Type 1 and every number outside 2 to 6 end here, so an unknown type still gives a usable
    // pair.
    default: p[0] = 3.0; p[1] = 0.3; break;
    }
}

// Releases the loaded tables only; globalParam keeps its values. A later readAll loads the scene
// list and the string table again.
void GlobalParam::freeAll()
{
    SceneList::unload();
    StringTable::free();
    HelpIndex::free();
}

double GlobalParam::frameFactor()
{
    return g_frameFactor;
}

// Stored as given. A frame of 20 ms gives 1000 / 20 = 50.0, and the base of 100.0 stands for 10
// ms; the caller puts the base back after the frame step.
void GlobalParam::setFrameFactor(double factor)
{
    g_frameFactor = factor;
}

double GlobalParam::speedFactor()
{
    return g_speedFactor;
}

void GlobalParam::setSpeedFactor(double factor)
{
    g_speedFactor = factor;
}

} // namespace kelvra
