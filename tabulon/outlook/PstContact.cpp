#include "tabulon/outlook/PstContact.h"

#include "core/Calendar.h"
#include "core/PathNoCase.h"
#include "core/TextEncoding.h"
#include "core/Utf8.h"

#include <cstring>
#include <iconv.h>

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

constexpr int kUtf8CodePage = 65001;

// 8-bit text of a Windows code page through iconv ("CP<n>", which glibc knows for the ANSI and
// the East Asian pages); false when iconv knows no such page or the text is not valid in it.
bool codePageToUtf8(std::string_view bytes, int codePage, std::string& out)
{
    const std::string from = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    if (cd == iconv_t(-1))
        return false;
    out.assign(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* dest = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(cd, &in, &inLeft, &dest, &outLeft);
    iconv_close(cd);
    if (result == size_t(-1) || inLeft != 0)
        return false;
    out.resize(out.size() - outLeft);
    return true;
}

std::string trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// A free-text address on one line: its lines joined by ", ", empty lines left out.
std::string oneLine(const std::string& text)
{
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = trimmed(std::string_view(text).substr(start, end - start));
        if (!line.empty())
            out += (out.empty() ? "" : ", ") + line;
        start = end + 1;
    }
    return out;
}

// A contact whose name parts are all empty gets them from its display name ("First Middle
// Last") or, without one, from its "file as" ("Last, First"). A name that is only the company's
// stays out of the name fields: the company field already shows it.
void nameFromWholeName(const pst_item& item, const pst_item_contact& contact, int codePage, ContactRecord& record)
{
    std::string& first = record.texts[1];
    std::string& middle = record.texts[2];
    std::string& last = record.texts[3];
    if (!first.empty() || !middle.empty() || !last.empty())
        return;
    std::string whole = trimmed(pstText(item.file_as, codePage)); // libpst's name for PR_DISPLAY_NAME
    if (whole.empty())
        whole = trimmed(pstText(contact.fullname, codePage)); // the "file as" text
    if (whole.empty() || whole == record.texts[15])
        return;
    if (const size_t comma = whole.find(','); comma != std::string::npos) {
        last = utf8::cut(trimmed(std::string_view(whole).substr(0, comma)), kContactTextBytes);
        first = utf8::cut(trimmed(std::string_view(whole).substr(comma + 1)), kContactTextBytes);
        return;
    }
    const size_t firstSpace = whole.find(' ');
    if (firstSpace == std::string::npos) {
        last = utf8::cut(whole, kContactTextBytes);
        return;
    }
    const size_t lastSpace = whole.rfind(' ');
    first = utf8::cut(whole.substr(0, firstSpace), kContactTextBytes);
    middle = utf8::cut(trimmed(std::string_view(whole).substr(firstSpace, lastSpace - firstSpace)), kContactTextBytes);
    last = utf8::cut(whole.substr(lastSpace + 1), kContactTextBytes);
}

// Outlook keeps an address typed as one text (no parts) in a free-text property; it goes
// whole into the street field of its address when none of that address's fields is set.
void freeTextAddresses(const pst_item_contact& contact, int codePage, ContactRecord& record)
{
    struct Address {
        Member text;
        int32_t firstField;
        int32_t lastField;
    };
    const Address addresses[] = { { &pst_item_contact::home_address, 4, 8 },
        { &pst_item_contact::business_address, 16, 20 }, { &pst_item_contact::other_address, 43, 47 } };
    for (const Address& a : addresses) {
        bool empty = true;
        for (int32_t k = a.firstField; k <= a.lastField; ++k)
            empty = empty && record.texts[size_t(k)].empty();
        if (empty)
            record.texts[size_t(a.firstField)] = utf8::cut(oneLine(pstText(contact.*a.text, codePage)), kContactTextBytes);
    }
}

// The primary telephone has no field of its own: when no phone field already shows the
// number, it goes into the first empty of the other phone, business phone 2 and home phone 2.
void primaryPhone(const pst_item_contact& contact, int codePage, ContactRecord& record)
{
    const std::string number = utf8::cut(trimmed(pstText(contact.primary_phone, codePage)), kContactTextBytes);
    if (number.empty())
        return;
    constexpr int32_t kPhones[] = { 10, 12, 22, 24, 31, 34, 35, 36, 38, 41 };
    for (int32_t k : kPhones) {
        if (record.texts[size_t(k)] == number)
            return;
    }
    for (int32_t k : { 38, 41, 34 }) {
        if (record.texts[size_t(k)].empty()) {
            record.texts[size_t(k)] = number;
            return;
        }
    }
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

std::string pstText(const pst_string& text, int codePage)
{
    if (!text.str)
        return {};
    std::string_view bytes(text.str, std::strlen(text.str));
    if (text.is_utf8 || codePage == kUtf8CodePage)
        return encoding::legacyToUtf8(bytes);
    if (codePage == 0 || codePage == 1252)
        return encoding::cp1252ToUtf8(bytes);
    std::string converted;
    if (codePageToUtf8(bytes, codePage, converted))
        return converted;
    return encoding::cp1252ToUtf8(bytes);
}

int itemCodePage(const pst_item& item)
{
    if (item.message_codepage > 0)
        return item.message_codepage;
    return item.internet_cpid > 0 ? item.internet_cpid : 0;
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
    const int codePage = itemCodePage(item);
    if (const pst_item_contact* contact = item.contact) {
        for (const TextSource& source : kTextSources) {
            std::string text = pstText(contact->*source.first, codePage);
            if (text.empty() && source.fallback)
                text = pstText(contact->*source.fallback, codePage);
            record.texts[size_t(source.field)] = utf8::cut(text, kContactTextBytes);
        }
        nameFromWholeName(item, *contact, codePage, record);
        freeTextAddresses(*contact, codePage, record);
        primaryPhone(*contact, codePage, record);
        if (contact->birthday)
            dateOfFiletime(*contact->birthday, record.birthday);
        if (contact->wedding_anniversary)
            dateOfFiletime(*contact->wedding_anniversary, record.anniversary);
    }
    record.body = pstText(item.body, codePage);
    if (pst_item_attach* picture = pictureAttachment(item); picture && readAttachment)
        record.picture = readAttachment(*picture);
    return record;
}

} // namespace kelvra
