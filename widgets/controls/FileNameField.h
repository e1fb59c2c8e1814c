#pragma once
// The file dialog's one-line name field: typed characters appended at the end, Backspace removes
// the last character (a whole UTF-8 sequence), Enter asks the dialog for OK. A change notifies
// the parent {5000, id, 1000}. Texts longer than the limit are refused whole.
//
// A small field of the dialog's own until the toolkit's edit box carries it.

#include "widgets/Window.h"

#include <string>

namespace kelvra {

class FileNameField : public Window {
public:
    static constexpr size_t MaxBytes = 4095;

    int createField(Window* parent, int32_t id);
    void setText(const std::string& text);
    const std::string& text() const { return m_text; }

    int onChar(uint32_t character, int32_t flags) override;
    int onKeyDown(int key, int32_t flags) override;
    int onLButtonDown(int32_t flags, int x, int y) override;
    int onSetCursor() override;
    void draw() override;

private:
    std::string m_text;
};

} // namespace kelvra
