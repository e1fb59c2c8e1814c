// toolkit_gallery: every control of the toolkit built so far (labels, push, check and radio
// buttons, a group box, fly tips, the message box, the sample menu, the file dialog, an icon tool
// bar, a progress bar, a resize grip and the sample forms), in one dialog over a plain
// gradient scene, in a window of its own. It is how a person looks at the toolkit; with
// --screenshot <file.png> it draws a few frames, saves the last one and exits (0 on success);
// --theme dark or light draws it in that theme of the program's configuration.
//
// It runs on the platform layer the program runs on (its GL window, message loop and event
// translator) but without the application frame, set up by StandaloneToolkit: the translated
// input goes straight to the toolkit's window manager, and the scene is a plain gradient.

#include "core/GlobalParam.h"
#include "platform/FileIo.h"
#include "widgets/Form.h"
#include "widgets/ToolkitLook.h"
#include "widgets/GroupBox.h"
#include "widgets/LookFromSettings.h"
#include "widgets/Message.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/PictureButton.h"
#include "widgets/controls/ComboBox.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/ListBox.h"
#include "widgets/controls/MemoBox.h"
#include "widgets/controls/FlyTip.h"
#include "widgets/controls/TypedEditBoxes.h"
#include "widgets/controls/MsgBox.h"
#include "widgets/controls/WindowText.h"
#include "widgets/controls/DragGrip.h"
#include "widgets/controls/FileDialog.h"
#include "widgets/controls/IconToolBar.h"
#include "widgets/controls/ProgressBar.h"
#include "widgets/controls/SampleMemoForm.h"
#include "widgets/controls/SampleMenu.h"
#include "widgets/controls/SampleStartForm.h"
#include "widgets/gl/StandaloneToolkit.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace kelvra;

namespace {

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;

// The ids of buttons overlap the sample menu's command numbers, so onMessage has to look at the
// code as well: 105 with code 0 is a menu command, 105 with code 1001 the Close button.
enum GalleryId : int32_t {
    IdPush = 100,
    IdCheck = 101,
    IdRadioA = 102,
    IdRadioB = 103,
    IdAsk = 104,
    IdQuit = 105,
    IdPicture = 106,
    // The seven box ids must stay consecutive and in the order of the boxes array, because
    // onInitialUpdate creates box i with IdEdit + i.
    IdEdit = 110,
    IdInt = 111,
    IdDecimal = 112,
    IdPercent = 113,
    IdDate = 114,
    IdTime = 115,
    IdMoney = 116,
    IdList = 120,
    IdCombo = 121,
    IdComboEdit = 122,
    IdMemo = 123,
    IdMenu = 107,
    IdOpen = 108,
    IdSamples = 109,
    IdMemoSample = 117,
    // The tool bar ids lie outside 100 to 122, so the menu command branch cannot take them.
    IdToolClose = 210,
    IdToolFull = 211,
};

const char* const Fruits[] = { "Apple", "Blackberry", "Cherry", "Damson", "Elderberry", "Fig", "Gooseberry", "Honeydew",
    "Ice apple", "Jujube", "Kiwi", "Lime", "Mango", "Nectarine", "Orange", "Pear", "Quince", "Raspberry", "Satsuma", "Tangerine" };

// The edit boxes' column: a label and a box a row.
constexpr int EditRows = 7;
// Same order as the boxes arrays in onInitialUpdate and onLayout; a box moved in one of them would
// stand beside the wrong label.
const char* const EditLabels[EditRows] = { "Text", "Integer", "Decimal", "Percent", "Date", "Time", "Money" };

// A dialog that owns its controls as members, creates them in onInitialUpdate, places them in
// onLayout and answers their notifications in onMessage. The controls are destroyed with the form,
// so none of them needs freeing by hand.
class GalleryForm : public Form {
public:
    // With a file, the text box starts empty with the focus, and every change of its text is
    // written to the file (what a typing test reads back).
    explicit GalleryForm(std::string typeInto = {})
        : m_typeInto(std::move(typeInto))
    {
    }
    int onInitialUpdate() override
    {
        // Controls are created with zero positions and sizes, since onLayout gives each its place.
        // Creation has to come before setText, because a text window without a buffer ignores its
        // text.
        m_intro.createControl(this, -1, windowStyle::NoBackground, 0, 0, 0, 0, 0);
        m_intro.setText("Every control of the toolkit so far. Click, type, Tab between them.");
        m_push.createButton(this, IdPush, "Push button", buttonStyle::Push, 0, 0, 0, 0);
        m_check.createButton(this, IdCheck, "Check box", buttonStyle::CheckBox, 0, 0, 0, 0);
        m_check.setCheck(1);
        // Both radio buttons get the group number 1, and the first starts out checked.
        m_radioA.createRadio(this, IdRadioA, 1, "Radio one", 0, 0, 0, 0);
        m_radioB.createRadio(this, IdRadioB, 1, "Radio two", 0, 0, 0, 0);
        m_radioA.setCheck(1);
        m_ask.createButton(this, IdAsk, "Message box...", buttonStyle::Push, 0, 0, 0, 0);
        m_quit.createButton(this, IdQuit, "Close", buttonStyle::Push, 0, 0, 0, 0);
        m_answer.createControl(this, -1, windowStyle::NoBackground, 0, 0, 0, 0, 0);
        m_answer.setText("No question asked yet.");
        m_picture.createPicture(this, IdPicture, "Full screen");
        m_picture.setTipText("A picture button: the menu bar's full-screen picture, tinted.");
        m_group.attach(this, "Choices", groupBoxFlag::Frame);
        // Rest the cursor on these two for their fly tips.
        m_push.setTipText("A push button: its click reaches the dialog as a notification.");
        m_ask.setTipText("Opens a Yes/No message box over everything and shows the answer.");
        m_editGroup.attach(this, "Edit boxes", groupBoxFlag::Frame);
        // Pointers to the base class let one loop create all seven. The array holds no ownership:
        // the boxes are members of the form.
        EditBox* boxes[EditRows] = { &m_edit, &m_int, &m_decimal, &m_percent, &m_date, &m_time, &m_money };
        for (int i = 0; i < EditRows; ++i) {
            m_editLabels[i].createControl(this, -1, windowStyle::NoBackground, 0, 0, 0, 0, 0);
            m_editLabels[i].setText(EditLabels[i]);
            boxes[i]->createControl(this, IdEdit + i, 0, 0, 0, 0, 0, 0);
        }
        m_edit.setText("Grüße, £5 – édition");
        m_edit.setTipText("Type, select with Shift or the mouse, Ctrl+Z undoes; right click for the menu.");
        // Values are set after the loop above has created the boxes, as showing one goes through
        // setText, which needs the buffer.
        m_int.setValue(1234);
        // The 3 is kept as the count of decimals, so leaving the box after an edit formats with
        // three decimals too.
        m_decimal.setValue(3.14159, 3);
        m_percent.setValue(12.5);
        // Month first, then day and year. setValue copies the date, so a local is enough.
        Date date { 3, 14, 2024 };
        m_date.setValue(&date);
        Time time { 9, 30 };
        m_time.setValue(&time);
        // A null currency keeps the default one that the box took in its constructor.
        m_money.setValue(1234.5, nullptr);
        m_list.createList(this, IdList, 0, listStyle::StringType, 0, 0, 0, 0);
        m_combo.createCombo(this, IdCombo, 0, comboStyle::OpenOnText, 0, 0, 0, 0);
        m_comboEdit.createCombo(this, IdComboEdit, 0, comboStyle::Editable, 0, 0, 0, 0);
        for (const char* f : Fruits) {
            m_list.addString(f);
            m_combo.addString(f);
            m_comboEdit.addString(f);
        }
        m_list.setCurSel(2);
        m_combo.setCurSel(0);
        m_comboEdit.setEditText("Type or choose");
        m_memo.createMemo(this, IdMemo, 0, textStyle::AcceptsEnter | textStyle::TabAsSpaces, 0, 0, 0, 0);
        m_memo.setText("A memo: Enter breaks lines, long lines wrap at the edge, and the scroll bar follows "
                       "the text.\nCtrl+1 to Ctrl+8 change the font.\n\nZüge, café, £ and € are typed like any letter.");
        m_menu.createButton(this, IdMenu, "Menu...", buttonStyle::Push, 0, 0, 0, 0);
        m_menu.setTipText("The sample menu: submenus three deep, speed characters, hints.");
        m_open.createButton(this, IdOpen, "Open file...", buttonStyle::Push, 0, 0, 0, 0);
        m_samples.createButton(this, IdSamples, "Samples...", buttonStyle::Push, 0, 0, 0, 0);
        m_samples.setTipText("The toolkit's sample forms: a list dialog and a form of typed boxes.");
        m_memoSample.createButton(this, IdMemoSample, "Memo form...", buttonStyle::Push, 0, 0, 0, 0);
        m_tools.create(this, windowStyle::NoBackground, 0, 0, 0, 0);
        m_tools.addButton(IdToolFull, "full_screen.png", nullptr, 0, nullptr, 0, 1, nullptr, "Steps the progress bar");
        m_tools.addButton(IdToolClose, "close.png", nullptr, 0, nullptr, 0, 0, nullptr, "Empties the progress bar");
        m_progress.create(this);
        m_grip.create(this);
        m_grip.setLimits(420, 900, 300, 700);
        m_push.setFocus();
        // Runs after the samples are set and the push button has the focus, so the text box ends
        // up empty and takes the focus over.
        if (!m_typeInto.empty()) {
            m_edit.setText("");
            m_edit.setFocus();
        }
        return 1;
    }
    // Places everything relative to the client area. Controls measured from c.right or c.bottom
    // follow those edges when the form is resized, while the others keep their distance from the
    // top left corner.
    int onLayout() override
    {
        Rect c;
        getClientRect(c);
        const double l = c.left + 20;
        // The width leaves room for the two buttons on the right: the text ends at c.right - 230,
        // 15 short of the memo form button. Changing either button's place means changing the 250
        // as well.
        m_intro.move(l, c.top + 15, c.right - c.left - 250, 40);
        m_memoSample.move(c.right - 215, c.top + 15, 100, 25);
        m_samples.move(c.right - 110, c.top + 15, 90, 25);
        m_group.setRect(int(l), int(c.top + 65), 300, 150);
        m_push.move(l + 15, c.top + 90, 120, 25);
        m_check.move(l + 15, c.top + 125, 150, 20);
        m_radioA.move(l + 15, c.top + 155, 150, 20);
        m_radioB.move(l + 15, c.top + 180, 150, 20);
        m_ask.move(l, c.top + 235, 140, 25);
        m_answer.move(l + 155, c.top + 238, 300, 25);
        m_quit.move(c.right - 110, c.bottom - 35, 90, 25);
        m_picture.move(l + 320, c.top + 90, 26, 24);
        // Left edge of the right-hand column. The group is 340 wide from here, which ends at
        // c.left + 730 and fits the form's starting width of 760.
        const double l2 = l + 370;
        // The height grows with the rows: seven give 240, so the frame runs from c.top + 65 to
        // c.top + 305, just above the memo at 310. Another row would reach into the memo unless
        // that moves down.
        m_editGroup.setRect(int(l2), int(c.top + 65), 340, 30 * EditRows + 30);
        EditBox* boxes[EditRows] = { &m_edit, &m_int, &m_decimal, &m_percent, &m_date, &m_time, &m_money };
        for (int i = 0; i < EditRows; ++i) {
            // Rows are 30 apart: the first box is at c.top + 90 and the seventh at c.top + 270.
            // Labels sit 3 lower than their boxes.
            const double y = c.top + 90 + 30 * i;
            m_editLabels[i].move(l2 + 10, y + 3, 80, 22);
            boxes[i]->move(l2 + 95, y, 230, 22);
        }
        m_list.move(l, c.top + 275, 180, 150);
        m_combo.move(l + 195, c.top + 275, 150, 23);
        m_comboEdit.move(l + 195, c.top + 310, 150, 23);
        // Ends at c.top + 425, level with the bottom of the list on the left.
        m_memo.move(l + 370, c.top + 310, 340, 115);
        // Bottom row: the progress bar, the menu and file-dialog buttons, the tool bar.
        m_progress.place(l, c.bottom - 22, 200, 12);
        m_menu.move(l + 215, c.bottom - 30, 110, 25);
        m_open.move(l + 335, c.bottom - 30, 110, 25);
        m_tools.setButtonSize(24, 24);
        m_tools.move(l + 455, c.bottom - 36, 80, 36);
        m_grip.move(c.right - 14, c.bottom - 14, 14, 14);
        return 1;
    }
    // Answers 0 for messages that are not notifications and 1 for notifications, including those
    // of controls that need no action here.
    int onMessage(const Message& message) override
    {
        if (message.category != msg::Notify)
            return 0;
        // The sample menu's commands (100-122) arrive with code 0, the buttons' clicks with 1001.
        if (message.p2 == 0 && message.p1 >= 100 && message.p1 <= 122) {
            const std::string text = "Menu command " + std::to_string(message.p1) + " chosen.";
            m_answer.setText(text.c_str());
            return 1;
        }
        switch (message.p1) {
        case IdEdit:
            // Each change writes the whole text again, so the file matches the box and not just
            // the last key. The steps run in order and stop at the first failure, which is
            // reported on stderr while the form carries on.
            if (!m_typeInto.empty() && message.p2 == msg::Changed) {
                platform::AtomicFile out(m_typeInto);
                if (!out.open() || !out.write(m_edit.text()) || !out.commit())
                    std::fprintf(stderr, "toolkit_gallery: could not write %s\n", m_typeInto.c_str());
            }
            break;
        case IdAsk: {
            const int answer = msgBoxYesNo(this, "Does the toolkit draw itself?\nYes or No closes this box.", msg::IdYes);
            // Any answer other than Yes or No counts as the box having been closed without a
            // choice.
            m_answer.setText(answer == msg::IdYes ? "The answer was Yes."
                    : answer == msg::IdNo         ? "The answer was No."
                                                  : "The box was closed.");
            break;
        }
        case IdQuit:
            // Ends the runModal call in main, which then destroys the form and returns the
            // toolkit's status.
            endModal(IdQuit);
            break;
        case IdMenu: {
            // The menu opens at the lower left corner of its button. The chosen command is not
            // returned here but arrives as a notification with code 0.
            const Rect& r = m_menu.rect();
            runMenuSample(this, int(r.left), int(r.bottom));
            break;
        }
        case IdOpen: {
            std::string path;
            // The two lists pair up by position: three extensions and three names for them. path
            // is used when the result is 1; any other result counts as no choice.
            const int chosen = runFileDialog(this, 1, "kvd;txt;png", "Kelvra file;Text;Picture", 1, nullptr, path);
            m_answer.setText(chosen == 1 ? path.c_str() : "No file chosen.");
            break;
        }
        case IdSamples: {
            // The form is owned by this case and destroyed at its closing brace, after runModal
            // has returned. Creation, placement and animation have to come before that call.
            auto start = std::make_unique<SampleStartForm>();
            start->createForm(this, -1, "Samples", 0x8a, 0, 0, 520, 300);
            start->setPlacement(placement::Centered);
            start->startAnimation(1, -1);
            start->runModal();
            break;
        }
        case IdMemoSample: {
            // The same steps and the same lifetime as the sample form above.
            auto memo = std::make_unique<SampleMemoForm>();
            memo->createForm(this, -1, "Memo", 0x8a, 0, 0, 460, 300);
            memo->setPlacement(placement::Centered);
            memo->startAnimation(1, -1);
            memo->runModal();
            break;
        }
        case IdToolFull:
            // Stops at 10, the full length of the bar: ten clicks fill it and further ones change
            // nothing.
            m_step = m_step >= 10 ? 10 : m_step + 1;
            m_progress.setPosition(m_step, 10);
            break;
        case IdToolClose:
            m_step = 0;
            m_progress.setPosition(0, 10);
            break;
        default:
            break;
        }
        return 1;
    }

private:
    WindowText m_intro;
    Button m_push;
    Button m_check;
    Button m_radioA;
    Button m_radioB;
    Button m_ask;
    Button m_quit;
    PictureButton m_picture { "full_screen.png" };
    WindowText m_answer;
    GroupBox m_group;
    GroupBox m_editGroup;
    WindowText m_editLabels[EditRows];
    EditBox m_edit;
    IntEditBox m_int;
    DecimalEditBox m_decimal;
    PercentEditBox m_percent;
    DateEditBox m_date;
    TimeEditBox m_time;
    MoneyEditBox m_money;
    ListBox m_list;
    ComboBox m_combo;
    ComboBox m_comboEdit;
    MemoBox m_memo;
    // Empty in normal use; a path here turns on the writing of the text box's content in
    // onMessage.
    std::string m_typeInto;
    Button m_menu;
    Button m_open;
    Button m_samples;
    Button m_memoSample;
    IconToolBar m_tools;
    ProgressBar m_progress;
    DragGrip m_grip { gripEdge::Corner, 0 };
    // Progress from 0 to 10, changed by the two tool buttons alone.
    int m_step { 0 };
};

// Returns 2, so a caller can tell a wrong command line from a toolkit that did not open, for which
// main returns 1.
int usage()
{
    std::fprintf(stderr, "usage: toolkit_gallery [--screenshot <file.png>] [--type-into <file>] [--theme dark|light]\n");
    return 2;
}

} // namespace

// Reads the options, applies a theme if one is named, opens the toolkit and runs the gallery form
// until it ends. The look is changed before the window and the form exist, so both start out with
// it.
int main(int argc, char** argv)
{
    std::string screenshot;
    std::string typeInto;
    std::string theme;
    for (int i = 1; i < argc; ++i) {
        // An option that comes last without its value fails the bounds test and ends in usage, as
        // does a theme other than dark or light. The value is consumed by the ++i, so it is not
        // read as an option itself.
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            screenshot = argv[++i];
        else if (std::strcmp(argv[i], "--type-into") == 0 && i + 1 < argc)
            typeInto = argv[++i];
        else if (std::strcmp(argv[i], "--theme") == 0 && i + 1 < argc && (std::strcmp(argv[i + 1], "dark") == 0 || std::strcmp(argv[i + 1], "light") == 0))
            theme = argv[++i];
        else
            return usage();
    }
    // A theme asked for: the look of the program's configuration in that theme (without one,
    // the toolkit's own look).
    if (!theme.empty()) {
        // Defaults first, then the theme on top of them, then the copy into the toolkit's look; in
        // another order the defaults would replace the theme's settings or the look would miss
        // them.
        GlobalParam::setDefaults();
        GlobalParam::applyTheme(theme == "dark" ? 0 : 1);
        lookFromSettings(globalParam, toolkitLook());
    }
    StandaloneToolkitSettings settings;
    settings.program = "toolkit_gallery";
    settings.title = "Kelvra toolkit gallery";
    settings.width = WindowWidth;
    settings.height = WindowHeight;
    settings.top = Rgba { 40, 70, 120 };
    settings.bottom = Rgba { 150, 185, 215 };
    // Initial update and layout run in the first frames; the third shows them.
    settings.screenshot = screenshot;
    // Has to be open before any control is created, and has to outlive the form, which is
    // therefore declared after it.
    StandaloneToolkit toolkit;
    if (!toolkit.open(settings))
        return 1;

    auto form = std::make_unique<GalleryForm>(typeInto);
    // Without a parent this is the top form. At 760 by 500 it leaves a margin of the 800 by 600
    // window where the gradient shows.
    form->createForm(nullptr, -1, "Toolkit gallery", 0x8a, 0, 0, 760, 500);
    form->setPlacement(placement::Centered);
    form->runModal();

    // The form goes while the toolkit is still open, and before its status is read for the exit
    // code.
    form.reset();
    return toolkit.status();
}
