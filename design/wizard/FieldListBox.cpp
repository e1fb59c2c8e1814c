/*
 * Paints one row of the fields list, taking the row's text as the field name and looking that name
 * up in the table given to setFieldTable. The lookup decides the layout: a bare name when no field
 * is found, the name with the fixed mark for a fixed field, otherwise up to three marks and then
 * the name. Nothing is cached, so a flag changed in the working DATA shows the next time its row
 * is drawn.
 */
#include "design/wizard/FieldListBox.h"

#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "design/setup/DefaultDataFields.h"
#include "design/wizard/WizardTexts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/UiText.h"

namespace kelvra {

namespace {
constexpr int kSmallFont = 0;
constexpr int kTextFont = 1;
constexpr uint32_t kLeftMiddle = textAlign::Left | textAlign::CenterY;
constexpr uint32_t kRightMiddle = textAlign::Right | textAlign::CenterY;
} // namespace

void FieldListBox::drawStringItem(int32_t index, const char* text, const Rect& r)
{
    ListCore& c = core();
    const ToolkitLook& look = toolkitLook();
    const bool selected = index == getCurSel();
    Rgba ink = isEnabled() ? look.w2d_color_edit_text : look.w2d_color_disabled_text;
    if (selected) {
        // The background goes down first, because the marks and the name are drawn over it. Ink
        // and background both follow the enabled state, so a selected row in a disabled list looks
        // disabled too.
        const Rgba& back = isEnabled() ? look.w2d_color_hedline_text_back : look.w2d_color_hedline_text_back_disable;
        c.fillRect(r, back.r, back.g, back.b, -1);
        ink = isEnabled() ? look.w2d_color_hedline_text_font : look.w2d_color_disabled_text;
    }
    Rect t = r;
    t.left += 4;
    t.right -= 3;
    const FieldDef* def = m_data ? m_data->field(text) : nullptr;
    c.setColors(ink.r, ink.g, ink.b, 255);
    if (!def) {
        c.setFont(kTextFont, 400);
        c.drawText(t, text, -1, kLeftMiddle);
        return;
    }
    if (isFixedField(*def)) {
        c.setFont(kTextFont, 400);
        c.drawText(t, text, -1, kLeftMiddle);
        Rect mark = t;
        mark.right -= 2;
        c.setFont(kSmallFont, 400);
        c.drawText(mark, uiText(wizardText::FixedMark).c_str(), -1, kRightMiddle);
        return;
    }
    c.setFont(kSmallFont, 400);
    // Insets count from the right edge of the text area, so each mark has its own column and does
    // not shift when another is missing. In a row ending at x = 300 the text area ends at 297, and
    // the marks end at 295, 227 and 147.
    const struct {
        bool on;
        int text;
        double inset;
    } marks[] = {
        { def->showOnPreview != 0, wizardText::PreviewMark, 2 },
        { def->hideOnForm != 0, wizardText::HiddenMark, 70 },
        { def->sortIndex != 0, wizardText::SortKeyMark, 150 },
    };
    for (const auto& m : marks) {
        if (!m.on)
            continue;
        Rect mark = t;
        mark.right -= m.inset;
        c.drawText(mark, uiText(m.text).c_str(), -1, kRightMiddle);
    }
    const int32_t type = def->type;
    const int32_t subtype = def->subtype;
    if (type == FieldType::Text && subtype == FieldType::Separator) {
        const Rgba& line = look.w2d_color_edit_text;
        c.drawLine(r.left, r.bottom - 1, r.right, r.bottom - 1, line.r, line.g, line.b, 100);
        // The row's ink is set again after the line, so the separator's bold name does not depend
        // on the colour the line was drawn with.
        c.setColors(ink.r, ink.g, ink.b, 255);
        c.setFont(kTextFont, 700);
    } else {
        c.setFont(kTextFont, 400);
    }
    c.drawText(t, text, -1, kLeftMiddle);
}

} // namespace kelvra
