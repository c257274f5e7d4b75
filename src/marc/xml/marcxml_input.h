// What a MARCXML document holds: its records, read from its events one at a
// time, and of the record a load takes, what its elements write and what it
// holds that the record does not take. The record object builds its record
// from this (record_xml_in.cpp); the MARC file reader finds a file's records
// with the same reading, so that both decide alike what a record is and name
// alike what they cannot read.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "marc/record/warning_lines.h"
#include "marc/xml/marc_file_origin.h"
#include "marc/xml/xml_document.h"
#include "marc/xml/xml_pull_reader.h"

namespace pellorin::marc::xml {

// Whether a namespace is read as MARC 21 slim: its own URI, or one that
// differs from it only in the case of its letters or a trailing "/", as files
// that some tools write hold (the reading names such a one).
bool IsMarcNamespace(std::string_view uri);

// The encoding of a MARCXML document, told from its first octets (a few
// thousand serve) as FindEncoding tells it; octets that files of older
// systems hold before the first markup (NULs, blanks, line ends, the DOS
// end-of-file mark) do not hide the declaration.
EncodingFound FindMarcXmlEncoding(std::string_view head);

// Whether a file that begins with these octets is MARCXML: read in the
// encoding FindMarcXmlEncoding tells, after a byte-order mark and filler
// octets, it begins with markup, with or without an XML declaration (an
// element, a comment, an instruction or a document type declaration, closed
// or not), where an ISO 2709 or segmented file begins with a digit.
bool BeginsAsMarcXml(std::string_view head);

// ---------------------------------------------------------------- a record cut out of a file

// The MARC file reader delivers each record of a MARCXML file as a document
// of its own: the instruction of its origin in the file, sealed
// (marc_file_origin.h), then the record element as the file writes it, in
// UTF-8, with the declarations of the namespaces it uses from outside
// inserted right after its name, and end tags for the elements that an end
// tag of an element around it ended:
//
//   <?marc-file-origin seal="..." line="3" column="3" resume="14" inserted="47"?><marc:record
//   xmlns:marc="http://www.loc.gov/MARC21/slim">...</marc:record>
//
// A load of that document, exactly as delivered, reads the record with the
// positions of its file and what the file says of it.

// ---------------------------------------------------------------- the record a load takes

struct MarcXmlSubfield {
    std::optional<std::string> code;  // none when the element has no code attribute
    std::string text;                 // as written: references stay, a CDATA section's "&" is written "&amp;"
};

struct MarcXmlField {
    bool controlElement = false;                 // a controlfield element, else a datafield element
    std::optional<std::string> tag, ind1, ind2;  // the attributes as written; none when absent
    std::string text;                            // a controlfield element's, as a subfield's
    std::vector<MarcXmlSubfield> subfields;      // a datafield element's
    record::WarningLines notes;                  // what it holds that is not read, each to follow "Field <tag>: "
};

struct MarcXmlRecord {
    std::string refusal;         // why the document gives no record; empty when it gives one
    record::WarningLines notes;  // on the document, and on the record outside its fields
    bool exact = true;           // the document is well-formed throughout the record
    bool leaderGiven = false;
    std::string leader;  // as a subfield's text
    std::vector<MarcXmlField> fields;
    // Empty again, the storage kept for the next document.
    void Clear();
    // A field added empty, made of one that an earlier document held where there is one.
    MarcXmlField& AddField();
    // The storage of the document text that a load's reading holds, kept
    // from one load to the next so that loading again takes no new memory;
    // the storage of a document of many megabytes is not kept.
    std::string TakeReadingStorage() { return std::move(readingStorage_); }
    void KeepReadingStorage(std::string storage);

private:
    std::vector<MarcXmlField> spareFields_;
    std::string readingStorage_;
};

// What the texts of a record's fields held that the fields hold otherwise,
// counted for the load's warnings.
struct MarcXmlTextCounts {
    std::size_t lineBreaks = 0;  // read as blanks
    std::size_t notUtf8 = 0;     // sequences of octets read as U+FFFD
    std::size_t unnamed = 0;     // references to no character a text may hold, kept as written
    std::size_t controls = 0;    // controls and non-characters kept as the texts of their references
    std::size_t noncharacters = 0;
    bool beyondPlainText = false;  // a text held more than printable ASCII, so may be decomposed
};

// A change made to a document's octets before it is read: appends to `out`
// what the octet becomes.
using OctetChange = std::function<void(char octet, std::string& out)>;

// The record of a MARCXML document in any encoding FindMarcXmlEncoding
// knows, into `out`: the first record element that holds a leader or a field,
// or the leader and fields that stand before any record element. Reading
// goes on past what is not well-formed, which is named; an error inside the
// record makes it inexact. A document the MARC file reader delivered, as it
// delivered it, is read with the positions of its file. A `change`, where
// given, is made to the document's octets first: to a delivered record's
// after the instruction of its origin, which is read as delivered, so that
// the changed record is read with the positions of its file and what the
// file says of it.
void ReadMarcXmlRecord(std::string_view document, MarcXmlRecord& out, const OctetChange& change = {});

// ---------------------------------------------------------------- the records of a document

// The records of a MARCXML document read from its octets, fed in pieces, one
// step at a time. A record element is the record element of the MARC
// namespace or of none, outside any other record element; one that holds no
// leader and no field gives no record and is passed over. A load reads the
// first that gives a record, or the leader and fields before any; the file
// reader reads where each one stands and delivers it as a document of its
// own. Notes on what is not read are made as the reading meets it, with the
// line and column of the document; those that sum up a stretch of the
// document (characters read as U+FFFD, elements outside every record) are
// made at the end of each record that gives a record and at the end. Of
// each kind of note only the first few are written one by one
// (record::WarningLines); what a record element that gives a record holds is
// counted apart from what stands around it, so that the file reader's notes
// and those of the load of a record it delivers are a whole load's.
//
// The file reader holds no more of the file at a time than a bound: a record
// element that runs on past it is passed over (its start tag to the end of
// its end tag among it), and so is markup that runs on past it by itself, up
// to where the document shows its end; the reading goes on after each, and a
// note says where it begins.
class MarcXmlReading {
public:
    enum class Step {
        NeedMore,          // the next octets must be fed
        CutShort,          // the file reader: the document ends inside a record element
        RecordBegins,      // the start tag of a record element
        RecordEnds,        // the end of a record element that gives a record
        RecordPassedOver,  // the end of one that gives none
        End,               // the document is read
    };
    // A load reads its record into `record`; the file reader gives none and
    // bounds what the reading holds of the file at a time to `bound` octets
    // of UTF-8.
    MarcXmlReading(const EncodingFound& found, MarcXmlRecord* record, std::size_t bound = std::string::npos);
    ~MarcXmlReading();
    MarcXmlReading(const MarcXmlReading&) = delete;
    MarcXmlReading& operator=(const MarcXmlReading&) = delete;
    // Where to take the document's octets from: `read` puts up to `n` of the
    // next octets into `out` and answers false when the document ends with them.
    using Source = std::function<bool(std::size_t n, std::string& out)>;
    // At NeedMore: the next octets of the document, as many as the reading
    // has room for.
    void FeedFrom(const Source& read);
    // At NeedMore, for a load: the next octets of a document it holds, a
    // piece of no more than a megabyte; `last` when the document ends with them.
    void Feed(std::string_view octets, bool last);
    Step Next();
    XmlPullReader& Reader() { return reader_; }
    // The notes made since they were last taken, outside the records that
    // give one (a load keeps every note in its record).
    std::vector<std::string> TakeNotes();
    // At RecordEnds for the file reader: the record's document, sealed
    // (above); unsealed where this process cannot seal.
    std::string RecordDocument();
    // At End: why the document gave no record; empty when it gave one.
    std::string Refusal() const;
    // Inside a record element.
    bool InRecordElement() const { return recordDepth_ > 0; }
    // A load of a record the file reader delivered: the declarations it
    // inserted stand from `begin` to `end`, and what is not well-formed in
    // them the file reader named where the file makes them.
    void DeclaredOutside(std::size_t begin, std::size_t end) {
        outsideBegin_ = begin;
        outsideEnd_ = end;
    }

private:
    // What an open element is to the reading: no part of a record (a
    // collection, an envelope round the records); a record element; its
    // leader, a control field, a data field or a subfield; markup inside the
    // text of a leader, a control field or a subfield, whose text is read; or
    // an element passed over, with all it holds.
    enum class Role { Outside, Record, Leader, ControlField, DataField, Subfield, InText, PassedOver };
    enum class MarcName { None, Record, Leader, ControlField, DataField, Subfield };
    MarcName MarcNameOf(const XmlEvent& e);

    // How many octets of the document to read next: a piece, and for the file
    // reader never more than the bound leaves room for as UTF-8 (an octet of
    // another encoding may become three, one held back by the decoder too).
    std::size_t Room() const;
    // The file reader gathers the record element it reads, to deliver it.
    bool Gathering() const { return !load_ && InRecordElement() && !recordRefused_; }
    // The record element gathered runs on past the bound: it is passed over.
    void RefuseRecord();
    // What an event is to the records; nothing when it begins or ends none.
    std::optional<Step> Take(const XmlEvent& e);
    std::optional<Step> Start(const XmlEvent& e);
    Step BeginRecordElement(const XmlEvent& e);
    void StartInRecord(const XmlEvent& e, MarcName name);
    void StartInField(const XmlEvent& e, MarcName name, Role parent);
    std::optional<Step> End(const XmlEvent& e);
    // A load without a record element that gives a record: the leader and
    // fields outside any are its record.
    void TakeLooseFields();
    void Text(const XmlEvent& e);
    std::string& TextTarget();
    // Text outside any field or subfield, which the reader may give in
    // pieces (split by a reference, a comment, what it names, the end of
    // what it was fed): one note for all of it, made when an element begins
    // or ends.
    void HoldStrayText(const XmlEvent& e);
    void NoteStrayText();
    void Push(Role role) { roles_.push_back(role); }
    Role Parent() const { return roles_.empty() ? Role::Outside : roles_.back(); }
    // The record element a load reads is being read.
    bool InRecordRead() const { return load_ && into_ == record_ && InRecordElement(); }
    // The attributes of a MARC element: those the record takes, each into its
    // place, and a note for each other that is neither an identifier nor a
    // declaration of the document's own, after where the element stands when
    // `placed` (a field's notes follow its tag instead).
    struct Taken {
        std::string_view name;
        std::optional<std::string>* place;
    };
    void TakeAttributes(const XmlEvent& e, std::initializer_list<Taken> taken, record::WarningLines& notes,
                        bool placed);

    // Notes: on the record read, kept if it gives a record; on the reader's
    // events; on the document; a namespace read as MARC 21 slim that is not its URI.
    std::string Where(const XmlEvent& e) { return reader_.Where(e.begin); }
    void RecordNote(const XmlEvent& e, const std::string& what);
    record::WarningLines& RecordNotes() { return into_ == &loose_ ? loose_.notes : recordNotes_; }
    void EventNote(const XmlEvent& e);
    void Note(std::string note);
    // Where notes outside the record elements go: a load's record, or the file reader's.
    record::WarningLines& DocumentNotes() { return load_ ? record_->notes : notes_; }
    // The error held back inside a record element, counted with the record's notes.
    void KeepRecordError();
    void NoteNamespace(const XmlEvent& e);
    void NoteUndeclaredPrefixOutside(const XmlEvent& e);
    // The characters read as U+FFFD up to the end of an event.
    void CountReplaced(const XmlEvent& e);
    // The notes that sum up the stretch of the document read since the last.
    void EndStretch(const XmlEvent* e);
    // The file reader: the namespaces a record element uses from outside.
    void NoteOutsidePrefixes(const XmlEvent& e);
    void NoteOutsidePrefix(const std::string& prefix);

    DocumentDecoder decoder_;
    const bool asItStands_;   // UTF-8, fed to the reader as it stands
    std::size_t markOctets_;  // of a byte-order mark, which the reader is not fed
    XmlPullReader reader_;
    MarcXmlRecord* record_;  // a load's
    const bool load_;
    std::size_t bound_;
    bool reserved_ = false;         // room is made for what the bound lets the reader hold
    std::string octets_, decoded_;  // the piece of the document read last, and its UTF-8
    std::size_t outsideBegin_ = 0, outsideEnd_ = 0;
    std::size_t discardBefore_ = 0, discarded_ = 0;
    bool discardNow_ = false;
    bool lastStartEmpty_ = false;
    std::size_t eventsSinceYield_ = 0;

    record::WarningLines notes_;  // the file reader's
    std::vector<Role> roles_;
    // What a load reads the elements being read into: its record while its
    // record element is read, the leader and fields outside any record
    // element, or nothing; and the element the texts read go into.
    MarcXmlRecord* into_ = nullptr;
    MarcXmlRecord loose_;
    Role textTarget_ = Role::Leader;
    Role strayIn_ = Role::Outside;  // the record or data field that stray text held stands in
    std::string strayText_;         // its first characters, from its first that is not blank
    std::string strayWhere_;
    bool recordRead_ = false;  // a record element gave a load its record
    bool looseTaken_ = false;  // the leader and fields outside any record element did
    std::size_t looseElements_ = 0;
    bool looseFieldsMet_ = false;
    record::WarningLines recordNotes_;  // a load's notes on the record element read
    std::vector<std::string> namespacesNoted_;

    // The record element read: its depth, whether it holds a leader or a
    // field; the event notes made inside it, counted apart from those
    // outside it when it gives a record (the file reader's document of it
    // makes them again when it is delivered, the reading when it is passed
    // over), and the last error among them, held back: one that an end tag
    // of an element around it makes when it ends the record element is
    // counted with no other; for the file reader where it begins and ends,
    // the notes its document cannot make, which the reading carries, the
    // namespaces it uses from outside, whether its document is damaged (an
    // end tag of an element around it ended it, or it names an entity that
    // the file does not declare), and the end tags it lacks.
    std::size_t recordDepth_ = 0;
    std::size_t recordStart_ = std::string::npos;
    bool recordRefused_ = false;  // it runs on past the bound and is passed over
    bool recordHolds_ = false;
    bool recordLeader_ = false;
    std::size_t recordBegin_ = 0, recordEnd_ = 0;
    std::size_t deliveredBegin_ = 0, deliveredEnd_ = 0;  // the record element delivered last
    std::size_t recordNameOctets_ = 0, recordNameCharacters_ = 0;
    XmlPullReader::LineAndColumn recordPosition_;
    record::WarningLines recordEventNotes_;
    record::WarningLines recordCarried_;
    std::unordered_set<std::string> prefixesChecked_;
    std::string outsideDeclarations_;
    bool recordDamaged_ = false;
    std::string recordEndTagsLacked_;
    std::string lastRecordError_;

    std::size_t recordsGiven_ = 0;
    std::size_t recordsPassedOver_ = 0;
    std::size_t recordsRefused_ = 0;
    std::size_t furtherRecords_ = 0;
    std::size_t elementsOutside_ = 0;  // MARC elements outside every record element
    std::size_t replaced_ = 0;         // characters read as U+FFFD in this stretch, and where the first stands
    std::string replacedWhere_;
    std::string firstError_;
    bool unclosedNoted_ = false;
    std::size_t undeclaredPrefixAt_ = std::string::npos;  // where the reader names a prefix not declared
    bool undeclaredPrefixNoted_ = false;
    bool entitiesDeclared_ = false;          // a document type declaration may declare entities
    bool entitiesDeclaredInRecord_ = false;  // one inside a record element, for the records after it
};

}  // namespace pellorin::marc::xml
