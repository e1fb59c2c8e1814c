#pragma once
// The UI text table: every visible text of Kelvra (captions, labels, messages, menu entries,
// month and weekday names) is addressed by a numeric id and looked up here.
//
// strings.txt, in the Resources folder, is an ini file with one section "ID"; each key is an id
// in decimal ("0" .. "4999") and its value the text, of which at most 510 bytes are taken (cut
// at a character boundary). A key with an empty value counts as absent.
//
// A reload replaces the texts of the ids the file holds; ids missing from the file keep the
// text of an earlier load. The pointer get() answers stays valid until that id is loaded again.

#include <cstdint>
#include <string>

namespace kelvra {

class StringTable {
public:
    StringTable() = delete;

    static constexpr int32_t kIdCount = 5000;
    static constexpr size_t kMaxTextBytes = 510;

    // Loads Resources/strings.txt. A missing file leaves the table as it was.
    static void load();
    static void loadFrom(const std::string& file);

    // The text of an id and found = 1; for an id without a text a shared empty text and found 0.
    static const char* get(int32_t id, int* found = nullptr);
    // The same answer by a scan of the texts in id order, copied into a shared result buffer.
    static const char* getLinear(int32_t id, int* found = nullptr);

    // Drops the scan list; the texts of get() stay.
    static void free();
};

// The help index: topic ids mapped to a title and a help file of the Help folder, read from the
// Help folder's index.txt, section "Index", keys "Title_<n>" and "File_<n>" for n = 0 .. 499; a
// topic counts when both keys have a value (titles keep 253 bytes, file names 258). The
// application loads it at start-up; F1 opens the page of topic 0, the contents. Without a
// readable index.txt (or before a load) there are no topics: filePath() answers "" and found 0.
class HelpIndex {
public:
    HelpIndex() = delete;

    static constexpr int32_t kEntryCount = 500;

    static void load();
    static void loadFrom(const std::string& helpFolder);

    // Help folder + "/" + the entry's file, and found 1; "" and found 0 when there is no entry.
    static const char* filePath(int32_t id, int* found = nullptr);
    static const char* title(int32_t id, int* found = nullptr);

    static void free();
};

} // namespace kelvra
