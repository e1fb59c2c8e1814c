#pragma once
// The recycle-bin window (command 1008): the bin's rows with buttons to restore the selected one
// or all of them. Restoring shows the record in the scene; the window closes once the bin is
// empty, and its Cancel button reads "Close" after the first restore.
#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ListBox.h"
#include "widgets/controls/WindowText.h"

namespace kelvra {

class RecycleBin;

namespace recycleBinText {
constexpr int Caption = 3100;
constexpr int Title = 3101;
constexpr int RestoreSelected = 3102;
constexpr int RestoreAll = 3103;
constexpr int Close = 107;
} // namespace recycleBinText

class RecycleBinWindow : public Form {
public:
    static constexpr int32_t kListId = 100;
    static constexpr int32_t kRestoreSelectedId = 101;
    static constexpr int32_t kRestoreAllId = 102;

    explicit RecycleBinWindow(RecycleBin& bin);

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    ListBox& list() { return m_list; }
    Button& restoreSelectedButton() { return m_restoreSelected; }
    Button& restoreAllButton() { return m_restoreAll; }
    Button& closeButton() { return m_close; }

private:
    void restoreSelected();
    void restoreAll();
    void updateButtons();

    RecycleBin& m_bin;
    Button m_close;
    Button m_restoreSelected;
    Button m_restoreAll;
    WindowText m_title;
    ListBox m_list;
};

// 0 without opening anything when the bin is empty; else runs the window modally and answers its
// result.
int showRecycleBin(Window* parent, RecycleBin& bin);

} // namespace kelvra
