// The one stop the lifecycle cannot recover from: no Example database can be had at start-up
// (no master copy and a template that declares no field). The program shows UI text 1500 in an
// "Error" box and ends with a non-zero exit code, so the failure never looks like a success.
#include "app/lifecycle/ToolkitLifecycleUi.h"
#include "tests/app/lifecycle/LifecycleFixture.h"
#include "widgets/UiText.h"

#include <cstdlib>

namespace kelvra::test {
namespace {

TEST(LifecycleFatalStopDeathTest, StartWithoutAnyExampleDatabaseEndsWithAnErrorExitCode)
{
    ExamplePaths paths;
    paths.master = Sandbox::current()->path("Templates/Example.kvd");
    paths.templateFile = Sandbox::current()->path("Templates/ETemplate.txt");
    paths.workingCopy = Sandbox::current()->path("Temp/Example.kvd");
    std::filesystem::create_directories(Sandbox::current()->path("Temp"));
    ::setenv("KELVRA_MSGBOX", "stderr", 1); // the error box's text goes to standard error
    setUiTextSource([](int id) { return "T" + std::to_string(id); });

    EXPECT_EXIT(
        {
            FakeHost host;
            ToolkitLifecycleUi ui;
            DatabaseLifecycle lifecycle(host, ui, [](const std::string&, const std::string&) { return TemplateDatabase { 0, nullptr }; }, paths);
            lifecycle.OnFileStartApp();
            std::exit(0);
        },
        testing::ExitedWithCode(3), "Error: T1500");
    setUiTextSource(nullptr);
    ::unsetenv("KELVRA_MSGBOX");
}

} // namespace
} // namespace kelvra::test
