#pragma once
// The two start-up notices, shown with the desktop's own message boxes rather than the toolkit,
// because they come before or instead of a working OpenGL window:
// - the first-run notice, on the first start only (the first-start flag of the settings): the
//   program draws with OpenGL and how to make it faster;
// - the software-render notice, when the renderer is one of Mesa's slow software rasterisers
//   (softpipe, swrast; llvmpipe runs): the advice of Help/drivers.txt. Its answer 0 stops the
//   window's creation, so the program ends.
// Both carry the application's name as their title. The boxes go through a NoticeSink: the
// desktop's in the program, a recording one in tests.

#include "app/dialogs/StartupServices.h"

#include <string>

namespace kelvra {

class NoticeSink {
public:
    virtual ~NoticeSink() = default;
    // Shows a notice with one OK button and waits until it is closed.
    virtual void showNotice(const std::string& title, const std::string& text) = 0;
};

// The desktop's message box (SDL's).
class DesktopNoticeSink final : public NoticeSink {
public:
    void showNotice(const std::string& title, const std::string& text) override;
};

// The first-run notice's four paragraphs, as they stand (trailing blanks included).
extern const char* const FirstRunNoticeParagraphs[4];
// The paragraphs joined by blank lines.
std::string firstRunNoticeText();

// A desktop box cannot scroll: longer than this, the drivers text is cut after this many lines
// and ends with the file's path.
constexpr int DriversNoticeMaxLines = 40;
// The path of drivers.txt in the Help folder; "" when the program folder is not found.
std::string driversFilePath();
// The software-render notice's text from the file: the file whole (UTF-8; legacy text
// converted), cut as said above; "" when the file is missing, empty or cannot be read.
std::string softwareRenderNoticeText(const std::string& driversPath);

class StartupNotices final : public StartupNoticeService {
public:
    StartupNotices(NoticeSink& sink, std::string appName)
        : m_sink(sink)
        , m_appName(std::move(appName))
    {
    }
    int showFirstRunNotice() override;
    int showSoftwareRenderNotice() override;

private:
    NoticeSink& m_sink;
    std::string m_appName;
};

} // namespace kelvra
