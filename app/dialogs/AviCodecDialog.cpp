/*
 * Lets the user pick a codec and a quality in a modal form that works on its own copy of the
 * options. The codec rows follow the order of aviCodecChoices, so a row number serves as an index
 * into that list wherever the selection is read. Only OK writes the selection into the copy, and
 * chooseAviCompression hands the copy back only after a result of 1, so a cancelled dialog leaves
 * the caller's options as they were.
 */
#include "app/dialogs/AviCodecDialog.h"

#include "widgets/Message.h"
#include "widgets/UiText.h"

#include <algorithm>
#include <memory>
#include <string>

namespace kelvra {

namespace {

constexpr double kRowHeight = 25;
constexpr int kListRowHeight = 18;
constexpr uint32_t kListStyle = 9;

void createLabel(Form& form, WindowText& label, int textId)
{
    label.createControl(&form, -1, windowStyle::NoBackground, 2, 0, 0, 0, 0);
    label.setText(uiText(textId).c_str());
    label.setTextFont(1, 700);
}

} // namespace

int AviCodecDialog::onInitialUpdate()
{
    m_ok.createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    createLabel(*this, m_codecLabel, aviCodecText::Codec);
    createLabel(*this, m_qualityLabel, aviCodecText::Quality);
    // The list is made last and so holds the focus: Esc from it reaches the dialog.
    m_quality.createCombo(this, aviCodecId::Quality, 0, 0x20, 0, 0, 0, 0);
    m_codecs.createList(this, aviCodecId::Codecs, 0, kListStyle, 0, 0, 0, 0);

    const auto choices = aviCodecChoices();
    m_codecs.setBatchMode(1);
    int32_t row = 0;
    for (size_t i = 0; i < choices.size(); ++i) {
        m_codecs.addString(choices[i].name);
        // A codec that is not in the list leaves row at 0, so the first codec is selected.
        if (choices[i].codec == m_options.codec)
            row = int32_t(i);
    }
    m_codecs.setBatchMode(0);
    m_codecs.setRowHeight(kListRowHeight);
    m_codecs.setCurSelQuiet(row);

    m_quality.setBatchMode(1);
    // Row n holds quality n + 1: rows 0 to 99 read 1 to 100.
    for (int q = 1; q <= 100; ++q)
        m_quality.addString(std::to_string(q).c_str());
    m_quality.setBatchMode(0);
    // A quality of 75 selects row 74; 0 is raised to 1 and selects row 0, and 250 is lowered to
    // 100 and selects row 99.
    m_quality.setCurSel(std::clamp(m_options.quality, 1, 100) - 1);
    // Comes after the codec row is set, because it reads that selection.
    updateQuality();
    return 1;
}

int AviCodecDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    const double L = c.left, R = c.right, B = c.bottom;
    m_ok.move(R - 110, 35, 90, kRowHeight);
    m_cancel.move(R - 110, 65, 90, kRowHeight);
    m_codecLabel.move(L + 17, 10, R - L - 150, kRowHeight);
    // In a client area of 420 by 300 the list is 270 by 185 and ends at 220, 10 above the quality
    // label.
    m_codecs.move(L + 20, 35, R - L - 150, B - 35 - 80);
    m_qualityLabel.move(L + 17, B - 70, R - L - 150, kRowHeight);
    m_quality.move(L + 20, B - 45, 80, kRowHeight);
    return 1;
}

// Only Motion JPEG has a quality.
void AviCodecDialog::updateQuality()
{
    const auto choices = aviCodecChoices();
    const int32_t row = m_codecs.getCurSel();
    // The range tests stand before the index, so no selection or a row past the list counts as a
    // codec without quality.
    const bool jpeg = row >= 0 && size_t(row) < choices.size() && choices[size_t(row)].codec == AviCodec::MotionJpeg;
    m_quality.enable(jpeg ? 1 : 0);
}

int AviCodecDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case aviCodecId::Codecs:
        updateQuality();
        return 1;
    case msg::IdOk: {
        const auto choices = aviCodecChoices();
        const int32_t row = m_codecs.getCurSel();
        if (row < 0 || size_t(row) >= choices.size())
            return 1; // nothing chosen: the dialog stays
        m_options.codec = choices[size_t(row)].codec;
        // Undoes the row mapping: row 74 gives 75, and a missing selection of -1 gives 0, which
        // the clamp raises to 1.
        m_options.quality = std::clamp(m_quality.getCurSel() + 1, 1, 100);
        endModal(1);
        return 1;
    }
    case msg::IdCancel:
        endModal(0);
        return 1;
    default:
        return 0;
    }
}

bool chooseAviCompression(AviCompressionOptions& options)
{
    auto dialog = std::make_unique<AviCodecDialog>(options);
    if (runCentredForm(*dialog, nullptr, uiText(aviCodecText::Caption).c_str(), 0x8a, 420, 300) != 1)
        return false;
    options = dialog->options();
    return true;
}

void installAviCodecDialog() { AviWriter::setDefaultOptionsChooser(chooseAviCompression); }

} // namespace kelvra
