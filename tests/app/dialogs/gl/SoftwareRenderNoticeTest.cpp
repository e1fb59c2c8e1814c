// The start-up notices in the frame's own order: the settings are read, the application's
// before-create step runs the first-run notice (as the application does), then the window is made
// on the Mesa driver the test picks. On softpipe the software-render notice shows the shipped
// drivers text and its answer stops the window's creation; on llvmpipe no such notice comes and
// the window opens. The first-run notice comes on the first start only.

#include "app/dialogs/StartupNotices.h"
#include "frame/AppFrame.h"
#include "frame/ToolkitBridge.h"
#include "frame/WindowManagerPort.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/ModalPump.h"
#include "widgets/ToolkitPlatform.h"
#include "tests/support/Display.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

struct RecordingSink : NoticeSink {
    void showNotice(const std::string& title, const std::string& text) override
    {
        titles.push_back(title);
        texts.push_back(text);
    }
    std::vector<std::string> titles;
    std::vector<std::string> texts;
};

class NoticeApp : public AppFrame {
public:
    explicit NoticeApp(StartupNoticeService& notices)
        : AppFrame("Kelvra", "KelvraTestClass")
        , m_notices(notices)
    {
    }
    int beforeCreate() override
    {
        settings().fullscreen = 0;
        return m_notices.showFirstRunNotice();
    }
    int afterCreate() override { return 1; }
    int confirmSoftwareRenderer() override { return m_notices.showSoftwareRenderNotice(); }

private:
    StartupNoticeService& m_notices;
};

class SoftwareRenderNoticeTest : public testing::Test {
protected:
    // Each case runs in a process of its own (one CTest test each): the driver is picked before
    // the first context is made.
    void start(const char* driver)
    {
        setenv("GALLIUM_DRIVER", driver, 1);
        setenv("LP_NUM_THREADS", "0", 0);
        // The frame's error box goes to standard error; no native box may wait for a click.
        setenv("KELVRA_MSGBOX", "stderr", 1);
        std::string error;
        if (!platform::gui::initVideo(error))
            KELVRA_NO_DISPLAY(error);
        installToolkit();
        app = std::make_unique<NoticeApp>(notices);
    }
    void TearDown() override
    {
        if (app) {
            app->sysDestroy();
            app.reset();
        }
        platform::gui::resetPump();
        setWindowManager(nullptr);
        setToolkitPlatform(nullptr);
        setModalPump(nullptr);
        setApplicationQuitting(false);
    }

    RecordingSink sink;
    StartupNotices notices { sink, "Kelvra" };
    std::unique_ptr<NoticeApp> app;
};

TEST_F(SoftwareRenderNoticeTest, SoftpipeGetsTheNoticeAndNoWindow)
{
    start("softpipe");
    if (HasFatalFailure() || IsSkipped())
        return;
    EXPECT_FALSE(app->osCreateWindow());
    EXPECT_EQ(app->window(), nullptr);
    // The first-run notice (new settings), then the software-render notice.
    ASSERT_EQ(sink.texts.size(), 2u);
    EXPECT_EQ(sink.texts[0], firstRunNoticeText());
    sink.texts.erase(sink.texts.begin());
    EXPECT_EQ(sink.titles[1], "Kelvra");
    // The build tree's program folder holds the shipped drivers text.
    const std::string shipped = kelvra::test::readFile(kelvra::test::sourceDir() + "/assets/Help/drivers.txt");
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(sink.texts[0], shipped);
}

TEST_F(SoftwareRenderNoticeTest, LlvmpipeRunsWithoutTheNoticeAndTheFirstRunNoticeComesOnce)
{
    start("llvmpipe");
    if (HasFatalFailure() || IsSkipped())
        return;
    // The sandbox's settings are new: a first start.
    ASSERT_TRUE(app->osCreateWindow());
    EXPECT_NE(app->window(), nullptr);
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.titles[0], "Kelvra");
    EXPECT_EQ(sink.texts[0], firstRunNoticeText());

    // The next start with the same settings: no notice at all.
    app->sysDestroy();
    app = std::make_unique<NoticeApp>(notices);
    ASSERT_TRUE(app->osCreateWindow());
    EXPECT_EQ(sink.texts.size(), 1u);
}

} // namespace
