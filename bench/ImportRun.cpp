// import_run: one import per run, for bench/import_memory.sh, which times it and measures its
// memory beside sqlite3's .import of the same records.
//
//   import_run csv N FILE          writes N contact rows as CSV (a header of the Contacts
//                                  template's field names, a quoted street with a comma)
//   import_run vcard N FILE        writes the same N contacts as vCard 3.0 cards
//   import_run read KIND SOURCE TABLE
//                                  Tabulon's read of the file into its table file through the
//                                  worker, as the import wizard asks for it (KIND csv or vcard)
//   import_run import KIND SOURCE TEMPLATE DATABASE
//                                  the whole import as the program does it: a new database from the
//                                  template file, then the wizard's steps without its window (the
//                                  worker writes the table file, it is loaded, the fields pair by
//                                  name, every record is copied into DATA), then the database saved
//
// read and import print one line of key=value figures: seconds (the import alone), this process's
// peak resident memory in KiB during the import (its high-water mark is set back just before, so
// start-up and the new database count only as far as they stay resident) and how far it rose above
// the size before, the worker's peak, the table file's size, the records added and the size of
// one record of DATA.
#include "app/TabulonImportSource.h"
#include "app/dialogs/import/ImportSource.h"
#include "core/database/MemDBFile.h"
#include "core/table/Table.h"
#include "design/setup/NewDatabase.h"
#include "exchange/ImportFile.h"
#include "exchange/ImportJob.h"
#include "tests/support/PeakMemory.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace kelvra;

namespace {

struct Contact {
    std::string last, first, company, street, postcode, city, country, phone, mobile, email, web;
    int day, month, year;
};

// The same contacts for every run: a fixed seed, values of everyday lengths.
class ContactMaker {
public:
    Contact next()
    {
        static const char* const kFirst[] = { "Anna", "Bernd", "Clara", "Dmitri", "Elif", "Farid", "Greta", "Hugo",
            "Ines", "Jonas", "Katja", "Lukas", "Mira", "Nils", "Olga", "Paul" };
        static const char* const kLast[] = { "Schmidt", "Meyer", "Novak", "Garcia", "Kowalski", "Jensen", "Rossi",
            "Dubois", "Yilmaz", "Andersson", "Horvath", "Papadopoulos", "O'Brien", "Fischer", "Silva", "Berg" };
        static const char* const kCity[] = { "Berlin", "Hamburg", "Oslo", "Lisbon", "Krakow", "Lyon", "Turin",
            "Aarhus", "Graz", "Ghent", "Brno", "Porto", "Malmo", "Leeds", "Cork", "Basel" };
        static const char* const kCountry[] = { "Germany", "Norway", "Portugal", "Poland", "France", "Italy",
            "Denmark", "Austria" };
        static const char* const kStreet[] = { "Hauptstrasse", "Market Street", "Rue de la Paix", "Via Roma",
            "Storgata", "Rua Augusta", "Long Lane", "Kirkegade" };
        Contact c;
        const uint32_t n = m_count++;
        c.first = kFirst[pick(16)];
        c.last = kLast[pick(16)];
        c.company = pick(3) == 0 ? std::string() : c.last + " & " + kLast[pick(16)] + " GmbH";
        c.street = std::to_string(1 + pick(200)) + ", " + kStreet[pick(8)];
        c.postcode = std::to_string(10000 + pick(89999));
        c.city = kCity[pick(16)];
        c.country = kCountry[pick(8)];
        c.phone = "+49 30 " + std::to_string(1000000 + pick(8999999));
        c.mobile = pick(2) ? "+49 170 " + std::to_string(1000000 + pick(8999999)) : std::string();
        c.email = lower(c.first) + "." + std::to_string(n) + "@example.org";
        c.web = pick(4) == 0 ? "https://www.example.org/" + lower(c.last) : std::string();
        c.day = 1 + int(pick(28));
        c.month = 1 + int(pick(12));
        c.year = 1940 + int(pick(65));
        return c;
    }

private:
    uint32_t pick(uint32_t n)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(m_state >> 33) % n;
    }
    static std::string lower(std::string s)
    {
        for (char& ch : s)
            ch = char(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
        return s;
    }
    uint64_t m_state { 42 };
    uint32_t m_count { 0 };
};

std::string quoted(const std::string& s)
{
    std::string out = "\"";
    for (char ch : s)
        out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return out + "\"";
}

int writeCsv(long n, const char* path)
{
    std::ofstream out(path, std::ios::binary);
    out << "Last name,First name,Company,Street,Postcode,City,Country,Phone,Mobile,Email,Web,Birthday\r\n";
    ContactMaker maker;
    for (long i = 0; i < n; ++i) {
        const Contact c = maker.next();
        out << c.last << ',' << c.first << ',' << c.company << ',' << quoted(c.street) << ',' << c.postcode << ','
            << c.city << ',' << c.country << ',' << c.phone << ',' << c.mobile << ',' << c.email << ',' << c.web << ','
            << c.month << '/' << c.day << '/' << c.year << "\r\n";
    }
    return out.good() ? 0 : 1;
}

int writeVCard(long n, const char* path)
{
    std::ofstream out(path, std::ios::binary);
    ContactMaker maker;
    char birthday[16];
    for (long i = 0; i < n; ++i) {
        const Contact c = maker.next();
        std::snprintf(birthday, sizeof birthday, "%04d-%02d-%02d", c.year, c.month, c.day);
        out << "BEGIN:VCARD\r\nVERSION:3.0\r\n"
            << "N:" << c.last << ';' << c.first << ";;;\r\n"
            << "FN:" << c.first << ' ' << c.last << "\r\n";
        if (!c.company.empty())
            out << "ORG:" << c.company << "\r\n";
        out << "ADR;TYPE=HOME:;;" << c.street << ';' << c.city << ";;" << c.postcode << ';' << c.country << "\r\n"
            << "TEL;TYPE=HOME,VOICE:" << c.phone << "\r\n";
        if (!c.mobile.empty())
            out << "TEL;TYPE=CELL:" << c.mobile << "\r\n";
        out << "EMAIL;TYPE=INTERNET:" << c.email << "\r\n";
        if (!c.web.empty())
            out << "URL:" << c.web << "\r\n";
        out << "BDAY:" << birthday << "\r\nEND:VCARD\r\n";
    }
    return out.good() ? 0 : 1;
}

// The peak resident size from here on: the kernel's high-water mark set back to the current size.
void resetPeak()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The kernel's figure for this process, in KiB (the tests' reader of /proc/self/status).
long statusKiB(const char* key)
{
    const int64_t bytes = test::peakmemory::statusBytes(key);
    return bytes < 0 ? -1 : long(bytes / 1024);
}

long workerPeakKiB()
{
    rusage usage {};
    return getrusage(RUSAGE_CHILDREN, &usage) == 0 ? usage.ru_maxrss : -1;
}

long long fileBytes(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

ImportRequest requestFor(const std::string& kind, const char* source, const std::string& output)
{
    ImportRequest request;
    request.kind = kind == "vcard" ? ImportKind::AddressBook : ImportKind::Csv;
    request.sourcePath = source;
    request.outputPath = output;
    request.firstRowHoldsNames = true;
    request.separator = ',';
    return request;
}

int readOnly(const std::string& kind, const char* source, const char* table)
{
    TabulonImportSource tabulon;
    std::string error, notes;
    const long baseline = statusKiB("VmRSS");
    resetPeak();
    const auto start = std::chrono::steady_clock::now();
    if (!tabulon.writeTable(requestFor(kind, source, table), error, notes)) {
        std::fprintf(stderr, "import_run: %s\n", error.c_str());
        return 1;
    }
    const double seconds = secondsSince(start);
    Table loaded;
    const int32_t records = loaded.loadFromFile(table) == 1 ? loaded.liveCount() : -1;
    std::printf("seconds=%.3f peak_kib=%ld growth_kib=%ld worker_kib=%ld table_bytes=%lld records=%d\n", seconds,
        statusKiB("VmHWM"), statusKiB("VmHWM") - baseline, workerPeakKiB(), fileBytes(table), records);
    return 0;
}

int wholeImport(const std::string& kind, const char* source, const char* templateFile, const char* database)
{
    std::remove(database);
    DatabaseSettings settings;
    settings.hashCost = platform::PasswordHashCost::minimum();
    NewDatabase made = createDatabaseFromTemplate(templateFile, database, settings);
    Table* data = made.document ? made.document->tableByName("DATA") : nullptr;
    if (made.result != NewDatabaseResult::Created || !data) {
        std::fprintf(stderr, "import_run: no database from %s\n", templateFile);
        return 1;
    }
    made.document->save();

    const long baseline = statusKiB("VmRSS");
    resetPeak();
    const auto start = std::chrono::steady_clock::now();
    // The wizard's steps from "Next" on the file page to "Finish".
    ImportFile file;
    TabulonImportSource tabulon;
    std::string error, notes;
    Table imported;
    if (!file.valid() || !tabulon.writeTable(requestFor(kind, source, file.path()), error, notes)
        || imported.loadFromFile(file.path().c_str()) != 1) {
        std::fprintf(stderr, "import_run: %s\n", error.c_str());
        return 1;
    }
    const double readSeconds = secondsSince(start);
    const long long tableBytes = fileBytes(file.path());
    ImportJob job(*data, imported, "Yes");
    const ImportCopyResult copied = job.copyRecords();
    tabulon.tableFilled(*data);
    const double importSeconds = secondsSince(start);
    made.document->markChanged();
    const int saved = made.document->save();
    const double totalSeconds = secondsSince(start);
    std::printf("seconds=%.3f read_seconds=%.3f with_save_seconds=%.3f peak_kib=%ld growth_kib=%ld worker_kib=%ld "
                "table_bytes=%lld records=%d record_bytes=%d pairs=%zu refused=%d saved=%d database_bytes=%lld\n",
        importSeconds, readSeconds, totalSeconds, statusKiB("VmHWM"), statusKiB("VmHWM") - baseline, workerPeakKiB(),
        tableBytes,
        copied.added, data->recordSize(), job.pairs().size(), copied.refused, saved, fileBytes(database));
    return saved == 1 && copied.added > 0 ? 0 : 1;
}

int usage()
{
    std::fprintf(stderr,
        "usage: import_run csv|vcard N FILE\n"
        "       import_run read csv|vcard SOURCE TABLE\n"
        "       import_run import csv|vcard SOURCE TEMPLATE DATABASE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string verb = argc > 1 ? argv[1] : "";
    if ((verb == "csv" || verb == "vcard") && argc == 4) {
        const long n = std::atol(argv[2]);
        return verb == "csv" ? writeCsv(n, argv[3]) : writeVCard(n, argv[3]);
    }
    const std::string kind = argc > 2 ? argv[2] : "";
    if (kind != "csv" && kind != "vcard")
        return usage();
    if (verb == "read" && argc == 5)
        return readOnly(kind, argv[3], argv[4]);
    if (verb == "import" && argc == 6)
        return wholeImport(kind, argv[3], argv[4], argv[5]);
    return usage();
}
