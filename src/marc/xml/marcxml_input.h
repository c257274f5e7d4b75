// What a MARCXML document holds: the record it gives, as its elements write
// it, and what it holds that the record does not take. The record object
// builds its record from this (record_xml_in.cpp); the MARC file reader
// finds a file's records by the same elements.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marc/xml/xml_document.h"

namespace pellorin::marc::xml {

// Whether an element is the MARC 21 slim element of that local name: in its
// namespace or in none. An undeclared prefix "marc" or "marcxml" stands for
// the namespace, as records cut out of a collection often leave it.
bool IsMarcElement(const XmlEvent& element, std::string_view local);

struct MarcXmlSubfield {
    std::optional<std::string> code;  // none when the element has no code attribute
    std::string text;                 // as written: references stay, a CDATA section's "&" is written "&amp;"
};

struct MarcXmlField {
    bool controlElement = false;                 // a controlfield element, else a datafield element
    std::optional<std::string> tag, ind1, ind2;  // the attributes as written; none when absent
    std::string text;                            // a controlfield element's, as a subfield's
    std::vector<MarcXmlSubfield> subfields;      // a datafield element's
    std::vector<std::string> notes;              // what it holds that is not read, each to follow "Field <tag>: "
};

struct MarcXmlRecord {
    std::string refusal;             // why the document gives no record; empty when it gives one
    std::vector<std::string> notes;  // on the document, and on the record outside its fields
    bool leaderGiven = false;
    std::string leader;  // as a subfield's text
    std::vector<MarcXmlField> fields;
};

// The record of a MARCXML document in any encoding FindEncoding knows: the
// first record element that holds a leader or a field, or the leader and
// fields that stand outside any record element. What follows a point where
// the document stops being well-formed is not read.
MarcXmlRecord ReadMarcXmlRecord(std::string_view document);

}  // namespace pellorin::marc::xml
