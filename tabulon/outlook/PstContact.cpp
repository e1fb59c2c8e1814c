#include "tabulon/outlook/PstContact.h"

#include "core/Calendar.h"
#include "core/PathNoCase.h"
#include "core/TextEncoding.h"
#include "core/Utf8.h"

#include <cstring>

namespace kelvra {

namespace {

using Member = pst_string pst_item_contact::*;

// Where each text slot comes from. Outlook keeps the business address it shows in the named
// work-address properties; the PR_BUSINESS_ADDRESS_* tags are the mailing address and stand in
// only when the former are empty.
struct TextSource {
    int32_t field;
    Member first;
    Member fallback;
};

constexpr TextSource kTextSources[] = {
    { 0, &pst_item_contact::display_name_prefix, nullptr },
    { 1, &pst_item_contact::first_name, nullptr },
    { 2, &pst_item_contact::middle_name, nullptr },
    { 3, &pst_item_contact::surname, nullptr },
    { 4, &pst_item_contact::home_street, nullptr },
    { 5, &pst_item_contact::home_city, nullptr },
    { 6, &pst_item_contact::home_state, nullptr },
    { 7, &pst_item_contact::home_postal_code, nullptr },
    { 8, &pst_item_contact::home_country, nullptr },
    { 9, &pst_item_contact::address1, nullptr },
    { 10, &pst_item_contact::home_phone, nullptr },
    { 11, &pst_item_contact::home_fax, nullptr },
    { 12, &pst_item_contact::mobile_phone, nullptr },
    { 13, &pst_item_contact::personal_homepage, nullptr },
    { 14, &pst_item_contact::job_title, nullptr },
    { 15, &pst_item_contact::company_name, nullptr },
    { 16, &pst_item_contact::work_address_street, &pst_item_contact::business_street },
    { 17, &pst_item_contact::work_address_city, &pst_item_contact::business_city },
    { 18, &pst_item_contact::work_address_state, &pst_item_contact::business_state },
    { 19, &pst_item_contact::work_address_postalcode, &pst_item_contact::business_postal_code },
    { 20, &pst_item_contact::work_address_country, &pst_item_contact::business_country },
    { 21, &pst_item_contact::address2, nullptr },
    { 22, &pst_item_contact::business_phone, nullptr },
    { 23, &pst_item_contact::business_fax, nullptr },
    { 24, &pst_item_contact::radio_phone, nullptr },
    { 25, &pst_item_contact::business_homepage, nullptr },
    { 26, &pst_item_contact::department, nullptr },
    { 27, &pst_item_contact::office_loc, nullptr },
    { 28, &pst_item_contact::profession, nullptr },
    { 29, &pst_item_contact::manager_name, nullptr },
    { 30, &pst_item_contact::assistant_name, nullptr },
    { 31, &pst_item_contact::assistant_phone, nullptr },
    { 32, &pst_item_contact::nickname, nullptr },
    { 33, &pst_item_contact::spouse_name, nullptr },
    { 34, &pst_item_contact::home_phone2, nullptr },
    { 35, &pst_item_contact::car_phone, nullptr },
    { 36, &pst_item_contact::pager_phone, nullptr },
    // Outlook shows PR_PRIMARY_FAX_NUMBER as the "other" fax.
    { 37, &pst_item_contact::primary_fax, nullptr },
    { 38, &pst_item_contact::other_phone, nullptr },
    { 41, &pst_item_contact::business_phone2, nullptr },
    { 43, &pst_item_contact::other_street, nullptr },
    { 44, &pst_item_contact::other_city, nullptr },
    { 45, &pst_item_contact::other_state, nullptr },
    { 46, &pst_item_contact::other_postal_code, nullptr },
    { 47, &pst_item_contact::other_country, nullptr },
};
static_assert(std::size(kTextSources) == 45, "every text slot has its property");

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsNoCase(std::string(text.substr(0, prefix.size())), std::string(prefix));
}

std::string attachmentName(const pst_item_attach& attach)
{
    std::string name = pstText(attach.filename2);
    return name.empty() ? pstText(attach.filename1) : name;
}

} // namespace

bool isContactItem(const pst_item& item)
{
    if (item.folder)
        return false;
    if (!item.ascii_type)
        return item.type == PST_TYPE_CONTACT;
    std::string_view messageClass = item.ascii_type;
    constexpr std::string_view contactClass = "IPM.Contact";
    return startsWithNoCase(messageClass, contactClass)
        && (messageClass.size() == contactClass.size() || messageClass[contactClass.size()] == '.');
}

std::string pstText(const pst_string& text)
{
    if (!text.str)
        return {};
    std::string_view bytes(text.str, std::strlen(text.str));
    return text.is_utf8 ? encoding::legacyToUtf8(bytes) : encoding::cp1252ToUtf8(bytes);
}

bool dateOfFiletime(const FILETIME& time, Date& out)
{
    // FILETIME: 100-nanosecond ticks since 1601-01-01 00:00 UTC.
    constexpr uint64_t kTicksPerDay = 24ull * 60 * 60 * 10'000'000;
    constexpr int64_t kDays1601To1970 = 134774;
    const uint64_t ticks = (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    uint64_t days = ticks / kTicksPerDay;
    if (ticks % kTicksPerDay > kTicksPerDay / 2)
        ++days;
    Date date;
    calendar::civilFromDays(int64_t(days) - kDays1601To1970, date.year, date.month, date.day);
    if (!Date::isValid(date))
        return false;
    out = date;
    return true;
}

pst_item_attach* pictureAttachment(const pst_item& item)
{
    for (pst_item_attach* attach = item.attach; attach; attach = attach->next) {
        const std::string name = attachmentName(*attach);
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos && equalsNoCase(name.substr(dot), ".jpg"))
            return attach;
    }
    return nullptr;
}

ContactRecord readContact(const pst_item& item, const AttachmentReader& readAttachment)
{
    ContactRecord record;
    if (const pst_item_contact* contact = item.contact) {
        for (const TextSource& source : kTextSources) {
            std::string text = pstText(contact->*source.first);
            if (text.empty() && source.fallback)
                text = pstText(contact->*source.fallback);
            record.texts[size_t(source.field)] = utf8::cut(text, kContactTextBytes);
        }
        if (contact->birthday)
            dateOfFiletime(*contact->birthday, record.birthday);
        if (contact->wedding_anniversary)
            dateOfFiletime(*contact->wedding_anniversary, record.anniversary);
    }
    record.body = pstText(item.body);
    if (pst_item_attach* picture = pictureAttachment(item); picture && readAttachment)
        record.picture = readAttachment(*picture);
    return record;
}

} // namespace kelvra
