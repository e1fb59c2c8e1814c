// The database lifecycle wired into the application: the document holder with the window's and
// the settings' hooks, the template builder for the Example database, and MainApp's database
// operations, each handed to DatabaseLifecycle (app/lifecycle), which owns how a database is
// opened, saved and remembered.
#include "app/MainApp.h"
#include "app/lifecycle/ToolkitLifecycleUi.h"
#include "design/setup/NewDatabase.h"

namespace kelvra {

namespace {

// The Example database built from its template when its master copy cannot be had.
CreateFromTemplate templateBuilder(DocumentHolder& holder)
{
    return [&holder](const std::string& templatePath, const std::string& target) {
        int32_t declared = 0;
        NewDatabase made = createDatabaseFromTemplate(templatePath, target, holder.makeDocument()->settings(), &declared);
        if (made.result == NewDatabaseResult::Created)
            return TemplateDatabase { int(declared), std::move(made.document) };
        if (made.result == NewDatabaseResult::EmptyTemplate)
            return TemplateDatabase { 0, nullptr };
        return TemplateDatabase { -1, nullptr };
    };
}

} // namespace

DocumentHooks MainApp::documentHooks()
{
    DocumentHooks hooks;
    hooks.titleChanged = [this](const std::string& fileName) {
        // The window's text and the caption the frame draws: "<file> - Kelvra". The program's
        // own name, which the locks go by, stays as it is.
        const std::string name = appName();
        const std::string text = fileName.empty() ? name : fileName + " - " + name;
        wndProc({ WM_SETTEXT, 0, reinterpret_cast<intptr_t>(text.c_str()) });
    };
    hooks.saved = [this](const std::string& path) { saveLastUsedFile(path.c_str()); };
    return hooks;
}

void MainApp::makeLifecycle()
{
    if (!m_services.lifecycleUi)
        m_services.lifecycleUi = std::make_unique<ToolkitLifecycleUi>();
    m_lifecycle = std::make_unique<DatabaseLifecycle>(m_holder, *m_services.lifecycleUi, templateBuilder(m_holder),
        m_services.example ? *m_services.example : ExamplePaths::fromProgramFolders());
}

void MainApp::saveLastUsedFile(const char* path)
{
    if (path)
        m_lifecycle->saveLastUsedFile(path);
}

int MainApp::loadLastUsedFile(std::string& path)
{
    path.clear();
    return m_lifecycle->loadLastUsedFile(path);
}

int MainApp::saveIfModified() { return m_lifecycle->saveIfModified(); }

int MainApp::newDatabase(const NewDatabaseRequest& request) { return m_lifecycle->newDatabase(request); }

int MainApp::openDatabaseWithPassword(const std::string& path) { return m_lifecycle->openDatabaseWithPassword(path); }

int MainApp::openDatabase(const std::string& path, const char* user, const char* password, int select)
{
    return m_lifecycle->openDatabase(path, user ? user : "", password ? password : "", select);
}

} // namespace kelvra
