#include "tabulon/outlook/ContactRecord.h"

#include "tabulon/TabulonApp.h"

namespace kelvra {

namespace {

using K = ImportFieldKind;

// Field k's kind; k is UI text 400 + k.
constexpr std::array<ImportFieldKind, kContactFieldCount> kKinds = {
    K::Text, K::Text, K::Text, K::Text, // 400-403 title, first, middle, last name
    K::Text, K::Text, K::Text, K::Text, K::Text, // 404-408 home address
    K::Email, // 409
    K::Phone, K::Phone, K::Phone, // 410-412 home phone, home fax, mobile
    K::WebAddress, // 413 personal home page
    K::Text, K::Text, // 414-415 job title, company
    K::Text, K::Text, K::Text, K::Text, K::Text, // 416-420 business address
    K::Email, // 421
    K::Phone, K::Phone, K::Phone, // 422-424 business phone, business fax, radio
    K::WebAddress, // 425 business web page
    K::Text, K::Text, K::Text, K::Text, K::Text, // 426-430 department .. assistant
    K::Phone, // 431 assistant's phone
    K::Text, K::Text, // 432-433 nickname, spouse
    K::Phone, K::Phone, K::Phone, K::Phone, K::Phone, // 434-438 home 2, car, pager, other fax, other
    K::Date, K::Date, // 439-440 birthday, anniversary
    K::Phone, // 441 business phone 2
    K::MultiLineText, // 442 notes
    K::Text, K::Text, K::Text, K::Text, K::Text, // 443-447 other address
    K::EmbeddedImage, // 448 picture
};

} // namespace

ImportFieldKind contactFieldKind(int32_t field)
{
    return field >= 0 && field < kContactFieldCount ? kKinds[size_t(field)] : ImportFieldKind::Text;
}

std::vector<ImportField> contactFields()
{
    std::vector<ImportField> fields;
    fields.reserve(kContactFieldCount);
    for (int32_t k = 0; k < kContactFieldCount; ++k)
        fields.push_back({ TabulonApp::text(TabulonText::FirstContactField + k), kKinds[size_t(k)], 0 });
    return fields;
}

void setContactRecord(ImportTable& table, const ContactRecord& contact)
{
    for (int32_t k = 0; k < kContactFieldCount; ++k) {
        switch (kKinds[size_t(k)]) {
        case ImportFieldKind::Date: {
            const Date& date = k == ContactField::Birthday ? contact.birthday : contact.anniversary;
            if (date.year != 0)
                table.setDate(k, date.month, date.day, date.year);
            break;
        }
        case ImportFieldKind::MultiLineText:
            // Stored with its terminator, as the record form stores notes.
            if (!contact.body.empty())
                table.setBlob(k, contact.body.c_str(), contact.body.size() + 1);
            break;
        case ImportFieldKind::EmbeddedImage:
            if (!contact.picture.empty())
                table.setBlob(k, contact.picture.data(), contact.picture.size());
            break;
        default:
            if (!contact.texts[size_t(k)].empty())
                table.setText(k, contact.texts[size_t(k)]);
            break;
        }
    }
}

} // namespace kelvra
