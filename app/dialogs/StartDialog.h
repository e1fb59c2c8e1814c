#pragma once
// The start dialog: at every start but the first the application asks what to work on before the
// record scene takes input. Four push buttons (stay with the Example database, a new database,
// open a file, the last used file) and a check box that switches the intro on or off for later
// starts, above a rule. The result is the chosen button's id (startDialogId); Esc gives Stay.
//
// Opened by runStartDialog: centred, with the opening animation, without a parent; whatever the
// choice, the general options (the intro among them) are written to the user settings after it.

#include "app/dialogs/StartupServices.h"
#include "widgets/Form.h"
#include "widgets/GroupBox.h"
#include "widgets/controls/Button.h"

#include <string>

namespace kelvra {

// UI texts: the caption, then the four buttons and the check box in id order.
namespace startDialogText {
constexpr int Caption = 1200;
constexpr int Stay = 1201;
constexpr int New = 1202;
constexpr int Open = 1203;
constexpr int LastFile = 1204;
constexpr int Intro = 1205;
} // namespace startDialogText

class StartDialog : public Form {
public:
    // The reader tells the dialog whether a last used file is known (null: none is).
    explicit StartDialog(LastUsedFileReader readLastUsedFile);

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    Button& stayButton() { return m_stay; }
    Button& newButton() { return m_new; }
    Button& openButton() { return m_open; }
    Button& lastFileButton() { return m_lastFile; }
    Button& introBox() { return m_intro; }
    GroupBox& separator() { return m_separator; }
    // The last used file the dialog found ("" when none).
    const std::string& lastUsedFile() const { return m_lastUsedFile; }

private:
    LastUsedFileReader m_readLastUsedFile;
    std::string m_lastUsedFile;
    Button m_stay;
    Button m_new;
    Button m_open;
    Button m_lastFile;
    Button m_intro;
    GroupBox m_separator;
};

// Creates the dialog, runs it, deletes it, writes the general options; answers the choice.
int runStartDialog(const LastUsedFileReader& readLastUsedFile);

// The program's start dialog service.
class ToolkitStartDialog final : public StartDialogService {
public:
    explicit ToolkitStartDialog(LastUsedFileReader readLastUsedFile)
        : m_read(std::move(readLastUsedFile))
    {
    }
    int runStartDialog() override { return kelvra::runStartDialog(m_read); }

private:
    LastUsedFileReader m_read;
};

} // namespace kelvra
