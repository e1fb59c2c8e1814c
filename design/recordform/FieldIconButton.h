#pragma once
// The small picture buttons of the record form's rows and picture panel: a push button whose face
// carries one of the shared UI pictures, unscaled and centred, tinted with the button text colour.
// Kinds: 0 value list, 1 phone, 2 e-mail, 3 web, 4 load picture, 5 clear picture, 6 browse; any
// other kind leaves the face without a picture.

#include "widgets/controls/Button.h"

#include <string>

namespace kelvra {

class FieldIconButton : public Button {
public:
    static constexpr int List = 0;
    static constexpr int Phone = 1;
    static constexpr int Email = 2;
    static constexpr int Web = 3;
    static constexpr int Plus = 4;
    static constexpr int Minus = 5;
    static constexpr int Browse = 6;

    explicit FieldIconButton(int kind = -1);
    void setKind(int kind);
    int iconKind() const { return m_kind; }
    // The picture's full path ("" for a kind without one).
    const std::string& picturePath() const { return m_path; }

    void draw() override;

private:
    int m_kind { -1 };
    std::string m_path;
    PictureHandle m_handle { 0 };
    bool m_tried { false };
};

} // namespace kelvra
