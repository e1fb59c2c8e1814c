/*
 * Edits the scene effects and antialiasing through a nine-element working copy of the graphics
 * options. Elements 0 to 6 each have a check box with the same index; 7 and 8 have no control, but
 * 7 decides whether the antialiasing box can be used. OK fills the array from the boxes, and the
 * run function stores it once the form is deleted. The index order ties the two copy functions,
 * the text table, the row table and the boxes together, so a change to one must be made in all.
 */
#include "app/dialogs/GraphicOptionsDialog.h"

#include "core/GlobalParam.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"

#include <memory>

namespace kelvra {

namespace {

constexpr double kRowHeight = 25;
constexpr uint32_t kMultiLine = textStyle::Large | textStyle::AcceptsEnter;
// UI texts of boxes 100-105.
constexpr int kEffectTexts[6] = { 1052, 1054, 1055, 1056, 1057, 1058 };
// The boxes from the top down, by working-copy index: table, reflections, table shadow, cursor
// trace, cursor flare, scroll trace.
constexpr int kEffectRows[6] = { 3, 0, 2, 4, 5, 1 };

// Elements 7 and 8 are read so that storeOptions can put them back unchanged; the form writes only
// 0 to 6.
GraphicOptionValues currentOptions()
{
    const auto& o = globalParam.graphicOptions;
    return { o.object_reflection_and_shadow, o.object_skroll_trace, o.table_shadow, o.background_table, o.cursor_trace,
        o.cursor_flare, o.antialiasing, o.pixelformat, o.bits_per_pixel };
}

void storeOptions(const GraphicOptionValues& v)
{
    auto& o = globalParam.graphicOptions;
    o.object_reflection_and_shadow = v[0];
    o.object_skroll_trace = v[1];
    o.table_shadow = v[2];
    o.background_table = v[3];
    o.cursor_trace = v[4];
    o.cursor_flare = v[5];
    o.antialiasing = v[6];
    o.pixelformat = v[7];
    o.bits_per_pixel = v[8];
}

// Makes a borderless text label of several lines with id -1; its place and size come later from
// onLayout.
void createLabel(Form& form, WindowText& label, int textId)
{
    label.createControl(&form, -1, windowStyle::NoBackground, kMultiLine, 0, 0, 0, 0);
    label.setText(uiText(textId).c_str());
}

} // namespace

GraphicOptionsDialog::GraphicOptionsDialog(GraphicOptionValues& values, bool multisampleInUse)
    : m_values(values)
    , m_multisampleInUse(multisampleInUse)
{
}

int GraphicOptionsDialog::onInitialUpdate()
{
    m_ok.createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_defaults.createButton(this, graphicOptionsId::Defaults, uiText(graphicOptionsText::Defaults).c_str(),
        buttonStyle::Push, 0, 0, 0, 0);
    createLabel(*this, m_explanation, graphicOptionsText::Explanation);
    // Ids run on from 100 without a gap, but the text numbers skip 1053, so they come from a
    // table: box 1 has id 101 and text 1054.
    for (int i = 0; i < 6; ++i)
        m_boxes[size_t(i)].createButton(this, graphicOptionsId::FirstBox + i, uiText(kEffectTexts[i]).c_str(),
            buttonStyle::CheckBox, 0, 0, 0, 0);
    const int aaText = m_multisampleInUse ? graphicOptionsText::AntialiasingInUse : graphicOptionsText::Antialiasing;
    m_boxes[6].createButton(this, graphicOptionsId::Antialiasing, uiText(aaText).c_str(), buttonStyle::CheckBox, 0, 0, 0, 0);
    createLabel(*this, m_note, graphicOptionsText::Note);
    m_rule.attach(this, "", groupBoxFlag::Rule);
    m_cancel.setFocus();
    // Without a multisample format there is nothing to switch on.
    if (m_values[7] == -1)
        m_boxes[6].enable(0);
    for (int i = 0; i < 6; ++i)
        m_boxes[size_t(i)].setCheck(m_values[size_t(i)]);
    // This must follow the enabling step above. A disabled box is shown unchecked even when the
    // stored switch is 1.
    m_boxes[6].setCheck(m_boxes[6].isEnabled() ? m_values[6] : 0);
    return 1;
}

int GraphicOptionsDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    const double r = c.right;
    m_ok.move(r - 110, 10, 90, kRowHeight);
    m_cancel.move(r - 110, 40, 90, kRowHeight);
    m_defaults.move(r - 110, 70, 90, kRowHeight);
    m_explanation.move(10, 10, r - 140, 80);
    for (int row = 0; row < 6; ++row) {
        // The row picks the box, not the other way round: row 0 shows box 3 at y 90, and row 5
        // shows box 1 at y 230, which ends at 255, above the rule at 270.
        Button& b = m_boxes[size_t(kEffectRows[row])];
        b.move(20, 90 + 28 * row, b.captionWidth() + 30, kRowHeight);
    }
    m_rule.setRect(20, 270, int(r - 40), 270);
    m_boxes[6].move(20, 282, m_boxes[6].captionWidth() + 30, kRowHeight);
    m_note.move(17, 307, r - 40, 80);
    return 1;
}

int GraphicOptionsDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case graphicOptionsId::Defaults:
        for (int i = 0; i < 6; ++i)
            m_boxes[size_t(i)].setCheck(1);
        // Antialiasing is the one switch whose default is off.
        m_boxes[6].setCheck(0);
        return 1;
    case msg::IdOk:
        for (size_t i = 0; i < 6; ++i)
            m_values[i] = m_boxes[i].getCheck() ? 1 : 0;
        // A disabled box counts as off, so OK with a stored format of -1 turns a stored
        // antialiasing value of 1 into 0.
        m_values[6] = m_boxes[6].isEnabled() && m_boxes[6].getCheck() ? 1 : 0;
        endModal(1);
        return 1;
    case msg::IdCancel:
        endModal(0);
        return 1;
    default:
        return 0;
    }
}

int runGraphicOptionsDialog(bool multisampleInUse)
{
    GraphicOptionValues values = currentOptions();
    auto dialog = std::make_unique<GraphicOptionsDialog>(values, multisampleInUse);
    // Any modal result other than 1 becomes 0, and the working copy is then dropped without being
    // stored.
    const int result = runCentredForm(*dialog, nullptr, uiText(graphicOptionsText::Caption).c_str(), 0x8a, 500, 410) == 1 ? 1 : 0;
    dialog.reset();
    if (result == 1) {
        storeOptions(values);
        GlobalParam::writeGraphicOptions();
    }
    return result;
}

} // namespace kelvra
