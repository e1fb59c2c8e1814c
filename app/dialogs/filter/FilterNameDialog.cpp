/*
 * Asks for a filter's name in a modal form that works directly on the caller's string. The box
 * starts with that string, an accepted OK writes the typed text back and ends the loop with 1, and
 * Cancel ends it with 0 without touching the string.
 */
#include "app/dialogs/filter/FilterNameDialog.h"

#include "app/dialogs/EntryLayout.h"
#include "core/Utf8.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/controls/MsgBox.h"

#include <memory>

namespace kelvra {

namespace {
constexpr uint32_t kWindowStyle = 0x8a;
constexpr uint32_t kBoxStyle = windowStyle::Fill | windowStyle::Layer51;
} // namespace

// Only a reference is kept, so the caller's string must outlive the dialog.
FilterNameDialog::FilterNameDialog(std::string& name)
    : m_name(name)
{
}

int FilterNameDialog::onInitialUpdate()
{
    entryLayout::createLabel(*this, m_label, filterNameText::Label);
    m_box.createControl(this, kFilterNameBoxId, kBoxStyle, 0, 0, 0, 0, 0);
    m_box.setMaxLength(kFilterNameMaxLength);
    m_box.setText(m_name.c_str());
    entryLayout::createButtons(*this, m_ok, m_cancel);
    m_box.setFocus();
    return 1;
}

int FilterNameDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    entryLayout::placeLabel(*this, m_label, 10);
    m_box.move(entryLayout::kBoxLeft, 35, entryLayout::boxWidth(c), entryLayout::kRowHeight);
    entryLayout::placeButtons(c, m_ok, m_cancel);
    return 1;
}

int FilterNameDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case msg::IdOk:
        // Returning without endModal keeps the dialog open, and the caller's name is still
        // unchanged here.
        if (m_box.text().empty()) {
            msgBoxId(this, filterNameText::Empty);
            m_box.setFocus();
            return 1;
        }
        // The name is written before the modal loop ends, so the caller finds it in place when the
        // result is 1.
        m_name = utf8::cut(m_box.text(), size_t(kFilterNameMaxLength));
        endModal(1);
        return 1;
    case msg::IdCancel:
        endModal(0);
        return 1;
    default:
        return 0;
    }
}

int showFilterNameDialog(Window* parent, std::string& name)
{
    auto dialog = std::make_unique<FilterNameDialog>(name);
    return runCentredForm(*dialog, parent, uiText(filterNameText::Caption).c_str(), kWindowStyle, 400, 140) == 1 ? 1 : 0;
}

} // namespace kelvra
