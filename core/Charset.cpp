/*
 * Converts text to UTF-8 with an iconv descriptor that Converter opens and closes within each
 * call. toUtf8 drains iconv through a fixed buffer into a growing string, replacing bad bytes as
 * it meets them. isKnown merely tries to open a descriptor, and nothing is kept between calls.
 */
#include "core/Charset.h"

#include <cerrno>
#include <iconv.h>

namespace kelvra {

namespace charset {

namespace {

class Converter {
public:
    explicit Converter(std::string_view from)
        : m_cd(::iconv_open("UTF-8", std::string(from).c_str()))
    {
    }
    ~Converter()
    {
        if (valid())
            ::iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open reports failure as -1, not null, and that value must not reach iconv_close.
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

} // namespace

bool isKnown(std::string_view charsetName)
{
    return !charsetName.empty() && Converter(charsetName).valid();
}

bool toUtf8(std::string_view bytes, std::string_view charsetName, std::string& out)
{
    if (charsetName.empty())
        return false;
    Converter cd(charsetName);
    if (!cd.valid())
        return false;
    std::string result;
    result.reserve(bytes.size() + bytes.size() / 2);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[8192];
    for (;;) {
        char* to = buffer;
        size_t toLeft = sizeof buffer;
        // With no bytes left the input pointer is null, which only resets iconv, so empty input
        // ends as empty text and true.
        size_t rc = ::iconv(cd.get(), inLeft ? &in : nullptr, &inLeft, &to, &toLeft);
        result.append(buffer, size_t(to - buffer));
        if (rc != size_t(-1)) {
            if (inLeft == 0)
                break;
            continue;
        }
        // The full buffer was appended above, and in and inLeft already mark where to resume.
        if (errno == E2BIG)
            continue;
        // A sequence the set does not have (EILSEQ) or one cut off at the end (EINVAL): one
        // replacement character for its first byte, then on.
        result += "\xEF\xBF\xBD";
        ++in;
        --inLeft;
        ::iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        if (inLeft == 0)
            break;
    }
    out = std::move(result);
    return true;
}

} // namespace charset

} // namespace kelvra
