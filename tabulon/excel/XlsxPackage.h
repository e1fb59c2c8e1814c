#pragma once
// XlsxPackage: the zip package of an Office Open XML workbook, its parts read through expat.
//
// Every part is parsed as a stream, so a part is never held whole in memory; a part that
// inflates beyond its limit (kMaxPartBytes) is refused (a zip bomb). A part with a document type
// declaration is refused too, so no entity is ever expanded or fetched.
// Element and attribute names reach the handler without their namespace ("c", "id" for r:id);
// the element's namespace is beside it (elementNamespace).
//
// The package is opened without libzip's strict consistency check (ZIP_CHECKCONS): writers leave
// small inconsistencies between the central directory and the local headers that libzip itself
// and every other reader accept; the size limit above and the refusal of document types hold all
// the same.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

typedef struct zip zip_t;

namespace kelvra {

class XlsxXmlHandler {
public:
    virtual ~XlsxXmlHandler() = default;
    // attributes: name, value, name, value ..., null.
    virtual void startElement(std::string_view name, const char** attributes) = 0;
    virtual void endElement(std::string_view name) = 0;
    virtual void characters(std::string_view text) = 0;

    // Set by a handler that has read all it needs: the rest of the part is not parsed.
    bool stopped { false };
    // The namespace of the element startElement and endElement are called for ("" for none):
    // extensions repeat the main schema's element names in namespaces of their own.
    std::string_view elementNamespace;

    // The value of the attribute of that (local) name, or null.
    static const char* attribute(const char** attributes, std::string_view name);
};

struct XlsxRelationship {
    std::string id;
    std::string type; // the last segment of the type's address: "worksheet", "styles" ...
    std::string target; // the part's name in the package
};

class XlsxPackage {
public:
    static constexpr uint64_t kMaxPartBytes = 256ull << 20;

    // maxPartBytes: the most a part may inflate to (smaller in tests).
    explicit XlsxPackage(uint64_t maxPartBytes = kMaxPartBytes)
        : m_maxPartBytes(maxPartBytes)
    {
    }
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    // False when the file is not a readable zip archive.
    bool open(const char* path);
    bool hasPart(const std::string& name) const;
    // Streams the part through the handler, telling `read` the part's bytes read so far after
    // each piece. False when it is missing, too large, damaged or not well-formed XML (up to
    // where the handler stopped).
    bool parse(const std::string& name, XlsxXmlHandler& handler, const std::function<void(uint64_t)>& read = {});
    // The part's size once inflated, as the archive states it; 0 when it is missing.
    uint64_t partSize(const std::string& name) const;
    // The internal relationships of a part (from _rels/<name>.rels beside it); empty when none.
    std::vector<XlsxRelationship> relationships(const std::string& partName);

    // A relationship's target resolved against the folder of the part that names it.
    static std::string resolve(const std::string& partName, const std::string& target);

private:
    uint64_t m_maxPartBytes;
    zip_t* m_zip { nullptr };
};

} // namespace kelvra
