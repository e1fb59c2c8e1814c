#pragma once
// One Outlook contact, read from libpst's item structures into a ContactRecord. Only plain
// mapping lives here: which item is a contact, which property fills which field, how texts,
// dates and the picture are taken. Opening the file and walking its folders is PstFile's job,
// so this mapping can be fed items built in memory.
//
// Implemented: [x] the 45 text properties, cut to 253 bytes on a character boundary
//              [x] names from the display name or "file as" when the name parts are empty
//              [x] free-text home, business and other addresses when their parts are empty
//              [x] the primary telephone in a free phone field when no phone field shows it
//              [x] the notes (PR_BODY), kept whole
//              [x] 8-bit texts of ANSI files in the item's code page
//              [x] birthday and wedding anniversary as plain dates
//              [x] the picture: the first attachment whose name has the extension ".jpg"
//              [ ] Outlook's HasPicture flag: libpst does not read it, so any contact with a
//                  .jpg attachment has a picture

#include "core/Date.h"
#include "tabulon/outlook/ContactRecord.h"

#include <libpst/libpst.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvra {

// True for an item of the contact message class ("IPM.Contact" or a custom form below it,
// ignoring ASCII case); distribution lists ("IPM.DistList"), folders and other items are not.
// An item without a message class counts by the type libpst gave it.
bool isContactItem(const pst_item& item);

// A libpst text as UTF-8. Texts of Unicode files arrive as UTF-8 (a byte that is not valid
// UTF-8 is read as Windows-1252); texts of ANSI files are in the item's code page (0: Windows-1252;
// a page iconv does not know, or text not valid in it, is read as Windows-1252). A missing text is "".
std::string pstText(const pst_string& text, int codePage = 0);

// The code page an item's 8-bit texts are written in: PR_MESSAGE_CODEPAGE, else
// PR_INTERNET_CPID, else 0.
int itemCodePage(const pst_item& item);

// The calendar date a FILETIME stands for when it holds a date alone. Outlook keeps such a date
// as the writer's local midnight in UTC, so the time is rounded to the nearest midnight (a time
// exactly at noon stays on its day) and no time zone of this machine is involved. False for
// no date: Outlook's markers of none (0, 4501-01-01) and anything outside the years a Date holds.
bool dateOfFiletime(const FILETIME& time, Date& out);

// The attachment holding the contact's picture: the first whose file name (the long one when
// present) has the extension ".jpg" in any letter case; null when there is none. Other
// extensions (".jpeg", ".png") are passed over.
pst_item_attach* pictureAttachment(const pst_item& item);

// The bytes of an attachment; empty when they cannot be read.
using AttachmentReader = std::function<std::vector<uint8_t>(pst_item_attach&)>;

// The values of one contact item (isContactItem). The picture is read through readAttachment;
// a picture that cannot be read leaves the contact without one.
ContactRecord readContact(const pst_item& item, const AttachmentReader& readAttachment);

} // namespace kelvra
