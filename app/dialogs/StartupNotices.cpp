/*
 * Builds the texts of two start-up notices and passes them to the sink held by StartupNotices. The
 * first is joined from fixed paragraphs; the second is read from a file, converted to UTF-8 and
 * shortened to a line limit. The int that each show method returns is fixed and does not tell
 * whether a notice was shown.
 */
#include "app/dialogs/StartupNotices.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/GlobalParam.h"
#include "core/Memory.h"
#include "core/TextEncoding.h"
#include "platform/gui/MessageBox.h"

#include <string_view>

namespace kelvra {

const char* const FirstRunNoticeParagraphs[4] = {
    "You are starting the application for the first time. ",
    "The software uses OpenGL for rendering the scene and User Interface. If your graphic card is not of the newer "
    "generations, there is a chance you will experience slowing down while rendering the scene. ",
    "In case of slowing down, select menu Options->Graphics and turn off various effects in the dialog that will "
    "appear, which will result in faster scene rendering. ",
    "Also, if necessary, we recommend updating your graphic card OpenGL driver to the latest version.",
};

void DesktopNoticeSink::showNotice(const std::string& title, const std::string& text)
{
    platform::gui::showNoticeBox(title.c_str(), text.c_str());
}

std::string firstRunNoticeText()
{
    std::string text;
    for (const char* paragraph : FirstRunNoticeParagraphs) {
        if (!text.empty())
            text += "\n\n";
        text += paragraph;
    }
    return text;
}

std::string driversFilePath()
{
    std::string help;
    if (!getHelpFolder(help))
        return {};
    return help + "/drivers.txt";
}

std::string softwareRenderNoticeText(const std::string& driversPath)
{
    if (driversPath.empty())
        return {};
    // Read-only and shared: an installed program folder is not writable, and a reader elsewhere
    // is no reason to show nothing.
    int64_t size = 0;
    char* bytes = readWholeFile(driversPath, size);
    if (!bytes)
        return {};
    // raw only borrows the buffer, so gfree must wait until the conversion has filled a string of
    // its own.
    std::string_view raw(bytes, size_t(size));
    raw.remove_prefix(encoding::utf8BomLength(raw));
    std::string text = encoding::legacyToUtf8(raw);
    gfree(bytes);

    // After the loop pos is just past the 40th line break, or npos when the text has fewer.
    size_t pos = 0;
    for (int line = 0; line < DriversNoticeMaxLines && pos != std::string::npos; ++line) {
        pos = text.find('\n', pos);
        if (pos != std::string::npos)
            ++pos;
    }
    // Cuts only when something other than line breaks follows: 40 lines with a final newline stay
    // whole, while a 41st line with text is dropped.
    if (pos != std::string::npos && pos < text.size() && text.find_first_not_of("\r\n", pos) != std::string::npos) {
        text.resize(pos);
        text += "...\n\n" + driversPath;
    }
    return text;
}

int StartupNotices::showFirstRunNotice()
{
    if (globalParam.first_time_started)
        m_sink.showNotice(m_appName, firstRunNoticeText());
    return 1;
}

int StartupNotices::showSoftwareRenderNotice()
{
    // An empty text, as when the file is missing, does not hold the notice back: the sink is
    // called all the same.
    m_sink.showNotice(m_appName, softwareRenderNoticeText(driversFilePath()));
    return 0;
}

} // namespace kelvra
