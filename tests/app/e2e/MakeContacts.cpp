// make_contacts <file.kvd> <count>: writes a new contact database (the program's own contact
// fields) with `count` generated contacts, the same ones on every run, and prints the name of the
// first one in name order. The end-to-end test and the benchmarks start from such files.
#include "app/ContactDatabase.h"
#include "app/RecordBuffer.h"
#include "core/database/MemDBFile.h"
#include "core/table/RandomId.h"
#include "core/table/Table.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace kelvra;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_contacts <file.kvd> <count>\n");
        return 2;
    }
    const int count = std::atoi(argv[2]);
    static const char* const first[] { "Ada", "Ben", "Cleo", "Dag", "Eva", "Finn", "Greta", "Hugo", "Ida", "Jon" };
    static const char* const last[] { "Berg", "Dahl", "Lund", "Moe", "Nilsen", "Roth", "Strand", "Vik" };
    static const char* const cities[] { "Oslo", "Bergen", "Tromso", "Bodo", "Alta", "Molde" };
    setRandomSeed(20261217);
    MemDBFile document;
    if (createContactDatabase(document, argv[1]) != 1) {
        std::fprintf(stderr, "make_contacts: cannot create %s\n", argv[1]);
        return 1;
    }
    Table& data = *document.table(TableSlot::Data);
    for (int i = 0; i < count; ++i) {
        RecordBuffer r(data);
        char name[64], phone[32], email[100];
        std::snprintf(name, sizeof name, "%s %s %05d", last[(i / 10) % 8], first[i % 10], i);
        std::snprintf(phone, sizeof phone, "+47 %08d", 40000000 + i * 7);
        std::snprintf(email, sizeof email, "contact%05d@example.org", i);
        const char* city = cities[i % 6];
        data.setText(r.get(), "Name", name, int32_t(std::string(name).size() + 1));
        data.setText(r.get(), "City", city, int32_t(std::string(city).size() + 1));
        data.setText(r.get(), "Phone", phone, int32_t(std::string(phone).size() + 1));
        data.setText(r.get(), "Email", email, int32_t(std::string(email).size() + 1));
        int64_t id = 0;
        if (data.addRecord(r.get(), 0, &id) != 1) {
            std::fprintf(stderr, "make_contacts: record %d refused\n", i);
            return 1;
        }
    }
    if (document.save() != 1) {
        std::fprintf(stderr, "make_contacts: cannot save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
