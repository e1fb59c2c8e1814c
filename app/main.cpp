// kelvra's entry point.
#include "frame/AppFrame.h"
#include "frame/Scene.h"
#include "frame/ToolkitBridge.h"
#include "media/AviWriter.h"
#include "media/TextureImage.h"
#include "platform/gui/MessageBox.h"
#include "widgets/controls/PictureButton.h"
#include "widgets/gl/ToolkitDrawing.h"

using namespace kelvra;

namespace {

// Stands in for the application object until the database application is part of the build:
// a framed window that clears to black and closes on request.
class KelvraApp : public AppFrame {
public:
    KelvraApp() : AppFrame("Kelvra", "KelvraClass") { }
    int beforeCreate() override
    {
        // Until the application's menus exist there is no way to leave full screen: open framed.
        settings().fullscreen = 0;
        return 1;
    }
    int afterCreate() override
    {
        enableSceneRender();
        return 1;
    }
};

KelvraApp g_application;

} // namespace

int main(int argc, char** argv)
{
    installToolkit();
    // A recording that cannot be written says why in the program's error box.
    AviWriter::setErrorReporter(platform::gui::showErrorBox);
    // The menu bar's picture buttons stay blank while the scene's mouse-look holds the cursor.
    PictureButton::setMouseLookFlag(&SceneManager::state().mouseLook);
    // Every picture decoded for a texture set advances the loading screen.
    TextureImage::setProgressHook([] {
        if (AppFrame* app = AppFrame::instance())
            app->stepLoadingProgress();
    });
    // The toolkit draws over the scene and hands the projection back to the scene after each pass.
    installToolkitDrawing(
        [](double depth) {
            if (AppFrame* app = AppFrame::instance())
                app->set2DMode(float(depth));
        },
        [] {
            if (AppFrame* app = AppFrame::instance())
                app->sceneProjection();
        });
    return kelvraMain(argc, argv);
}
