// Fuzzes the Outlook importer's own code: a contact item as libpst hands it over (texts of every
// mapped property in UTF-8 or in the item's code page, message class, dates, notes, attachments
// with their names and bytes) made from the input, mapped to a record, written to a table file
// and loaded back. libpst's file parsing is not ours and runs in the worker process; a fuzzed
// .pst would time out in libpst's loops instead of testing the mapping.
#include "core/table/Table.h"
#include "tabulon/ImportTable.h"
#include "tabulon/Tabulon.h"
#include "tabulon/outlook/ContactRecord.h"
#include "tabulon/outlook/PstContact.h"
#include "tests/fuzz/FuzzFiles.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

using namespace kelvra;

// Turns the input into one in-memory contact item and takes it through the steps of an import.
// Item owns the texts, dates and attachments that the libpst structs only point at, so it has to
// outlive each use of them. The entry point fills the item from the provider, leaves the remaining
// bytes for the attachments' content, and stops early if isContactItem turns the item down.
// Otherwise readContact makes the record, ImportTable stores it as a single row, and the saved
// file must load again.
void TestTable(kelvra::Table*)
{
}

namespace {

using Member = pst_string pst_item_contact::*;

// Pointers to members let the entry point pick a property by number and fill it with the same
// code. Adding, removing or moving an entry changes which property a stored input selects.
const Member kMembers[] = { &pst_item_contact::address1, &pst_item_contact::address2,
    &pst_item_contact::assistant_name, &pst_item_contact::assistant_phone, &pst_item_contact::business_address,
    &pst_item_contact::business_city, &pst_item_contact::business_country, &pst_item_contact::business_fax,
    &pst_item_contact::business_homepage, &pst_item_contact::business_phone, &pst_item_contact::business_phone2,
    &pst_item_contact::business_postal_code, &pst_item_contact::business_state, &pst_item_contact::business_street,
    &pst_item_contact::car_phone, &pst_item_contact::company_name, &pst_item_contact::department,
    &pst_item_contact::display_name_prefix, &pst_item_contact::first_name, &pst_item_contact::home_address,
    &pst_item_contact::home_city, &pst_item_contact::home_country, &pst_item_contact::home_fax,
    &pst_item_contact::home_phone, &pst_item_contact::home_phone2, &pst_item_contact::home_postal_code,
    &pst_item_contact::home_state, &pst_item_contact::home_street, &pst_item_contact::job_title,
    &pst_item_contact::manager_name, &pst_item_contact::middle_name, &pst_item_contact::mobile_phone,
    &pst_item_contact::nickname, &pst_item_contact::office_loc, &pst_item_contact::other_address,
    &pst_item_contact::other_city, &pst_item_contact::other_country, &pst_item_contact::other_phone,
    &pst_item_contact::other_postal_code, &pst_item_contact::other_state, &pst_item_contact::other_street,
    &pst_item_contact::pager_phone, &pst_item_contact::personal_homepage, &pst_item_contact::primary_fax,
    &pst_item_contact::profession, &pst_item_contact::radio_phone, &pst_item_contact::spouse_name,
    &pst_item_contact::surname, &pst_item_contact::work_address_city, &pst_item_contact::work_address_country,
    &pst_item_contact::work_address_postalcode, &pst_item_contact::work_address_state,
    &pst_item_contact::work_address_street };

// The item and the storage its pointers point into.
struct Item {
    pst_item item {};
    pst_item_contact contact {};
    // Deques, because adding at the end leaves the existing elements where they are. In a vector,
    // growth would move them, and a short string keeps its characters inside the object itself, so
    // pointers already handed out would dangle.
    std::deque<std::string> texts;
    std::deque<FILETIME> times;
    std::deque<pst_item_attach> attachments;

    // The returned pointer stays valid as long as this Item, provided the stored string isn't
    // changed later. The text may hold zero bytes, and code reading it as a C string stops at the
    // first one.
    char* keep(std::string text)
    {
        texts.push_back(std::move(text));
        return texts.back().data();
    }
    void fill(pst_string& s, FuzzedDataProvider& in)
    {
        s.is_utf8 = in.ConsumeBool() ? 1 : 0;
        s.str = keep(in.ConsumeRandomLengthString(300));
    }
    // Splits 64 random bits into the low half, then the high half: 0x0000000500000007 becomes { 7,
    // 5 }. No range is imposed, so dates far outside the calendar occur too.
    FILETIME* time(FuzzedDataProvider& in)
    {
        const uint64_t t = in.ConsumeIntegral<uint64_t>();
        times.push_back(FILETIME { uint32_t(t), uint32_t(t >> 32) });
        return &times.back();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    Item it;
    // Points into the same object, so an Item must not be copied or moved from here on.
    it.item.contact = &it.contact;
    // Only 0 out of 0 to 2 gives a note, so about two in three items have the contact type.
    it.item.type = in.ConsumeIntegralInRange<int>(0, 2) == 0 ? PST_TYPE_NOTE : PST_TYPE_CONTACT;
    if (in.ConsumeBool())
        it.item.ascii_type = it.keep(in.ConsumeBool() ? "IPM.Contact" : in.ConsumeRandomLengthString(40));
    // Code pages the importer meets: none, Windows ones iconv knows, and any number.
    const int pages[] = { 0, 1252, 1251, 932, 65001, 20127, in.ConsumeIntegral<int>() };
    it.item.message_codepage = pages[in.ConsumeIntegralInRange<size_t>(0, std::size(pages) - 1)];
    it.item.internet_cpid = pages[in.ConsumeIntegralInRange<size_t>(0, std::size(pages) - 1)];
    if (in.ConsumeBool())
        it.fill(it.item.file_as, in);
    if (in.ConsumeBool())
        it.fill(it.item.body, in);
    if (in.ConsumeBool())
        it.contact.birthday = it.time(in);
    if (in.ConsumeBool())
        it.contact.wedding_anniversary = it.time(in);
    // The same property can be drawn twice; the later text then replaces the pointer while the
    // earlier one stays in the deque. Once the input runs out the loop ends, whatever count was
    // drawn.
    for (int n = in.ConsumeIntegralInRange<int>(0, 20); n > 0 && in.remaining_bytes() > 0; --n)
        it.fill(it.contact.*kMembers[in.ConsumeIntegralInRange<size_t>(0, std::size(kMembers) - 1)], in);
    for (int n = in.ConsumeIntegralInRange<int>(0, 3); n > 0; --n) {
        pst_item_attach& a = it.attachments.emplace_back();
        std::memset(&a, 0, sizeof a);
        if (in.ConsumeBool())
            it.fill(a.filename2, in);
        if (in.ConsumeBool())
            it.fill(a.filename1, in);
        a.method = PST_ATTACH_BY_VALUE;
        // Links the new attachment behind the previous one, which sits at size - 2 now that the
        // new one is stored. Three attachments give attach -> 0 -> 1 -> 2, and the zeroed next of
        // the last ends the list.
        if (it.attachments.size() > 1)
            it.attachments[it.attachments.size() - 2].next = &a;
        else
            it.item.attach = &a;
    }
    // Must come after all other draws, since it leaves the provider empty.
    const std::string picture = in.ConsumeRemainingBytesAsString();

    if (!isContactItem(it.item))
        return 0;
    // The callback stands in for reading attachment data from a .pst, and hands every attachment
    // its own copy of the same bytes.
    const ContactRecord contact = readContact(it.item, [&picture](pst_item_attach&) {
        return std::vector<uint8_t>(picture.begin(), picture.end());
    });
    for (const std::string& text : contact.texts)
        fuzz::require(text.size() <= kContactTextBytes);
    ImportTable table;
    fuzz::require(table.defineFields(contactFields()));
    table.beginRecord();
    setContactRecord(table, contact);
    fuzz::require(table.addRecord());
    const std::string output = fuzz::scratchPath("out.tb");
    // The name is the same on each run; tableLoads deletes the file after trying it.
    fuzz::require(table.save(output.c_str()));
    fuzz::require(fuzz::tableLoads(output));
    return 0;
}
