#pragma once
// The sample memo form: a memo box showing a text file, "Ok" enabled while the memo holds text.

#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/MemoBox.h"

#include <string>

namespace kelvra {

// A memo box that draws neither its focus frame nor its hover frame.
class SampleMemoBox : public MemoBox {
public:
    void drawFocusFrame() override { }
    void drawHoverFrame() override { }
};

class SampleMemoForm : public Form {
public:
    static constexpr int32_t MemoId = 109;

    // Stores the path and, once the memo exists, loads the file into it.
    void setFile(const std::string& path);
    // 1 when the whole text was saved (MemoBox::saveFile).
    int saveFile(const std::string& path);
    void setFont(int32_t id, int32_t weight);

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    SampleMemoBox& memo() { return m_memo; }
    Button& okButton() { return m_ok; }

private:
    SampleMemoBox m_memo;
    Button m_ok;
    Button m_cancel;
    std::string m_path;
    int32_t m_fontId { 1 };
    int32_t m_fontWeight { 400 };
};

} // namespace kelvra
