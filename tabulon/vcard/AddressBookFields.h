#pragma once
// The 32 contact fields of an imported address book, in table order: the UI text that names
// each and its field kind. The ids are those of the Outlook importer's contact fields, so the
// same contact property lands in a field of the same name and kind from either importer.

#include "tabulon/ImportTable.h"

#include <array>
#include <cstdint>

namespace kelvra {

enum class ContactSlot : uint8_t {
    Prefix, // 400
    GivenName, // 401
    MiddleName, // 402
    Surname, // 403
    HomeStreet, // 404
    HomeCity, // 405
    HomeState, // 406
    HomePostalCode, // 407
    HomeCountry, // 408
    Email, // 409
    HomePhone, // 410
    HomeFax, // 411
    MobilePhone, // 412
    PersonalHomePage, // 413
    JobTitle, // 414
    Company, // 415
    BusinessStreet, // 416
    BusinessCity, // 417
    BusinessState, // 418
    BusinessPostalCode, // 419
    BusinessCountry, // 420
    BusinessPhone, // 422
    BusinessFax, // 423
    BusinessHomePage, // 425
    Department, // 426
    OfficeLocation, // 427
    Nickname, // 432
    Spouse, // 433
    Pager, // 436
    Birthday, // 439
    Anniversary, // 440
    Notes, // 442
};

inline constexpr size_t kContactSlotCount = 32;

struct AddressBookField {
    int32_t textId;
    ImportFieldKind kind;
};

inline constexpr std::array<AddressBookField, kContactSlotCount> kAddressBookFields { {
    { 400, ImportFieldKind::Text },
    { 401, ImportFieldKind::Text },
    { 402, ImportFieldKind::Text },
    { 403, ImportFieldKind::Text },
    { 404, ImportFieldKind::Text },
    { 405, ImportFieldKind::Text },
    { 406, ImportFieldKind::Text },
    { 407, ImportFieldKind::Text },
    { 408, ImportFieldKind::Text },
    { 409, ImportFieldKind::Email },
    { 410, ImportFieldKind::Phone },
    { 411, ImportFieldKind::Phone },
    { 412, ImportFieldKind::Phone },
    { 413, ImportFieldKind::WebAddress },
    { 414, ImportFieldKind::Text },
    { 415, ImportFieldKind::Text },
    { 416, ImportFieldKind::Text },
    { 417, ImportFieldKind::Text },
    { 418, ImportFieldKind::Text },
    { 419, ImportFieldKind::Text },
    { 420, ImportFieldKind::Text },
    { 422, ImportFieldKind::Phone },
    { 423, ImportFieldKind::Phone },
    { 425, ImportFieldKind::WebAddress },
    { 426, ImportFieldKind::Text },
    { 427, ImportFieldKind::Text },
    { 432, ImportFieldKind::Text },
    { 433, ImportFieldKind::Text },
    { 436, ImportFieldKind::Phone },
    { 439, ImportFieldKind::Date },
    { 440, ImportFieldKind::Date },
    { 442, ImportFieldKind::MultiLineText },
} };

constexpr const AddressBookField& addressBookField(ContactSlot slot)
{
    return kAddressBookFields[size_t(slot)];
}

} // namespace kelvra
