#pragma once
// Indexed text files (ui.txt, help.txt): each entry is written as "%", its text and "$", and
// entries are numbered 0, 1, 2 ... in file order; anything between entries is ignored, and a "$"
// with no "%" before it is such a character. open() only records where each entry lies; a text
// is read from the file the first time it is asked for and stays loaded until unloaded or
// cleared. Every offset is checked against the file as it is when the text is read.

#include <cstdint>
#include <string>

namespace kelvra {

class Language {
public:
    // An index of `capacity` entries. When the index cannot be allocated the program cannot go
    // on: the failure is logged and the process ends with a non-zero exit code.
    explicit Language(int32_t capacity);
    ~Language();
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;

    // Clears the index, then indexes `fileName` and keeps it open for later reads. 1 when the
    // file was opened, 0 when not (the index then stays empty).
    int open(const std::string& fileName);
    // Forgets every entry, releases the loaded texts and closes the file.
    void clear();
    // The entry's text, read on first use; null for an index outside 0..count-1, an entry the
    // file does not hold or a text that can no longer be read.
    const char* getText(int32_t index);
    // Releases one loaded text; the next getText reads it again.
    void unloadText(int32_t index);

    int32_t count() const { return m_count; }

    // Opens "ui.txt" in uiTexts() and "help.txt" in helpTexts(), both from the current folder.
    static void loadFiles();

private:
    struct Entry {
        int32_t offset;
        int32_t length;
        char* text;
    };

    int32_t m_count { 0 };
    int m_file { -1 };
    Entry* m_index { nullptr };
};

// The program's two indexed text files, with room for 500 entries each.
Language& uiTexts();
Language& helpTexts();

} // namespace kelvra
