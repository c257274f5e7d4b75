// What the MARC file reader found of a MARCXML record, carried by the
// document it delivers: an instruction before the record element says where
// the record stands in the file and what the file around it holds, sealed
// under a key this process draws at random when it first needs one, so that
// only this process's reader can have written it. A load believes the
// instruction only where the seal holds for it and for every octet of the
// document after it, whenever and on whichever thread it runs; any other
// document is read as any document, its instructions as any instructions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pellorin::marc::xml {

// Where a record cut out of a file stands in it and what the file says of
// it, with which a load counts positions as the file does and names what it
// does not read where the file holds it.
struct MarcFileOrigin {
    std::size_t line = 1, column = 1;  // where the record element's "<" stands in the file
    // The file's column of the octet after the element's name, where the
    // file's own text resumes after the octets of declarations inserted.
    std::size_t resume = 1;
    std::size_t inserted = 0;
    // The file's document type declaration may declare entities, so a
    // reference to one is not named as undeclared.
    bool entitiesOutside = false;
    // The file reader named damage that the document does not show (an end
    // tag of an element around it ended it, or it names an entity the file
    // does not declare): the record is not read exactly.
    bool damaged = false;
};

// Whether this process can seal documents: it drew its key (on the first
// call), which only a system that gives no random octets keeps it from. The
// file reader reads no MARCXML file without it.
bool CanSealOrigins();

// Writes the instruction of `origin` at the end of `document` (empty, so
// that it begins the document), its seal left open: the record's document
// follows it, and SealOrigin then seals the whole.
void BeginSealedDocument(const MarcFileOrigin& origin, std::string& document);
// Seals a document begun by BeginSealedDocument, over its origin and every
// octet after the seal (the reader seals only where CanSealOrigins).
void SealOrigin(std::string& document);

// A document a MARC file reader of this process delivered: its origin, and
// the record's document after the instruction.
struct SealedDocument {
    MarcFileOrigin origin;
    std::string_view record;
};
// What a document carries when its seal holds; none for every other document.
std::optional<SealedDocument> OpenSealedDocument(std::string_view document);

}  // namespace pellorin::marc::xml
