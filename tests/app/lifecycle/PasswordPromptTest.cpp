// Opening a protected database through the program's own user side: ToolkitLifecycleUi runs the
// real password dialog (headless, in a scripted modal loop), the person types into it, and only
// the owner's password lets the file through; a wrong one is said in a message box.
#include "app/lifecycle/ToolkitLifecycleUi.h"
#include "tests/app/lifecycle/LifecycleFixture.h"
#include "tests/widgets/ToolkitFixture.h"

#include "app/dialogs/PasswordDialogs.h"
#include "core/Utf8.h"
#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "widgets/RecordingPainter.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/UiText.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/MsgBox.h"
#include "widgets/controls/WindowText.h"

#include <functional>

namespace kelvra::test {
namespace {

class PasswordPromptTest : public LifecycleTest {
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        WindowManager::init();
        WindowManager::clearPosted();
        setPainter(&m_paint);
        setToolkitFonts(nullptr);
        setToolkitPlatform(nullptr);
        toolkitLook() = ToolkitLook {};
        settablePlatform().setClientSize(1000, 800);
        settablePlatform().setCursorPos(-1000, -1000);
        platform::setFakeMonotonicMs(5'000'000);
        setApplicationQuitting(false);
        setUiTextSource([](int id) { return "T" + std::to_string(id); });
        m_toolkitLifecycle = std::make_unique<DatabaseLifecycle>(m_host, m_toolkitUi,
            [](const std::string&, const std::string&) { return TemplateDatabase {}; }, m_example);
    }
    void TearDown() override
    {
        m_toolkitLifecycle.reset();
        setModalPump(nullptr);
        setApplicationQuitting(false);
        setUiTextSource(nullptr);
        WindowManager::shutdown();
        WindowManager::clearPosted();
        setPainter(nullptr);
        LifecycleTest::TearDown();
    }

    void frame()
    {
        platform::advanceFakeMonotonicMs(14);
        WindowManager::onFrame();
        WindowManager::onTimer();
        WindowManager::drawAll();
        for (const auto& c : m_paint.callsNamed("text"))
            m_drawn += c.text + "\n";
        m_paint.clear();
    }
    static void type(const std::string& text)
    {
        for (char32_t cp : utf8::toCodePoints(text)) {
            platform::advanceFakeMonotonicMs(30);
            WindowManager::onKeyDown({ 'K', 0 });
            WindowManager::onChar({ uint32_t(cp), 0 });
            WindowManager::onKeyUp({ 'K', 0 });
        }
    }
    static void click(int32_t id) { clickId(id); }

    // The person at the screen: each step once the form on top has opened. What is left of the
    // script when the opening returns tells whether it ran out (a hang, ended by a quit).
    int openWith(const std::string& path, const std::vector<std::function<void()>>& steps)
    {
        ScriptedPump pump;
        for (const auto& s : steps) {
            for (int i = 0; i < 40; ++i)
                pump.addAction([this] { frame(); });
            pump.addAction(s);
        }
        for (int i = 0; i < 5; ++i)
            pump.addAction([this] { frame(); });
        setModalPump(&pump);
        const int result = m_toolkitLifecycle->openDatabaseWithPassword(path);
        setModalPump(nullptr);
        m_scriptRanOut = pump.stepsLeft() == 0;
        return result;
    }
    // Which dialog or box is on top, by its kind and text: "password", "message T4020", "none".
    static std::string onTop()
    {
        Window* top = WindowManager::topForm();
        if (dynamic_cast<DatabasePasswordDialog*>(top))
            return "password";
        if (auto* box = dynamic_cast<MsgBoxForm*>(top))
            return "message " + box->label()->text();
        return top ? "other" : "none";
    }

    RecordingPainter m_paint;
    ToolkitLifecycleUi m_toolkitUi;
    std::unique_ptr<DatabaseLifecycle> m_toolkitLifecycle;
    std::string m_drawn;
    bool m_scriptRanOut { false };
};

TEST_F(PasswordPromptTest, OnlyTheOwnersPasswordTypedIntoTheDialogOpensTheDatabase)
{
    const std::string a = pathOf("a.kvd");
    const std::string b = pathOf("b.kvd");
    makeDatabase(a, { "Ann" });
    makeDatabase(b, { "Bob" }, "Secret7");
    openInHost(a);
    MemDBFile* before = &m_host.document();

    std::vector<std::string> seen;
    auto look = [&] { seen.push_back(onTop()); };
    const struct {
        const char* name;
        std::vector<std::function<void()>> steps;
        int result;
        std::vector<std::string> seen;
    } cases[] = {
        { "a wrong letter case",
            { look, [] { type("secret7"); }, [] { click(msg::IdOk); }, look, [] { click(msg::IdOk); } }, 0,
            { "password", "message T4020" } },
        { "cancelled", { look, [] { type("Secret7"); }, [] { click(msg::IdCancel); } }, 0, { "password" } },
        { "the right password", { look, [] { type("Secret7"); }, [] { click(msg::IdOk); } }, 1, { "password" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        EXPECT_EQ(openWith(b, c.steps), c.result);
        EXPECT_FALSE(m_scriptRanOut);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(&m_host.document(), before) << "nothing is put in place before the opening";
        EXPECT_EQ(m_toolkitLifecycle->pendingPath(), c.result == 1 ? b : "");
    }
    ASSERT_EQ(m_toolkitLifecycle->openPendingDatabase(false), 1);
    EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Bob" }));
    EXPECT_FALSE(m_toolkitLifecycle->hasPendingPassword());
    EXPECT_EQ(m_drawn.find("Secret7"), std::string::npos) << "the password was drawn in clear";
    EXPECT_EQ(m_drawn.find("secret7"), std::string::npos);
}

TEST_F(PasswordPromptTest, AnUnprotectedDatabaseOpensWithoutTheDialog)
{
    const std::string b = pathOf("b.kvd");
    makeDatabase(b, { "Bob" });
    std::string seen = "-";
    // Had a dialog opened, the first frames would show it, and nothing would end it.
    EXPECT_EQ(openWith(b, { [&] { seen = onTop(); } }), 1);
    EXPECT_EQ(seen, "-");
    EXPECT_EQ(m_toolkitLifecycle->pendingPath(), b);
}

} // namespace
} // namespace kelvra::test
