#pragma once
// The about box (Help menu): the program's name, version, year and maker in a fixed text, and OK.
// Opened by runAboutBox: centred, with the opening animation; 1 for OK, 0 for Esc.

#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/WindowText.h"

namespace kelvra {

inline constexpr int kAboutCaptionText = 1150;
// The program's own words, not a UI text: they do not change with the language.
inline constexpr const char* kAboutText = "Kelvra 2.0\nThe contact database in three dimensions\n(c) 2009 The Kelvra developers";

class AboutBox : public Form {
public:
    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    WindowText& label() { return m_label; }
    Button& okButton() { return m_ok; }

private:
    WindowText m_label;
    Button m_ok;
};

int runAboutBox();

} // namespace kelvra
