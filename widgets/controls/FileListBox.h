#pragma once
// The file dialog's list: the toolkit's ListBox with one blank item per entry of the browser's
// shown listing, each row drawn from that entry: its icon (FileIconSource) and its name, the
// selection bar starting right of the icon, the row under the mouse outlined.

#include "widgets/controls/ListBox.h"

namespace kelvra {

class FolderBrowser;

class FileListBox : public ListBox {
public:
    void setBrowser(const FolderBrowser* browser) { m_browser = browser; }
    // Empties the list and adds one row per shown entry (in batch mode), row 0 selected.
    void fill(int count);
    // The row's rectangle in main-window coordinates; 0 when it lies beyond the visible part.
    int rowScreenRect(int32_t row, Rect& out);

    void drawStringItem(int32_t index, const char* text, const Rect& r) override;

private:
    const FolderBrowser* m_browser { nullptr };
};

} // namespace kelvra
