#pragma once
// The video compression dialog: the recording's codec from the AVI writer's list and, for Motion
// JPEG, its quality. The program installs it as the chooser of every AVI writer
// (installAviCodecDialog): a writer opening a file asks it, and Cancel (or Esc) makes the open
// fail with the writer's "Error in options".
//
// Opened by chooseAviCompression: centred, modal, starting from the options it is given; true
// with the options filled in on OK, false on Cancel.

#include "media/AviWriter.h"
#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ComboBox.h"
#include "widgets/controls/ListBox.h"
#include "widgets/controls/WindowText.h"

namespace kelvra {

namespace aviCodecId {
constexpr int32_t Codecs = 1;
constexpr int32_t Quality = 2;
} // namespace aviCodecId

namespace aviCodecText {
constexpr int Caption = 4320;
constexpr int Codec = 4321;
constexpr int Quality = 4322;
} // namespace aviCodecText

class AviCodecDialog : public Form {
public:
    explicit AviCodecDialog(const AviCompressionOptions& start) : m_options(start) { }

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    const AviCompressionOptions& options() const { return m_options; }
    ListBox& codecs() { return m_codecs; }
    ComboBox& quality() { return m_quality; }

private:
    void updateQuality();

    AviCompressionOptions m_options;
    Button m_ok;
    Button m_cancel;
    WindowText m_codecLabel;
    WindowText m_qualityLabel;
    ListBox m_codecs;
    ComboBox m_quality;
};

bool chooseAviCompression(AviCompressionOptions& options);
// Makes chooseAviCompression the chooser of every AVI writer that has none of its own.
void installAviCodecDialog();

} // namespace kelvra
