// kelvra's entry point: makes the application, runs it and deletes it again, in that order.
#include "app/MainApp.h"
#include "app/ToolkitDialogs.h"
#include "app/dialogs/AviCodecDialog.h"
#include "core/IniFile.h"
#include "core/Shell.h"
#include "frame/AppFrame.h"
#include "frame/Scene.h"
#include "frame/ToolkitBridge.h"
#include "media/AviWriter.h"
#include "media/TextureImage.h"
#include "platform/Signals.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WinMessages.h"
#include "scene/RecordSceneServices.h"
#include "widgets/controls/PictureButton.h"

#include <cstring>
#include <memory>

using namespace kelvra;

int main(int argc, char** argv)
{
    // Under a file-size limit a save fails with its message instead of ending kelvra.
    platform::ignoreFileSizeSignal();
    installToolkit();
    // A recording that cannot be written says why in the program's error box.
    AviWriter::setErrorReporter(platform::gui::showErrorBox);
    // A recording asks for its codec in the toolkit's compression dialog.
    installAviCodecDialog();
    // The menu bar's picture buttons stay blank while the scene's mouse-look holds the cursor.
    PictureButton::setMouseLookFlag(&SceneManager::state().mouseLook);
    // Every picture decoded for a texture set advances the loading screen.
    TextureImage::setProgressHook([] {
        if (AppFrame* app = AppFrame::instance())
            app->stepLoadingProgress();
    });
    // The toolkit draws over the scene and hands the projection back to the scene after each pass.
    installToolkitDrawingOverFrame();

    AppServices services;
    services.dialogs = std::make_unique<ToolkitDialogs>();
    services.sceneServices = [] { return makeRecordSceneServices(); };
    services.shellOpen = [](const char* target) { return shellOpen(target, 1); };
    readSettingString("Info", "WebPage", services.webPage);
    for (int i = 1; i < argc; ++i)
        services.introEditor = services.introEditor || std::strcmp(argv[i], "--intro-editor") == 0;
    auto app = std::make_unique<MainApp>(std::move(services));
    app->requestClose = [] { platform::gui::postMessage(WM_CLOSE); };
    const int status = kelvraMain(argc, argv);
    app.reset();
    return status;
}
