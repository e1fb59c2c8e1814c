/*
 * Copies the workbook stream of a compound document into one string through a chain of libgsf
 * objects: the file input, the storage opened over it and the child found by name. Smart pointers
 * drop the GObject references, so an early return releases what was opened. The string holds the
 * stream only when the result is true; a read that fails midway leaves it at full size but partly
 * filled.
 */
#include "tabulon/excel/XlsStorage.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>

#include <algorithm>
#include <memory>
#include <strings.h>

namespace kelvra {

namespace {

struct Unref {
    void operator()(void* object) const { g_object_unref(object); }
};
using InputPtr = std::unique_ptr<GsfInput, Unref>;
using InfilePtr = std::unique_ptr<GsfInfile, Unref>;

// The index of the first child named one of the names, in the order of the names; -1 without.
int childNamed(GsfInfile* storage, std::initializer_list<const char*> names)
{
    const int count = gsf_infile_num_children(storage);
    // The names are the outer loop, so a file with both streams yields "Workbook" even when "Book"
    // has the lower index.
    for (const char* wanted : names)
        for (int i = 0; i < count; ++i)
            if (const char* name = gsf_infile_name_by_index(storage, i); name && strcasecmp(name, wanted) == 0)
                return i;
    return -1;
}

} // namespace

bool readXlsWorkbookStream(const char* path, std::string& stream)
{
    GError* error = nullptr;
    InputPtr file(gsf_input_stdio_new(path, &error));
    if (error)
        g_error_free(error);
    if (!file)
        return false;
    error = nullptr;
    InfilePtr storage(gsf_infile_msole_new(file.get(), &error));
    if (error)
        g_error_free(error);
    if (!storage)
        return false;
    const int index = childNamed(storage.get(), { "Workbook", "Book" });
    if (index < 0)
        return false;
    InputPtr workbook(gsf_infile_child_by_index(storage.get(), index));
    // A storage of that name is no stream.
    if (!workbook || (GSF_IS_INFILE(workbook.get()) && gsf_infile_num_children(GSF_INFILE(workbook.get())) >= 0))
        return false;
    const gsf_off_t size = gsf_input_size(workbook.get());
    // This comes before the resize, which would otherwise allocate whatever size the directory
    // states.
    if (size < 0 || size > gsf_input_size(file.get()))
        return false;
    stream.resize(size_t(size));
    constexpr size_t kChunk = 1 << 16;
    // A stream of 150000 bytes is read as 65536, 65536 and 18928; an empty one skips the loop and
    // succeeds.
    for (size_t done = 0; done < stream.size();) {
        const size_t step = std::min(kChunk, stream.size() - done);
        if (!gsf_input_read(workbook.get(), step, reinterpret_cast<guint8*>(stream.data() + done)))
            return false;
        done += step;
    }
    return true;
}

} // namespace kelvra
