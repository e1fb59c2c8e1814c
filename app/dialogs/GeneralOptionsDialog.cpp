/*
 * Edits the general options through a four-element working copy. The run function copies the
 * settings into a local array, the form shows them as check boxes and a pair of radios, and OK
 * writes the controls back into that same array through a reference. The settings themselves
 * change after the form has been deleted, and only for a modal result of 1.
 */
#include "app/dialogs/GeneralOptionsDialog.h"

#include "core/GlobalParam.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"

#include <memory>

namespace kelvra {

namespace {

constexpr double kRowHeight = 25;

// The element order must match storeOptions and the indexes the form uses: 0 to 2 are the check
// boxes, 3 is the theme.
GeneralOptionValues currentOptions()
{
    const auto& o = globalParam.generalOptions;
    return { o.object_scrolling, o.quick_search_window, o.intro, o._2d_interface_type };
}

void storeOptions(const GeneralOptionValues& v)
{
    auto& o = globalParam.generalOptions;
    o.object_scrolling = v[0];
    o.quick_search_window = v[1];
    o.intro = v[2];
    o._2d_interface_type = v[3];
}

} // namespace

GeneralOptionsDialog::GeneralOptionsDialog(GeneralOptionValues& values)
    : m_values(values)
{
}

int GeneralOptionsDialog::onInitialUpdate()
{
    m_ok.createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_defaults.createButton(this, generalOptionsId::Defaults, uiText(generalOptionsText::Defaults).c_str(),
        buttonStyle::Push, 0, 0, 0, 0);
    const int boxTexts[] = { generalOptionsText::ObjectScrolling, generalOptionsText::QuickSearch, generalOptionsText::Intro };
    // Box, control id and working-copy element share one index: box 2 gets id 102 and shows
    // m_values[2]. A new box must keep all three in step.
    for (int i = 0; i < 3; ++i) {
        m_boxes[size_t(i)].createButton(this, generalOptionsId::ObjectScrolling + i, uiText(boxTexts[i]).c_str(),
            buttonStyle::CheckBox, 0, 0, 0, 0);
        m_boxes[size_t(i)].setCheck(m_values[size_t(i)]);
    }
    m_upperRule.attach(this, "", groupBoxFlag::Rule);
    m_lowerRule.attach(this, "", groupBoxFlag::Rule);
    m_dark.createRadio(this, generalOptionsId::DarkTheme, generalOptionsId::ThemeGroup,
        uiText(generalOptionsText::DarkTheme).c_str(), 0, 0, 0, 0);
    m_light.createRadio(this, generalOptionsId::LightTheme, generalOptionsId::ThemeGroup,
        uiText(generalOptionsText::LightTheme).c_str(), 0, 0, 0, 0);
    // Any stored type but 0 is the light theme.
    m_dark.setCheck(m_values[3] == 0);
    m_light.setCheck(m_values[3] != 0);
    m_cancel.setFocus();
    return 1;
}

int GeneralOptionsDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    const double r = c.right;
    m_ok.move(r - 110, 10, 90, kRowHeight);
    m_cancel.move(r - 110, 40, 90, kRowHeight);
    m_defaults.move(r - 110, 70, 90, kRowHeight);
    // The width follows the caption, so a caption 120 wide gives a button 150 wide.
    auto place = [](Button& b, double y) { b.move(15, y, b.captionWidth() + 30, kRowHeight); };
    place(m_boxes[0], 15);
    place(m_boxes[1], 43);
    m_upperRule.setRect(15, 83, int(r - 155), 83);
    place(m_dark, 95);
    place(m_light, 123);
    m_lowerRule.setRect(15, 163, int(r - 155), 163);
    // Box 2 stands below the theme radios, so the order on screen differs from the index order.
    place(m_boxes[2], 175);
    return 1;
}

int GeneralOptionsDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case generalOptionsId::Defaults:
        for (Button& b : m_boxes)
            b.setCheck(1);
        // Both radios are set explicitly, here and on opening, so that exactly one is checked. The
        // working copy stays as it was until OK.
        m_dark.setCheck(1);
        m_light.setCheck(0);
        return 1;
    case msg::IdOk:
        for (size_t i = 0; i < 3; ++i)
            m_values[i] = m_boxes[i].getCheck() ? 1 : 0;
        // The theme is reduced to 0 or 1: a stored type 2 opens as light and comes back as 1 after
        // OK.
        m_values[3] = m_dark.getCheck() ? 0 : 1;
        endModal(1);
        return 1;
    case msg::IdCancel:
        endModal(0);
        return 1;
    default:
        return 0;
    }
}

int runGeneralOptionsDialog()
{
    GeneralOptionValues values = currentOptions();
    // The form holds a reference to values, so the array has to outlive it.
    auto dialog = std::make_unique<GeneralOptionsDialog>(values);
    const int result = runCentredForm(*dialog, nullptr, uiText(generalOptionsText::Caption).c_str(), 0x8a, 500, 238) == 1 ? 1 : 0;
    dialog.reset();
    if (result == 1) {
        storeOptions(values);
        GlobalParam::writeGeneralOptions();
    }
    return result;
}

} // namespace kelvra
