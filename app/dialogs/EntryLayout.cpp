/*
 * Creates and places the label and the buttons that one-line entry dialogs have in common. The
 * create functions give the controls no size, so a dialog calls them first and the place functions
 * later, with its client area at hand. The edit box stays with the dialog, which gets only its
 * measures from here.
 */
#include "app/dialogs/EntryLayout.h"

#include "widgets/Form.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/WindowText.h"

namespace kelvra::entryLayout {

namespace {
constexpr int kLabelTextStyle = 2;
constexpr int kBoldFont = 1;
constexpr int kBoldWeight = 700;
constexpr double kButtonWidth = 90;
} // namespace

void createLabel(Form& form, WindowText& label, int textId)
{
    label.createControl(&form, -1, windowStyle::NoBackground, kLabelTextStyle, 0, 0, 0, 0);
    label.setText(uiText(textId).c_str());
    label.setTextFont(kBoldFont, kBoldWeight);
}

void createButtons(Form& form, Button& ok, Button& cancel)
{
    ok.createButton(&form, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    cancel.createButton(&form, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
}

void placeLabel(Form& form, WindowText& label, double y)
{
    // Measured in its own bold face, as it is drawn.
    form.setFont(kBoldFont, kBoldWeight);
    label.move(17, y, label.textWidth() + 30, kRowHeight);
}

void placeButtons(const Rect& client, Button& ok, Button& cancel)
{
    ok.move(client.right - 110, 35, kButtonWidth, kRowHeight);
    cancel.move(client.right - 110, 65, kButtonWidth, kRowHeight);
}

// A client area 400 wide gives 255: a box starting at 20 ends at 275, 15 short of the buttons at
// 290.
double boxWidth(const Rect& client) { return (client.right - client.left) - 145; }

} // namespace kelvra::entryLayout
