#pragma once
// The toolkit's sample start form: a title, a paragraph about the program, the fifth tutorial
// picture beside them, and buttons that open the sample list dialog ("List"), the sample form of
// typed boxes ("Form") or close ("Cancel"). Each sample dialog opens at most once at a time.

#include "widgets/Form.h"
#include "widgets/Painter.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/WindowText.h"

#include <functional>

namespace kelvra {

// A window that shows one picture over its whole rectangle.
class SamplePicture : public Window {
public:
    void setPicture(PictureHandle handle) { m_handle = handle; }
    void draw() override;

private:
    PictureHandle m_handle { 0 };
};

class SampleStartForm : public Form {
public:
    static constexpr int32_t FormId = 1;
    static constexpr int TutorialPictures = 5;

    // Loads the five tutorial pictures under the wait cursor.
    SampleStartForm();

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;
    int onKeyDown(int, int32_t) override { return 0; }

    // Called with each sample dialog once it is made and before it runs (tests drive it there).
    void setDialogOpened(std::function<void(Form&)> opened) { m_opened = std::move(opened); }
    PictureHandle picture(int i) const { return m_pictures[i]; }
    Button& listButton() { return m_list; }
    Button& formButton() { return m_form; }
    Button& cancelButton() { return m_cancel; }

private:
    template <class Dialog>
    int runDialog(const char* caption, bool& running);

    PictureHandle m_pictures[TutorialPictures] {};
    SamplePicture m_picture;
    Button m_list;
    Button m_form;
    Button m_cancel;
    WindowText m_paragraph;
    WindowText m_title;
    std::function<void(Form&)> m_opened;
};

} // namespace kelvra
