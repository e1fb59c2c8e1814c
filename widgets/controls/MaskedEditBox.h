#pragma once
// The password entry field: an EditBox whose text is drawn as one '*' per character. Typing, the
// caret, the selection, reading and setting the text and the maximum length are the EditBox's;
// the box's text is the real text, only what is drawn (and so where a click puts the caret)
// follows the stars. The text never leaves through the clipboard: cut and copy do nothing and
// the context menu offers neither. The text is overwritten when the box goes.

#include "widgets/controls/EditBox.h"

namespace kelvra {

class MaskedEditBox : public EditBox {
public:
    static constexpr char MaskChar = '*';

    MaskedEditBox() = default;
    ~MaskedEditBox() override;

    // The EditBox's drawing over the stars: caret, selection and frame follow them.
    void draw() override;
    int32_t caretFromPoint(int x, int y) override;
    int allowsCopy() const override { return 0; }

private:
    // The stars scrolled out on the left: as many characters as the real text has scrolled out,
    // moved as little as keeps the caret in view without leaving room at the right end.
    int32_t starsScrolledOut(int32_t count, int32_t caretChar, double starWidth) const;
    double starWidth();
};

} // namespace kelvra
