/*
 * Shows a start page and opens the two sample dialogs from its buttons. The constructor loads the
 * pictures before any control exists, and onInitialUpdate hands the last one to the picture
 * window. A button press goes from onMessage to runDialog, which creates, runs and destroys the
 * dialog before it returns. The flags that mark a running dialog belong to the file, not to a
 * form, so all start forms share them.
 */
#include "widgets/controls/SampleStartForm.h"

#include "core/GlobalParam.h"
#include "widgets/WaitCursor.h"
#include "widgets/controls/SampleEditForm.h"
#include "widgets/controls/SampleListForm.h"

#include <memory>
#include <string>

namespace kelvra {

namespace {

// One of each sample dialog at a time, across every start form.
bool listDialogRunning = false;
bool editDialogRunning = false;

constexpr const char* Paragraph =
    "Kelvra keeps your addresses, personal and business alike, as cards in a room you can walk "
    "through. Each card holds a person or a company with their phone numbers, addresses and notes; "
    "find one by flying to it, by searching, or by sorting the whole stack the way you need it.";

} // namespace

void SamplePicture::draw()
{
    if (m_handle)
        painter().picture(rect(), m_handle, 1, 1, 1, 0);
}

SampleStartForm::SampleStartForm()
{
    beginWaitCursor();
    for (int i = 0; i < TutorialPictures; ++i) {
        // Files count from 1 and the array from 0: index 4 holds tutor5.png, the picture this form
        // shows.
        std::string path = "tutor" + std::to_string(i + 1) + ".png";
        GlobalParam::uiSharePath(path);
        m_pictures[i] = painter().loadPicture(path);
    }
    endWaitCursor();
}

int SampleStartForm::onInitialUpdate()
{
    // The texts and the picture share the id -1, for which onMessage has no case.
    m_paragraph.createControl(this, -1, windowStyle::NoBackground, 9, 0, 0, 0, 0);
    m_paragraph.setTextFont(1, 400);
    m_paragraph.setText(Paragraph);
    m_title.createControl(this, -1, windowStyle::NoBackground, 2, 0, 0, 0, 0);
    m_title.setTextFont(2, 400);
    m_title.setText("Kelvra");
    // List carries IdOk, yet it opens a dialog and leaves this form running; only Cancel ends it.
    m_list.createButton(this, msg::IdOk, "List", buttonStyle::Push, 0, 0, 0, 0);
    m_form.createButton(this, FormId, "Form", buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, "Cancel", buttonStyle::Push, 0, 0, 0, 0);
    // The fifth tutorial picture fills the strip right of the texts.
    m_picture.create(this, -1, "", windowKind::Plain, windowStyle::NoBackground, 0, 0, 0, 0);
    m_picture.setPicture(m_pictures[TutorialPictures - 1]);
    return 1;
}

int SampleStartForm::onLayout()
{
    Rect c;
    getClientRect(c);
    m_list.move(c.left + 10, c.bottom - 40, 90, 25);
    m_form.move(c.left + 105, c.bottom - 40, 90, 25);
    m_cancel.move(c.left + 200, c.bottom - 40, 90, 25);
    // The 216 is the picture's 196 plus a margin of 10 on either side of the text: at a width of
    // 550 the title spans 10 to 344 and the picture starts at 354.
    m_title.move(c.left + 10, c.top + 10, c.right - 216, 35);
    m_paragraph.move(c.left + 5, c.top + 50, c.right - 216, c.bottom - 100);
    m_picture.move(c.right - 196, c.top, 196, c.height());
    return 1;
}

// Returns runModal's result, or 0 if a dialog of this kind is already running or the form cannot
// be created. The caller passes the flag that belongs to the Dialog type.
template <class Dialog>
int SampleStartForm::runDialog(const char* caption, bool& running)
{
    if (running)
        return 0;
    // Set before the dialog is made, so that a press arriving while it runs returns at once.
    running = true;
    auto dialog = std::make_unique<Dialog>();
    int result = 0;
    if (dialog->createForm(this, -1, caption, windowStyle::Caption | windowStyle::Shadow, -25, 100, 550, 300)) {
        dialog->startAnimation(1, -1);
        if (m_opened)
            m_opened(*dialog);
        result = dialog->runModal();
    }
    // The dialog is destroyed before the flag is cleared, so a second one cannot be made while the
    // first still exists.
    dialog.reset();
    running = false;
    return result;
}

int SampleStartForm::onMessage(const Message& m)
{
    if (m.category != msg::Notify)
        return 0;
    switch (m.p1) {
    case msg::IdCancel:
        endModal(0);
        return 1;
    case msg::IdOk:
        runDialog<SampleListForm>("ListBox Dialog", listDialogRunning);
        return 1;
    case FormId:
        runDialog<SampleEditForm>("Form", editDialogRunning);
        return 1;
    default:
        return 0;
    }
}

} // namespace kelvra
