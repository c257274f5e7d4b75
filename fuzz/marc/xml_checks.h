#pragma once
// libxml2 checks of the XML documents that fuzz targets write: every one
// must be well-formed, and MARCXML valid against its schema; and libxml2's
// word on whether a document read is well-formed.
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pellorin::fuzzing {

// Every octet of the text is written, a NUL too.
inline void Fail(const std::string& xml, const char* what) {
    std::fprintf(stderr, "%s:\n", what);
    std::fwrite(xml.data(), 1, xml.size(), stderr);
    std::fputc('\n', stderr);
    std::abort();
}

inline void Quiet(void*, const char*, ...) {}

inline xmlDocPtr ParseOrFail(const std::string& xml) {
    xmlSetGenericErrorFunc(nullptr, Quiet);
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "out.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) Fail(xml, "an XML document that is not well-formed");
    return doc;
}

// Whether libxml2 finds a document well-formed, its namespaces too; it
// fetches nothing and expands no entity.
inline bool WellFormedToLibxml2(const std::string& xml) {
    xmlSetGenericErrorFunc(nullptr, Quiet);
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    xmlDocPtr doc = xmlCtxtReadMemory(context, xml.data(), static_cast<int>(xml.size()), "in.xml", nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool wellFormed = doc != nullptr && context->wellFormed != 0 && context->nsWellFormed != 0;
    if (doc != nullptr) xmlFreeDoc(doc);
    xmlFreeParserCtxt(context);
    return wellFormed;
}

// An empty text is no document and passes.
inline void CheckWellFormed(const std::string& xml) {
    if (!xml.empty()) xmlFreeDoc(ParseOrFail(xml));
}

// The MARCXML schema, read once; none when the build's schema folder lacks it.
inline xmlSchemaPtr MarcXmlSchema() {
    static xmlSchemaPtr schema = [] {
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(PELLORIN_SCHEMA_DIR "/MARC21slim.xsd");
        xmlSchemaPtr loaded = parser ? xmlSchemaParse(parser) : nullptr;
        if (parser) xmlSchemaFreeParserCtxt(parser);
        if (!loaded)
            std::fprintf(stderr, "no MARCXML schema in %s: documents are only checked for form\n", PELLORIN_SCHEMA_DIR);
        return loaded;
    }();
    return schema;
}

inline void CheckMarcXml(const std::string& xml) {
    xmlDocPtr doc = ParseOrFail(xml);
    if (xmlSchemaPtr schema = MarcXmlSchema()) {
        xmlSchemaValidCtxtPtr context = xmlSchemaNewValidCtxt(schema);
        xmlSchemaSetValidErrors(context, Quiet, Quiet, nullptr);
        const int result = xmlSchemaValidateDoc(context, doc);
        xmlSchemaFreeValidCtxt(context);
        if (result != 0) Fail(xml, "MARCXML that its schema refuses");
    }
    xmlFreeDoc(doc);
}

}  // namespace pellorin::fuzzing
