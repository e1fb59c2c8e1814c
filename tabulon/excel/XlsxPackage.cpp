/*
 * Streams parts of a zip archive into an XlsxXmlHandler: libzip inflates each piece straight into
 * expat's buffer, and expat's callbacks pass the events on as virtual calls. A ParseState on the
 * stack of parse gives the callbacks the handler and the parser, so that they can end the parse
 * early. relationships runs the same parse with a handler of its own and turns internal targets
 * into part names that parse accepts. Parts can be read only after open has succeeded.
 */
#include "tabulon/excel/XlsxPackage.h"

#include "core/Files.h"

#include <expat.h>
#include <zip.h>

#include <cstring>
#include <memory>

namespace kelvra {

namespace {

// Expat joins namespace and local name with this character. XML 1.0 does not allow it in a
// document, so it cannot be part of either half.
constexpr char kNamespaceSeparator = '\x01';

// The view points into expat's own string, so it must not be kept beyond the callback that
// received the name.
std::string_view localName(const char* name)
{
    std::string_view s(name);
    size_t cut = s.rfind(kNamespaceSeparator);
    return cut == std::string_view::npos ? s : s.substr(cut + 1);
}

std::string_view namespaceOf(const char* name)
{
    std::string_view s(name);
    size_t cut = s.rfind(kNamespaceSeparator);
    return cut == std::string_view::npos ? std::string_view() : s.substr(0, cut);
}

struct ParseState {
    XlsxXmlHandler* handler;
    XML_Parser parser;
    // Tells a refused document type from a handler's own stop, since both end the parse through
    // XML_StopParser.
    bool refused { false };
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* state = static_cast<ParseState*>(data);
    // Set before the handler is called, and valid only during that call because it is a view into
    // name.
    state->handler->elementNamespace = namespaceOf(name);
    state->handler->startElement(localName(name), attributes);
    if (state->handler->stopped)
        XML_StopParser(state->parser, XML_FALSE);
}

// Expat still reports the end of an empty element after a stop in its start callback, so
// endElement can be called once more after stopped is set.
void XMLCALL onEnd(void* data, const XML_Char* name)
{
    auto* state = static_cast<ParseState*>(data);
    state->handler->elementNamespace = namespaceOf(name);
    state->handler->endElement(localName(name));
    if (state->handler->stopped)
        XML_StopParser(state->parser, XML_FALSE);
}

void XMLCALL onText(void* data, const XML_Char* text, int length)
{
    auto* state = static_cast<ParseState*>(data);
    // Expat may split one run of text over several calls, so a handler has to append the pieces.
    if (!state->handler->stopped)
        state->handler->characters(std::string_view(text, size_t(length)));
}

void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    auto* state = static_cast<ParseState*>(data);
    // Expat calls this before it reads the declarations inside the document type, so the parse
    // ends before an entity is declared.
    state->refused = true;
    XML_StopParser(state->parser, XML_FALSE);
}

struct ParserDeleter {
    void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

class RelationshipReader : public XlsxXmlHandler {
public:
    explicit RelationshipReader(const std::string& source)
        : m_source(source)
    {
    }
    void startElement(std::string_view name, const char** attributes) override
    {
        if (name != "Relationship")
            return;
        const char* id = attribute(attributes, "Id");
        const char* type = attribute(attributes, "Type");
        const char* target = attribute(attributes, "Target");
        const char* mode = attribute(attributes, "TargetMode");
        // An external target lies outside the package and has no part name; an entry without one
        // of the three required attributes is skipped without failing the rest.
        if (!id || !type || !target || (mode && std::strcmp(mode, "External") == 0))
            return;
        std::string_view t(type);
        // A type ending in "/relationships/styles" is kept as "styles"; one without a slash is
        // kept whole.
        size_t slash = t.rfind('/');
        XlsxRelationship rel { id, std::string(slash == std::string_view::npos ? t : t.substr(slash + 1)),
            XlsxPackage::resolve(m_source, target) };
        list.push_back(std::move(rel));
    }
    void endElement(std::string_view) override { }
    void characters(std::string_view) override { }

    std::vector<XlsxRelationship> list;

private:
    const std::string& m_source;
};

} // namespace

const char* XlsxXmlHandler::attribute(const char** attributes, std::string_view name)
{
    // Names and values alternate, hence the step of 2. Names are compared without their namespace,
    // so the first match wins when two attributes differ only in that.
    for (size_t i = 0; attributes && attributes[i]; i += 2)
        if (localName(attributes[i]) == name)
            return attributes[i + 1];
    return nullptr;
}

XlsxPackage::~XlsxPackage()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool XlsxPackage::open(const char* path)
{
    // Opened by us, so that the descriptor is close-on-exec; the archive owns it once open.
    int file = openFileRead(path, kFileAccessRead, kFileShareRead | kFileShareWrite);
    if (file < 0)
        return false;
    int error = 0;
    m_zip = zip_fdopen(file, 0, &error);
    if (!m_zip)
        closeFile(file);
    return m_zip != nullptr;
}

bool XlsxPackage::hasPart(const std::string& name) const
{
    return m_zip && zip_name_locate(m_zip, name.c_str(), 0) >= 0;
}

uint64_t XlsxPackage::partSize(const std::string& name) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // libzip marks which fields it filled in, so size is read only when its flag is set. An empty
    // part also gives 0.
    if (!m_zip || zip_stat(m_zip, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return 0;
    return stat.size;
}

bool XlsxPackage::parse(const std::string& name, XlsxXmlHandler& handler, const std::function<void(uint64_t)>& read)
{
    if (!m_zip)
        return false;
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen(m_zip, name.c_str(), 0));
    if (!file)
        return false;
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreateNS(nullptr, kNamespaceSeparator));
    if (!parser)
        return false;
    ParseState state { &handler, parser.get() };
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    XML_SetStartDoctypeDeclHandler(parser.get(), onDoctype);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    uint64_t total = 0;
    for (;;) {
        void* buffer = XML_GetBuffer(parser.get(), 64 * 1024);
        if (!buffer)
            return false;
        zip_int64_t n = zip_fread(file.get(), buffer, 64 * 1024);
        if (n < 0)
            return false;
        total += uint64_t(n);
        // Counts the bytes really inflated, not the size the archive states, and does so before
        // the piece is parsed. The default limit is 4096 full pieces of 64 KiB: a part of exactly
        // that size passes, one byte more fails.
        if (total > m_maxPartBytes)
            return false;
        // A read of 0 bytes is passed on as the final piece, which lets expat report a document
        // that ends with elements still open, or an empty part.
        XML_Status status = XML_ParseBuffer(parser.get(), int(n), n == 0);
        // The order of these checks matters: XML_StopParser makes expat return an error status, so
        // a refusal and a handler's stop must be recognised before the status is judged. The
        // handler must come in with stopped false, as nothing here resets it.
        if (state.refused)
            return false;
        if (handler.stopped)
            return true;
        if (status != XML_STATUS_OK)
            return false;
        if (n == 0)
            return true;
        if (read)
            read(total);
    }
}

std::vector<XlsxRelationship> XlsxPackage::relationships(const std::string& partName)
{
    size_t slash = partName.rfind('/');
    std::string folder = slash == std::string::npos ? "" : partName.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? partName : partName.substr(slash + 1);
    // For "xl/workbook.xml" this gives "xl/_rels/workbook.xml.rels".
    std::string relsName = folder + "_rels/" + file + ".rels";
    RelationshipReader reader(partName);
    // When the parse fails, the entries gathered up to that point are dropped too.
    if (!hasPart(relsName) || !parse(relsName, reader))
        return {};
    return reader.list;
}

std::string XlsxPackage::resolve(const std::string& partName, const std::string& target)
{
    std::string path;
    // A leading slash means the package root; it is cut off because names in the archive carry
    // none.
    if (!target.empty() && target[0] == '/') {
        path = target.substr(1);
    } else {
        size_t slash = partName.rfind('/');
        path = (slash == std::string::npos ? "" : partName.substr(0, slash + 1)) + target;
    }
    // Fold "." and ".." segments.
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            // A ".." at the root has nothing to remove and is ignored. From
            // "xl/worksheets/sheet1.xml", the target "../comments1.xml" drops "worksheets" and
            // gives "xl/comments1.xml".
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& s : segments)
        out += (out.empty() ? "" : "/") + s;
    return out;
}

} // namespace kelvra
