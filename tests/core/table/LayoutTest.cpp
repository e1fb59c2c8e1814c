/*
 * Compares the size of four record structs and the offset of their members with fixed numbers,
 * without creating a table. The members follow one another without padding, so each offset is the
 * previous one plus the previous member's size, and the last member ends at the struct's size.
 * Inserting or resizing a member therefore fails the check of every member after it. The checks
 * are EXPECTs, so one run reports all the shifted members.
 */
#include "core/table/BlobRef.h"
#include "core/table/FieldDef.h"
#include "core/table/MemDBHeader.h"
#include "core/table/RecordHeader.h"

#include <gtest/gtest.h>

#include <cstddef>

using namespace kelvra;

TEST(Layout, FieldDefMembersSitAtTheirStoredOffsets)
{
    // The last member starts at 1248 and takes 4 bytes, which gives 1252. The 8-byte id at offset
    // 1 shows the packing: natural alignment would move it to 8.
    EXPECT_EQ(sizeof(FieldDef), 1252u);
    EXPECT_EQ(offsetof(FieldDef, used), 0u);
    EXPECT_EQ(offsetof(FieldDef, id), 1u);
    EXPECT_EQ(offsetof(FieldDef, name), 9u);
    EXPECT_EQ(offsetof(FieldDef, type), 59u);
    EXPECT_EQ(offsetof(FieldDef, subtype), 63u);
    EXPECT_EQ(offsetof(FieldDef, formula), 67u);
    EXPECT_EQ(offsetof(FieldDef, autoKind), 591u);
    EXPECT_EQ(offsetof(FieldDef, defaultText), 592u);
    EXPECT_EQ(offsetof(FieldDef, autoStart), 847u);
    EXPECT_EQ(offsetof(FieldDef, autoStep), 855u);
    EXPECT_EQ(offsetof(FieldDef, autoOperator), 863u);
    EXPECT_EQ(offsetof(FieldDef, listName), 864u);
    EXPECT_EQ(offsetof(FieldDef, showOnPreview), 914u);
    EXPECT_EQ(offsetof(FieldDef, displayOrder), 915u);
    EXPECT_EQ(offsetof(FieldDef, reserved), 919u);
    EXPECT_EQ(offsetof(FieldDef, hideOnForm), 939u);
    EXPECT_EQ(offsetof(FieldDef, sortIndex), 940u);
    EXPECT_EQ(offsetof(FieldDef, sortDirection), 941u);
    EXPECT_EQ(offsetof(FieldDef, companionName), 942u);
    EXPECT_EQ(offsetof(FieldDef, flyText), 992u);
    EXPECT_EQ(offsetof(FieldDef, mustHaveData), 1247u);
    EXPECT_EQ(offsetof(FieldDef, dataSize), 1248u);
}

TEST(Layout, RecordHeaderMembersSitAtTheirStoredOffsets)
{
    // The two status bytes put the 8-byte id at 2. It ends at 10, where 4 reserved bytes and two
    // single bytes bring creator to 16.
    EXPECT_EQ(sizeof(RecordHeader), 32u);
    EXPECT_EQ(offsetof(RecordHeader, status), 0u);
    EXPECT_EQ(offsetof(RecordHeader, marked), 1u);
    EXPECT_EQ(offsetof(RecordHeader, id), 2u);
    EXPECT_EQ(offsetof(RecordHeader, reserved), 10u);
    EXPECT_EQ(offsetof(RecordHeader, origin), 14u);
    EXPECT_EQ(offsetof(RecordHeader, changed), 15u);
    EXPECT_EQ(offsetof(RecordHeader, creator), 16u);
    EXPECT_EQ(offsetof(RecordHeader, modifier), 24u);
}

TEST(Layout, BlobRefMembersSitAtTheirStoredOffsets)
{
    // Date takes 12 bytes (1 to 13), time 8 (13 to 21) and the file name 260 (21 to 281). Three
    // 4-byte members follow, ending at 293.
    EXPECT_EQ(sizeof(BlobRef), 293u);
    EXPECT_EQ(offsetof(BlobRef, present), 0u);
    EXPECT_EQ(offsetof(BlobRef, date), 1u);
    EXPECT_EQ(offsetof(BlobRef, time), 13u);
    EXPECT_EQ(offsetof(BlobRef, fileName), 21u);
    EXPECT_EQ(offsetof(BlobRef, dataHandle), 281u);
    EXPECT_EQ(offsetof(BlobRef, size), 285u);
    EXPECT_EQ(offsetof(BlobRef, fileOffset), 289u);
}

TEST(Layout, MemDBHeaderMembersSitAtTheirStoredOffsets)
{
    // Ten bytes of magic, 4 of version and 50 of name reach 64; five 4-byte members complete the
    // 84.
    EXPECT_EQ(sizeof(MemDBHeader), 84u);
    EXPECT_EQ(offsetof(MemDBHeader, magic), 0u);
    EXPECT_EQ(offsetof(MemDBHeader, version), 10u);
    EXPECT_EQ(offsetof(MemDBHeader, name), 14u);
    EXPECT_EQ(offsetof(MemDBHeader, fieldCount), 64u);
    EXPECT_EQ(offsetof(MemDBHeader, blockSize), 68u);
    EXPECT_EQ(offsetof(MemDBHeader, blobBytes), 72u);
    EXPECT_EQ(offsetof(MemDBHeader, totalSize), 76u);
    EXPECT_EQ(offsetof(MemDBHeader, unused), 80u);
}
