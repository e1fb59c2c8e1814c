#pragma once
// The filter-name dialog: one box for a saved filter's name (at most 49 bytes), started with the
// caller's name. OK with an empty box says so (UI text 862) and stays.

#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/WindowText.h"

#include <string>

namespace kelvra {

namespace filterNameText {
constexpr int Caption = 860;
constexpr int Label = 861;
constexpr int Empty = 862;
} // namespace filterNameText

inline constexpr int32_t kFilterNameBoxId = 780;
// A filter name fills FILTER's "FilterName" field: 49 bytes and its terminator.
inline constexpr int32_t kFilterNameMaxLength = 49;

class FilterNameDialog : public Form {
public:
    // `name` is shown at first and receives the typed name on OK.
    explicit FilterNameDialog(std::string& name);

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    EditBox& nameBox() { return m_box; }
    Button& okButton() { return m_ok; }

private:
    std::string& m_name;
    WindowText m_label;
    EditBox m_box;
    Button m_ok;
    Button m_cancel;
};

// 1 with the typed name in `name`, 0 when cancelled (the name as it was).
int showFilterNameDialog(Window* parent, std::string& name);

} // namespace kelvra
