/*
 * Runs the print setup as a five-step form: page and font, columns, sort keys, filter, summaries.
 * The controls of all steps are created once, and m_stepControls decides which are visible. Next
 * refills the step it enters from m_stored and from the columns chosen in step 2; Back merely
 * shows the earlier step as it was left. The current settings are written by collect when the last
 * step is confirmed, so Cancel leaves them alone. For a single record, Next on step 1 prepares the
 * columns unseen, collects and closes.
 */
#include "app/print/PrintSetupWindow.h"

#include "app/dialogs/filter/FilterNameList.h"
#include "app/print/PrintData.h"
#include "core/GlobalParam.h"
#include "core/table/FieldType.h"
#include "exchange/SummaryAggregates.h"
#include "core/table/Table.h"
#include "platform/print/FontList.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/controls/MsgBox.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>

namespace kelvra {

namespace {

constexpr double kRow = 25;
constexpr uint32_t kControlStyle = windowStyle::Fill | windowStyle::Layer51;
constexpr uint32_t kListStyle = 9;
constexpr const char* kSizes[] = { "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36",
    "48", "72" };

// Shared by the windows of the run. The optional tells "not asked yet" from "asked, and empty", so
// an empty list does not cause another query.
std::optional<std::vector<std::string>>& fontList()
{
    static std::optional<std::vector<std::string>> families;
    return families;
}

// Folds A to Z only; other bytes, including those of accented letters in UTF-8, must match
// exactly. The size check comes first because std::equal reads as many characters of b as a has.
bool equalNoCase(const std::string& a, const std::string& b)
{
    auto fold = [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return (u >= 'A' && u <= 'Z') ? char(u - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

// Labels in the default style 2 also get the (1, 700) font; the explanation passes style 9 and
// keeps the font it was created with.
void createLabel(Form& form, WindowText& label, int textId, uint32_t textStyle = 2)
{
    label.createControl(&form, -1, windowStyle::NoBackground, textStyle, 0, 0, 0, 0);
    label.setText(uiText(textId).c_str());
    if (textStyle == 2)
        label.setTextFont(1, 700);
}

double labelWidth(WindowText& label)
{
    return label.textWidth() + 30;
}

// Fields that can order a printout: no memos, separators, check boxes, calculated or
// auto-incrementing numbers.
bool sortable(int32_t type, int32_t subtype)
{
    if (type == FieldType::Memo)
        return false;
    if (type == FieldType::Text && (subtype == FieldType::Separator || subtype == FieldType::CheckBox))
        return false;
    if (type == FieldType::Numeric && (subtype == FieldType::Calculated || subtype == FieldType::AutoIncrementing))
        return false;
    return true;
}

} // namespace

// Once a list is set here, the platform is not asked for its fonts. It has to be set before a
// window creates its controls, since the combo is filled at that time.
void PrintSetupWindow::setFontList(std::vector<std::string> families)
{
    fontList() = std::move(families);
}

PrintSetupWindow::PrintSetupWindow(Table& table, Table* filters, bool singleRecord)
    : m_table(table)
    , m_filters(filters)
    , m_single(singleRecord)
    , m_stored(currentPrintSettings())
{
    // Types are read once here, so the sort and summary steps can judge a field without going back
    // to the table.
    for (const std::string& name : printableFields(table, singleRecord))
        m_printable.push_back({ name, table.fieldType(name.c_str()), table.fieldSubtype(name.c_str()) });
    m_portraitPicture = "orientation-portrait.png";
    GlobalParam::uiSharePath(m_portraitPicture);
    m_landscapePicture = "orientation-landscape.png";
    GlobalParam::uiSharePath(m_landscapePicture);
}

// Exact, case-sensitive search; -1 when the field is not printable. The index equals the field's
// row in the available list only while that list is freshly filled, which prepareColumns relies
// on.
int PrintSetupWindow::printableIndex(const std::string& name) const
{
    for (size_t i = 0; i < m_printable.size(); ++i)
        if (m_printable[i].name == name)
            return int(i);
    return -1;
}

const PrintSetupWindow::Printable* PrintSetupWindow::printable(const std::string& name) const
{
    const int i = printableIndex(name);
    return i < 0 ? nullptr : &m_printable[size_t(i)];
}

// Creates the controls with zero rectangles; onLayout places them. The steps a single record never
// shows are created too, because the shared code for layout, visibility and collecting touches
// their controls.
void PrintSetupWindow::createControls()
{
    // Created without a caption: showStep sets it, as it changes with the step.
    m_next.createButton(this, printSetupId::Next, "", buttonStyle::Push, 0, 0, 0, 0);
    m_back.createButton(this, printSetupId::Back, uiText(103).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, printSetupId::Cancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);

    // Step 1: page and font.
    createLabel(*this, m_explanation, printSetupText::Explanation, 9);
    createLabel(*this, m_fontLabel, printSetupText::Font);
    m_font.createCombo(this, -1, kControlStyle, comboStyle::OpenOnText, 0, 0, 0, 0);
    // Asks the platform for its families at most once per run; later windows reuse the stored
    // list.
    if (!fontList())
        fontList() = platform::outlineFontFamilies();
    m_font.setBatchMode(1);
    for (const std::string& family : *fontList())
        m_font.addString(family.c_str());
    m_font.setBatchMode(0);
    createLabel(*this, m_sizeLabel, printSetupText::Size);
    m_size.createCombo(this, -1, kControlStyle, comboStyle::Editable, 0, 0, 0, 0);
    for (const char* size : kSizes)
        m_size.addString(size);
    // Row 2 is "10", the default size of a settings record; onInitialUpdate then puts in the
    // stored size.
    m_size.setCurSel(2);
    createLabel(*this, m_orientationLabel, printSetupText::Orientation);
    // Both radios of a pair carry the same number: 100 here, 101 for the layout, 102 to 104 for
    // the three sort rows.
    m_portrait.createRadio(this, printSetupId::Portrait, 100, uiText(printSetupText::Portrait).c_str(), 0, 0, 0, 0);
    m_landscape.createRadio(this, printSetupId::Landscape, 100, uiText(printSetupText::Landscape).c_str(), 0, 0, 0, 0);
    m_orientationPicture.createCanvas(this);
    createLabel(*this, m_layoutLabel, printSetupText::Layout);
    m_tableLayout.createRadio(this, printSetupId::TableLayout, 101, uiText(printSetupText::TableLayout).c_str(), 0, 0, 0, 0);
    m_blocks.createRadio(this, printSetupId::BlocksLayout, 101, uiText(printSetupText::Blocks).c_str(), 0, 0, 0, 0);
    // Entry s holds the controls of step s + 1. A control left out of these lists would not be
    // shown or hidden with its step. The pointers refer to members, so the window must stay at its
    // address.
    m_stepControls[0] = { &m_explanation, &m_fontLabel, &m_font, &m_sizeLabel, &m_size, &m_orientationLabel,
        &m_portrait, &m_landscape, &m_orientationPicture, &m_layoutLabel, &m_tableLayout, &m_blocks };

    // Step 2: columns.
    createLabel(*this, m_availableLabel, printSetupText::Available);
    createLabel(*this, m_chosenLabel, printSetupText::Chosen);
    m_available.createList(this, printSetupId::Available, kControlStyle, kListStyle, 0, 0, 0, 0);
    m_chosen.createList(this, printSetupId::Chosen, kControlStyle, kListStyle, 0, 0, 0, 0);
    m_add.createButton(this, printSetupId::Add, (uiText(printSetupText::Add) + " >").c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_addAll.createButton(this, printSetupId::AddAll, (uiText(printSetupText::AddAll) + " >>").c_str(), buttonStyle::Push,
        0, 0, 0, 0);
    m_remove.createButton(this, printSetupId::Remove, ("< " + uiText(printSetupText::Remove)).c_str(), buttonStyle::Push,
        0, 0, 0, 0);
    m_removeAll.createButton(this, printSetupId::RemoveAll, ("<< " + uiText(printSetupText::RemoveAll)).c_str(),
        buttonStyle::Push, 0, 0, 0, 0);
    m_repeat.createButton(this, printSetupId::RepeatHeader, uiText(printSetupText::RepeatHeader).c_str(),
        buttonStyle::CheckBox, 0, 0, 0, 0);
    m_stepControls[1] = { &m_availableLabel, &m_chosenLabel, &m_available, &m_chosen, &m_add, &m_addAll, &m_remove,
        &m_removeAll, &m_repeat };

    // Step 3: sort keys.
    for (int k = 0; k < 3; ++k) {
        const size_t i = size_t(k);
        createLabel(*this, m_sortLabel[i], k == 0 ? printSetupText::SortFirst : printSetupText::SortThen);
        // The three ids are consecutive from SortField; onMessage subtracts SortField to get the
        // row back.
        m_sort[i].createCombo(this, printSetupId::SortField + k, kControlStyle, comboStyle::OpenOnText, 0, 0, 0, 0);
        m_ascending[i].createRadio(this, -1, 102 + k, uiText(printSetupText::Ascending).c_str(), 0, 0, 0, 0);
        m_descending[i].createRadio(this, -1, 102 + k, uiText(printSetupText::Descending).c_str(), 0, 0, 0, 0);
        m_ascending[i].setCheck(1);
        m_stepControls[2].insert(m_stepControls[2].end(), { &m_sortLabel[i], &m_sort[i], &m_ascending[i], &m_descending[i] });
    }

    // Step 4: filter.
    createLabel(*this, m_filterLabel, printSetupText::Filter);
    m_filterList.createList(this, -1, kControlStyle, kListStyle, 0, 0, 0, 0);
    fillFilterNameCombo(m_filterList, m_filters);
    // Row 0 stands for no filter: prepareFilter searches from row 1, and collect stores a name
    // only for a selection above 0.
    m_filterList.setCurSelQuiet(0);
    m_stepControls[3] = { &m_filterLabel, &m_filterList };

    // Step 5: summaries.
    createLabel(*this, m_summaryLabel, printSetupText::Summaries);
    m_summaryList.createList(this, printSetupId::SummaryFields, kControlStyle, kListStyle, 0, 0, 0, 0);
    m_stepControls[4] = { &m_summaryLabel, &m_summaryList };
    // The kind's index is also its bit in the summary mask. The boxes share one id, which is
    // enough because storeMask rereads the whole set on a click.
    for (int bit = 0; bit < kSummaryKindCount; ++bit) {
        m_kinds[size_t(bit)].createButton(this, printSetupId::SummaryKind, uiText(summaryKinds()[bit].textId).c_str(),
            buttonStyle::CheckBox, 0, 0, 0, 0);
        m_stepControls[4].push_back(&m_kinds[size_t(bit)]);
    }
    m_summaryLabels.createButton(this, -1, uiText(printSetupText::SummaryLabels).c_str(), buttonStyle::CheckBox, 0, 0, 0, 0);
    m_stepControls[4].push_back(&m_summaryLabels);
}

// Step 1 is filled here and not in prepareStep, so returning to it with Back keeps what the user
// entered.
int PrintSetupWindow::onInitialUpdate()
{
    createControls();
    // Step 1 from the settings.
    m_size.setEditText(std::to_string(m_stored.fontSize).c_str());
    // Selects the matching row if there is one. A size such as 13 has no row and stays as edit
    // text, which is what collect reads.
    for (int32_t i = 0; i < m_size.getCount(); ++i) {
        char text[16] {};
        m_size.getText(i, text, sizeof text);
        if (std::to_string(m_stored.fontSize) == text) {
            m_size.setCurSel(i);
            break;
        }
    }
    const auto findFont = [this](const std::string& family) {
        for (int32_t i = 0; i < m_font.getCount() && !family.empty(); ++i)
            if (equalNoCase(m_font.list().itemText(i), family))
                return i;
        return int32_t(-1);
    };
    int32_t font = findFont(m_stored.fontName);
    // A family that is not installed: the one fontconfig puts in its place (a sans face for
    // "Arial"), which the printout gets as well, rather than whatever sorts first.
    if (font < 0)
        font = findFont(platform::matchedFontFamily(m_stored.fontName));
    // The last resort is the first family; with an empty font list nothing is selected.
    if (font < 0 && m_font.getCount() > 0)
        font = 0;
    if (font >= 0)
        m_font.setCurSel(font);
    m_tableLayout.setCheck(m_stored.layout == PrintArrangement::Table);
    m_blocks.setCheck(m_stored.layout != PrintArrangement::Table);
    m_portrait.setCheck(m_stored.orientation == 0);
    m_landscape.setCheck(m_stored.orientation != 0);
    // Reads the landscape radio, so it has to come after the radios are set.
    showOrientation();
    m_step = 1;
    showStep();
    return 1;
}

// Places the controls of all five steps in one pass; they overlap, and showStep decides which can
// be seen. In a client area of 540 by 400, W is 490 and H is 334, which leaves 25 units at either
// side and room for the button row at the bottom.
int PrintSetupWindow::onLayout()
{
    Rect c;
    getClientRect(c);
    const double L = c.left, T = c.top, R = c.right, B = c.bottom;
    const double W = (R - L) - 50;
    const double H = (B - T) - 66;
    const double cx = L + (R - L) / 2;
    // A single record has no explanation text, so the controls of step 1 move up by 70 units.
    const double P = m_single ? 15 : 85;
    setFont(1, 700);
    m_cancel.move(R - 110, B - 41, 90, kRow);
    m_next.move(R - 205, B - 41, 90, kRow);
    m_back.move(R - 300, B - 41, 90, kRow);

    m_explanation.move(L + 22, T + 15, W, 65);
    m_fontLabel.move(L + 22, T + P, labelWidth(m_fontLabel), kRow);
    m_font.move(L + 25, T + P + 25, 240, kRow);
    m_sizeLabel.move(L + 22, T + P + 65, labelWidth(m_sizeLabel), kRow);
    m_size.move(L + 25, T + P + 90, 240, kRow);
    m_orientationLabel.move(L + 22, T + P + 132, labelWidth(m_orientationLabel), kRow);
    m_portrait.move(L + 25, T + P + 157, m_portrait.captionWidth() + 30, kRow);
    m_landscape.move(L + 25, T + P + 182, m_landscape.captionWidth() + 30, kRow);
    m_orientationPicture.move(L + 137, T + P + 132, 64, 64);
    m_layoutLabel.move(L + 312, T + P, labelWidth(m_layoutLabel), kRow);
    m_tableLayout.move(L + 315, T + P + 25, m_tableLayout.captionWidth() + 30, kRow);
    m_blocks.move(L + 315, T + P + 50, m_blocks.captionWidth() + 30, kRow);

    // With W = 490 and H = 334 each list is 170 wide and 269 high. The available list spans 25 to
    // 195, the buttons 210 to 330 and the chosen list 345 to 515, so 15 units stay free beside the
    // buttons.
    const double listWidth = (W - 150) / 2;
    const double listHeight = H - 65;
    m_availableLabel.move(L + 22, T + 15, labelWidth(m_availableLabel), kRow);
    m_available.move(L + 25, T + 40, listWidth, listHeight);
    m_chosenLabel.move(cx + 72, T + 15, labelWidth(m_chosenLabel), kRow);
    m_chosen.move(cx + 75, T + 40, listWidth, listHeight);
    m_add.move(cx - 60, T + 40, 120, kRow);
    m_addAll.move(cx - 60, T + 80, 120, kRow);
    m_remove.move(cx - 60, T + 120, 120, kRow);
    m_removeAll.move(cx - 60, T + 160, 120, kRow);
    m_repeat.move(L + 25, T + 40 + listHeight, m_repeat.captionWidth() + 30, kRow);

    // With H = 334 the pitch is 98, so the three sort combos start at 40, 138 and 236 from the
    // top. A is two thirds of W: fields take the left part, and the radios or check boxes begin at
    // 25 + A.
    const double pitch = (H - 40) / 3;
    const double A = 2 * W / 3;
    for (int k = 0; k < 3; ++k) {
        const size_t i = size_t(k);
        m_sortLabel[i].move(L + 22, T + 15 + k * pitch, labelWidth(m_sortLabel[i]), kRow);
        m_sort[i].move(L + 25, T + 40 + k * pitch, A - 40, kRow);
        m_ascending[i].move(L + 25 + A, T + 40 + k * pitch, m_ascending[i].captionWidth() + 30, kRow);
        m_descending[i].move(L + 25 + A, T + 65 + k * pitch, m_descending[i].captionWidth() + 30, kRow);
    }

    m_filterLabel.move(L + 22, T + 15, labelWidth(m_filterLabel), kRow);
    m_filterList.move(L + 25, T + 40, W, H - 65);

    m_summaryLabel.move(L + 22, T + 15, labelWidth(m_summaryLabel), kRow);
    m_summaryList.move(L + 25, T + 40, A - 40, H - 65);
    for (int bit = 0; bit < kSummaryKindCount; ++bit)
        m_kinds[size_t(bit)].move(L + 25 + A, T + 40 + 25 * bit, m_kinds[size_t(bit)].captionWidth() + 30, kRow);
    m_summaryLabels.move(L + 25, T + 40 + H - 65, m_summaryLabels.captionWidth() + 30, kRow);
    setFont(1, 400);
    return 1;
}

// Brings buttons and visibility in line with m_step; call it after changing the step. It does not
// fill any control with data.
void PrintSetupWindow::showStep()
{
    m_back.enable(m_step > 1 ? 1 : 0);
    m_back.show(m_single ? 0 : 1);
    // Enabled first, because updateListButtons below may disable it again on step 2 when no column
    // is chosen.
    m_next.enable(1);
    const int caption = m_single ? 100 : (m_step == 5 ? 104 : 102);
    m_next.setCaption(uiText(caption).c_str());
    for (size_t s = 0; s < m_stepControls.size(); ++s)
        for (Window* w : m_stepControls[s])
            w->show(int(s) + 1 == m_step ? 1 : 0);
    updateListButtons();
    // Must follow the loop above, which has just shown these four along with the rest of step 1.
    if (m_single) {
        m_explanation.show(0);
        m_layoutLabel.show(0);
        m_tableLayout.show(0);
        m_blocks.show(0);
    }
}

// Safe to call on repeated clicks: setPicture ignores a path it already has.
void PrintSetupWindow::showOrientation()
{
    m_orientationPicture.setPicture(m_landscape.getCheck() ? m_landscapePicture : m_portraitPicture);
}

void PrintSetupWindow::updateListButtons()
{
    // Needed because the last line ties Next to the chosen list. On step 1 that list can still be
    // empty, and Next would be disabled with no way forward.
    if (m_step != 2)
        return;
    m_add.enable(m_available.getCurSel() >= 0 ? 1 : 0);
    m_addAll.enable(m_available.getCount() > 0 ? 1 : 0);
    m_remove.enable(m_chosen.getCurSel() >= 0 ? 1 : 0);
    m_removeAll.enable(m_chosen.getCount() > 0 ? 1 : 0);
    m_next.enable(m_chosen.getCount() > 0 ? 1 : 0);
}

// Expects m_step to be the step being entered already. Step 1 has no case, as onInitialUpdate
// fills it.
void PrintSetupWindow::prepareStep()
{
    switch (m_step) {
    case 2: prepareColumns(); break;
    case 3: prepareSort(); break;
    case 4: prepareFilter(); break;
    case 5: prepareSummaries(); break;
    default: break;
    }
}

// Rebuilds both lists: stored columns go to the chosen list in their stored order, the remaining
// printable fields stay available.
void PrintSetupWindow::prepareColumns()
{
    m_available.resetContent();
    m_chosen.resetContent();
    for (const Printable& p : m_printable)
        m_available.addString(p.name.c_str());
    if (m_available.getCount() > 0)
        m_available.setCurSelQuiet(0);
    // Holds the printable indices already chosen. Stored names the table no longer offers are
    // skipped, and so are repeats, which would otherwise delete a second row below.
    std::vector<int> taken;
    for (const std::string& column : m_stored.columns) {
        const int at = printableIndex(column);
        if (at < 0 || std::find(taken.begin(), taken.end(), at) != taken.end())
            continue;
        m_chosen.addString(column.c_str());
        taken.push_back(at);
    }
    // Rows are deleted from the highest down so that the smaller indices stay valid: for 3, 0 and
    // 5 the order is 5, 3, 0. Deleting row 0 first would shift the other two.
    std::sort(taken.rbegin(), taken.rend());
    for (int at : taken)
        m_available.deleteString(at);
    if (m_available.getCount() > 0)
        m_available.setCurSelQuiet(0);
    m_repeat.setCheck(m_stored.repeatHeader ? 1 : 0);
    // A single record prints all its printable fields. Stored columns come first: with fields A,
    // B, C and B stored, the order is B, A, C.
    if (m_single)
        moveAll(m_available, m_chosen);
}

// Offers the sortable fields among the chosen columns, so this step depends on the chosen list
// being final. The three combos get identical rows, which lets sortChanged compare row numbers
// instead of names.
void PrintSetupWindow::prepareSort()
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < m_chosen.getCount(); ++i) {
        const std::string name = m_chosen.itemText(i);
        const Printable* p = printable(name);
        if (p && sortable(p->type, p->subtype))
            names.push_back(name);
    }
    for (size_t k = 0; k < 3; ++k) {
        m_sort[k].resetContent();
        m_sort[k].addString(uiText(printSetupText::NoSort).c_str());
        for (const std::string& name : names)
            m_sort[k].addString(name.c_str());
        m_sort[k].setCurSel(0);
        m_ascending[k].setCheck(1);
        m_descending[k].setCheck(0);
    }
    // Counts filled combos, not stored keys, so a key whose field is gone leaves no gap: if the
    // first of three keys is dropped, the second moves to combo 0 and the third to combo 1.
    size_t row = 0;
    for (const PrintSortKey& key : m_stored.sortKeys) {
        const auto it = std::find(names.begin(), names.end(), key.field);
        if (it == names.end() || row >= 3)
            continue;
        // Plus 1 because row 0 is the "no sort" entry: the field at names[2] sits at row 3.
        m_sort[row].setCurSel(int32_t(it - names.begin()) + 1);
        m_descending[row].setCheck(key.descending ? 1 : 0);
        m_ascending[row].setCheck(key.descending ? 0 : 1);
        ++row;
    }
    // Sets which rows are enabled and records the selections as the ones sortChanged can return
    // to.
    sortCascade();
}

// A stored filter name that is not in the list leaves row 0 selected, so the printout is then set
// to all records.
void PrintSetupWindow::prepareFilter()
{
    m_filterList.setCurSelQuiet(0);
    if (m_stored.filterName.empty())
        return;
    for (int32_t i = 1; i < m_filterList.getCount(); ++i) {
        if (equalNoCase(m_filterList.itemText(i), m_stored.filterName)) {
            m_filterList.setCurSelQuiet(i);
            return;
        }
    }
}

void PrintSetupWindow::prepareSummaries()
{
    // An earlier visit without numeric columns may have disabled these controls.
    for (Window* w : m_stepControls[4])
        w->enable(1);
    m_summaryList.resetContent();
    m_masks.clear();
    for (auto& box : m_kinds)
        box.setCheck(0);
    // m_masks gets one entry per row added to the summary list, in the same order; showMask,
    // storeMask and collect use the row number as its index. A field without a stored entry starts
    // with mask 0.
    for (int32_t i = 0; i < m_chosen.getCount(); ++i) {
        const std::string name = m_chosen.itemText(i);
        const Printable* p = printable(name);
        if (!p || p->type != FieldType::Numeric)
            continue;
        int32_t mask = 0;
        for (const PrintSummaryField& s : m_stored.summaries)
            if (s.field == name) {
                mask = s.mask;
                break;
            }
        m_summaryList.addString(name.c_str());
        m_masks.push_back(mask);
    }
    // Without a numeric column the whole step is disabled. showMask must not run in that case,
    // because it enables the kind boxes.
    if (m_masks.empty()) {
        for (Window* w : m_stepControls[4])
            w->enable(0);
    } else {
        m_summaryList.setCurSelQuiet(0);
        showMask(0);
    }
    m_summaryLabels.setCheck(m_stored.summaryLabels ? 1 : 0);
}

// Appends the field to the end of the target list, so the order in which columns are added becomes
// the print order. Does nothing without a valid selection.
void PrintSetupWindow::moveSelected(ListBox& from, ListBox& to)
{
    const int32_t selected = from.getCurSel();
    if (selected < 0 || selected >= from.getCount())
        return;
    const std::string text = from.itemText(selected).substr(0, 100);
    to.addString(text.c_str());
    from.deleteString(selected);
    // Keeps the selection at the same row, so repeated clicks move one field after another. With
    // the last of 5 rows moved, min(4, 3) selects row 3.
    if (from.getCount() > 0)
        from.setCurSelQuiet(std::min(selected, from.getCount() - 1));
    updateListButtons();
}

// Selects row 0 and moves it as often as there were rows. Each deletion brings the next field to
// row 0, so the order is kept; the count is taken beforehand because getCount shrinks during the
// loop.
void PrintSetupWindow::moveAll(ListBox& from, ListBox& to)
{
    const int32_t count = from.getCount();
    if (count > 0)
        from.setCurSelQuiet(0);
    for (int32_t i = 0; i < count; ++i)
        moveSelected(from, to);
}

// Refuses a field that another sort row already uses and puts back the row's last accepted
// selection. Row 0, "no sort", may appear in several rows and is not checked. A set m_message
// receives the text id in place of the message box.
void PrintSetupWindow::sortChanged(int row)
{
    const int32_t chosen = m_sort[size_t(row)].getCurSel();
    if (chosen > 0) {
        for (int k = 0; k < 3; ++k) {
            if (k != row && m_sort[size_t(k)].getCurSel() == chosen) {
                if (m_message)
                    m_message(printSetupText::DuplicateSort);
                else
                    msgBoxId(nullptr, printSetupText::DuplicateSort);
                m_sort[size_t(row)].setCurSel(m_accepted[size_t(row)]);
                break;
            }
        }
    }
    sortCascade();
}

// Keeps the sort keys without gaps: the first row without a field ends the list, and the rows
// after it are cleared and disabled. Selections 2, 0, 3 become 2, 0, 0. A row with no selection at
// all ends the function early and leaves m_accepted unchanged.
void PrintSetupWindow::sortCascade()
{
    for (size_t k = 0; k < 3; ++k) {
        const int32_t selected = m_sort[k].getCurSel();
        if (selected < 0)
            return;
        if (selected == 0) {
            m_ascending[k].enable(0);
            m_descending[k].enable(0);
            // Starts at k, not after it: the empty row's direction goes back to ascending as well,
            // but its combo stays enabled so that a field can still be picked there.
            for (size_t later = k; later < 3; ++later) {
                m_ascending[later].setCheck(1);
                m_descending[later].setCheck(0);
                if (later > k) {
                    m_sort[later].setCurSel(0);
                    m_sortLabel[later].enable(0);
                    m_sort[later].enable(0);
                    m_ascending[later].enable(0);
                    m_descending[later].enable(0);
                }
            }
            break;
        }
        m_ascending[k].enable(1);
        m_descending[k].enable(1);
        // A row with a field opens the next one; that row's direction radios follow when the loop
        // reaches it.
        if (k + 1 < 3) {
            m_sortLabel[k + 1].enable(1);
            m_sort[k + 1].enable(1);
        }
    }
    for (size_t k = 0; k < 3; ++k)
        m_accepted[k] = m_sort[k].getCurSel();
}

// Ticks the boxes from the field's mask: 5 is binary 101 and ticks kinds 0 and 2. An item outside
// the list shows as mask 0.
void PrintSetupWindow::showMask(int32_t item)
{
    const int32_t mask = item >= 0 && size_t(item) < m_masks.size() ? m_masks[size_t(item)] : 0;
    for (int bit = 0; bit < kSummaryKindCount; ++bit) {
        m_kinds[size_t(bit)].setCheck((mask >> bit) & 1);
        m_kinds[size_t(bit)].enable(1);
    }
}

// Builds the mask of the selected field anew from all boxes: kinds 0 and 2 ticked give 1 | 4 = 5.
// With no field selected there is nowhere to keep a tick, so the boxes are cleared.
void PrintSetupWindow::storeMask()
{
    const int32_t item = m_summaryList.getCurSel();
    if (item < 0 || size_t(item) >= m_masks.size()) {
        for (auto& box : m_kinds)
            box.setCheck(0);
        return;
    }
    int32_t mask = 0;
    for (int bit = 0; bit < kSummaryKindCount; ++bit)
        if (m_kinds[size_t(bit)].getCheck())
            mask |= 1 << bit;
    m_masks[size_t(item)] = mask;
}

// Writes the form into the current settings. The reset comes first, so parts not collected below,
// such as sort keys and filter for a single record, end up at their defaults.
void PrintSetupWindow::collect()
{
    PrintSettings& s = currentPrintSettings();
    s.reset();
    s.fontName = m_font.editText().substr(0, kPrintFontNameSize - 1);
    if (s.fontName.empty() && m_font.getCurSel() >= 0)
        s.fontName = m_font.list().itemText(m_font.getCurSel());
    const std::string size = m_size.editText();
    int value = 0;
    // from_chars reads the leading digits and ignores the rest: "12pt" gives 12. Empty text, a
    // leading blank, letters, 0 and numbers too large for an int give 1; 900 is limited to 400.
    const auto parsed = std::from_chars(size.data(), size.data() + size.size(), value);
    s.fontSize = (parsed.ec == std::errc() && value > 0) ? std::min(value, 400) : 1;
    s.orientation = m_landscape.getCheck() ? 1 : 0;
    s.layout = m_blocks.getCheck() && !m_single ? PrintArrangement::RecordBlocks : PrintArrangement::Table;
    for (int32_t i = 0; i < m_chosen.getCount() && i < kPrintMaxColumns; ++i)
        s.columns.push_back(m_chosen.itemText(i));
    s.repeatHeader = m_repeat.getCheck() != 0;
    // Steps 3 to 5 are never prepared for a single record, so their controls hold nothing to
    // collect.
    if (m_single)
        return;
    // Stopping at the first row without a field loses nothing, because sortCascade has cleared the
    // rows behind it.
    for (size_t k = 0; k < 3; ++k) {
        const int32_t selected = m_sort[k].getCurSel();
        if (selected <= 0)
            break;
        s.sortKeys.push_back({ m_sort[k].list().itemText(selected), m_descending[k].getCheck() != 0 });
    }
    if (m_filterList.getCurSel() > 0)
        s.filterName = m_filterList.itemText(m_filterList.getCurSel());
    // Numeric fields with no kind ticked are stored too, with mask 0.
    for (int32_t i = 0; i < m_summaryList.getCount() && size_t(i) < m_masks.size(); ++i)
        s.summaries.push_back({ m_summaryList.itemText(i), m_masks[size_t(i)] });
    s.summaryLabels = m_summaryLabels.getCheck() != 0;
}

// Returns 1 for a notification it handles and 0 for anything else.
int PrintSetupWindow::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case printSetupId::Next:
        if (m_step == 5) {
            collect();
            endModal(1);
            return 1;
        }
        // The step is raised first, since prepareStep and showStep both go by m_step.
        ++m_step;
        prepareStep();
        m_next.enable(1);
        showStep();
        // By now prepareStep has moved the record's fields into the chosen list, so collect finds
        // the columns although step 2 was never used.
        if (m_single) {
            collect();
            endModal(1);
        }
        return 1;
    case printSetupId::Back:
        if (m_step > 1)
            --m_step;
        showStep();
        return 1;
    case printSetupId::Cancel:
        endModal(0);
        return 1;
    case printSetupId::Add:
        moveSelected(m_available, m_chosen);
        return 1;
    case printSetupId::Remove:
        moveSelected(m_chosen, m_available);
        return 1;
    case printSetupId::AddAll:
        moveAll(m_available, m_chosen);
        return 1;
    case printSetupId::RemoveAll:
        moveAll(m_chosen, m_available);
        return 1;
    case printSetupId::Portrait:
    case printSetupId::Landscape:
        showOrientation();
        return 1;
    case printSetupId::Available:
    case printSetupId::Chosen:
        updateListButtons();
        return 1;
    case printSetupId::SortField:
    case printSetupId::SortField + 1:
    case printSetupId::SortField + 2:
        // Other notifications of the sort combos are taken as handled but change nothing.
        if (message.p2 == msg::Changed)
            sortChanged(int(message.p1 - printSetupId::SortField));
        return 1;
    case printSetupId::SummaryKind:
        storeMask();
        return 1;
    case printSetupId::SummaryFields:
        showMask(m_summaryList.getCurSel());
        return 1;
    default:
        return 0;
    }
}

// Runs the form modally and returns 1 when the user finished it, with the choices in
// currentPrintSettings; any other end gives 0. Nothing is stored in the database here. The table
// and the filters must stay valid until it returns.
int runPrintSetup(Window* parent, Table& table, Table* filters, bool singleRecord)
{
    auto window = std::make_unique<PrintSetupWindow>(table, filters, singleRecord);
    const int caption = singleRecord ? printSetupText::RecordCaption : printSetupText::Caption;
    window->createForm(parent, -1, uiText(caption).c_str(), 0x8a, 300, 100, singleRecord ? 290 : 540,
        singleRecord ? 320 : 400);
    window->setPlacement(placement::Centered);
    window->startAnimation(1, -1);
    return window->runModal() == 1 ? 1 : 0;
}

} // namespace kelvra
