#include "marc/xml/marcxml_input.h"

#include <algorithm>
#include <utility>

#include "marc/io/iso2709.h"
#include "marc/text/text_utils.h"
#include "marc/xml/xml_syntax.h"
#include "marc/xml/xml_text.h"
#include "platform/codepage.h"
#include "platform/vbstring.h"
#include "platform/yield.h"

namespace pellorin::marc::xml {

namespace {

constexpr std::size_t kEncodingHead = 4096;
// A load feeds the reader a megabyte of the document at a time, so that it
// holds a piece of the document rather than a copy of all of it, and lets
// go of what it has read a megabyte at a time: the reader counts the lines
// of what it lets go of, which a record read without a note never needs.
constexpr std::size_t kLoadPiece = 1u << 20;
// What a load's reading holds of its document, when the document has no
// markup longer than a piece: this much memory a record object keeps for
// its next load.
constexpr std::size_t kMostReadingStorage = 4 * kLoadPiece;
// What the file reader has read is let go of this much at a time, and at
// the latest when it asks for more.
constexpr std::size_t kFilePiece = 16u << 10;
// The file reader reads this much at a time (the reader goes on where it
// stopped in markup whose end it waits for, so that none is read again), and
// once it holds a megabyte it makes room for all that its bound lets it hold.
constexpr std::size_t kFileRead = 64u << 10;
constexpr std::size_t kFileReserveFrom = 1u << 20;
// What the file reader says of a record element or a piece of markup that it
// cannot hold whole, before "and is passed over".
constexpr std::string_view kRunsOn = "runs on past any record's length";
// The reading lets pending window events run once per this many events.
constexpr std::size_t kEventsPerYield = 64;
// How much of a text that is not read a note shows.
constexpr std::size_t kShown = 40;
// Room for the instruction of a delivered record's origin, whatever its values.
constexpr std::size_t kOriginRoom = 256;

// A prefix "marc" or "marcxml" that no declaration binds stands for MARC 21
// slim, as records cut out of a collection often leave it.
std::string UndeclaredPrefixNote(const std::string& prefix) {
    return "the prefix " + prefix + " is declared nowhere and is read as that of MARC 21 slim";
}

// How the reader names a reference to an entity that no declaration it read declares.
constexpr std::string_view kUndeclaredEntity = " to an entity that is not declared";

// A text a note shows: its first characters, quoted.
std::string Shown(std::string_view text) {
    if (text.size() <= kShown) return QuotedOnOneLine(text);
    std::size_t cut = kShown;
    while (cut > 0 && text::IsUtf8Continuation(text[cut])) --cut;
    return QuotedOnOneLine(std::string(text.substr(0, cut)) + "...");
}

std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !text::IsUtf8Continuation(c); }));
}

// Where a document's first markup begins (a declaration, an instruction, a
// comment, a document type declaration or an element), after the filler
// octets that files of older systems hold before it: NULs, blanks, line ends,
// the DOS end-of-file mark. npos when something else comes first.
std::size_t FirstMarkup(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && io::IsFileFiller(text[at])) ++at;
    if (at + 1 >= text.size() || text[at] != '<') return std::string_view::npos;
    const char next = text[at + 1];
    return next == '?' || next == '!' || BeginsName(text, at + 1) ? at : std::string_view::npos;
}

}  // namespace

bool IsMarcNamespace(std::string_view uri) {
    if (uri == kMarcSlimNamespace) return true;
    if (uri.ends_with('/')) uri.remove_suffix(1);
    return vb::SameIgnoringAsciiCase(uri, kMarcSlimNamespace);
}

EncodingFound FindMarcXmlEncoding(std::string_view head) {
    if (head.starts_with(platform::kUtf8ByteOrderMark)) return FindEncoding(head);
    const std::size_t markup = FirstMarkup(head);
    return FindEncoding(head.substr(markup == std::string_view::npos ? 0 : markup));
}

bool BeginsAsMarcXml(std::string_view head) {
    // Its first characters in the encoding its mark or its first octets tell.
    std::string text;
    DocumentDecoder(FindMarcXmlEncoding(head)).Decode(head, false, text);
    return FirstMarkup(text) != std::string_view::npos;
}

// ---------------------------------------------------------------- the record a load takes

void MarcXmlRecord::Clear() {
    refusal.clear();
    notes.clear();
    exact = true;
    leaderGiven = false;
    leader.clear();
    for (MarcXmlField& field : fields) {
        field.tag.reset();
        field.ind1.reset();
        field.ind2.reset();
        field.text.clear();
        field.subfields.clear();
        field.notes.clear();
        spareFields_.push_back(std::move(field));
    }
    fields.clear();
}

void MarcXmlRecord::KeepReadingStorage(std::string storage) {
    if (storage.capacity() <= kMostReadingStorage) readingStorage_ = std::move(storage);
}

MarcXmlField& MarcXmlRecord::AddField() {
    if (spareFields_.empty()) return fields.emplace_back();
    MarcXmlField& field = fields.emplace_back(std::move(spareFields_.back()));
    spareFields_.pop_back();
    return field;
}

namespace {

// The end of the name of the record element that opens a delivered record's
// document, where the declarations the reader inserted begin.
std::size_t RecordElementNameEnd(std::string_view record) {
    std::size_t name = 1;
    while (name < record.size() && !IsXmlBlank(record[name]) && record[name] != '>' && record[name] != '/') ++name;
    return name;
}

// The document with each octet changed: of a delivered record's document,
// whose element name ends at `name` with the declarations the reader
// inserted after it, `inserted` becomes their length once changed.
std::string ChangedOctets(std::string_view document, const OctetChange& change, std::size_t name,
                          std::size_t& inserted) {
    std::string out;
    out.reserve(document.size() + document.size() / 4);
    const std::size_t nameEnd = std::min(name, document.size());
    const std::size_t declarationsEnd = std::min(nameEnd + inserted, document.size());
    for (std::size_t i = 0; i < nameEnd; ++i) change(document[i], out);
    const std::size_t declarationsFrom = out.size();
    for (std::size_t i = nameEnd; i < declarationsEnd; ++i) change(document[i], out);
    inserted = out.size() - declarationsFrom;
    for (std::size_t i = declarationsEnd; i < document.size(); ++i) change(document[i], out);
    return out;
}

}  // namespace

void ReadMarcXmlRecord(std::string_view document, MarcXmlRecord& out, const OctetChange& change) {
    out.Clear();
    // A record the MARC file reader delivered is read after the instruction
    // of its origin; what a change makes of its document stands where the
    // file holds the record, and keeps what the file says of it.
    const std::optional<SealedDocument> sealed = OpenSealedDocument(document);
    if (sealed) document = sealed->record;
    std::size_t inserted = sealed ? sealed->origin.inserted : 0;
    std::string changed;
    if (change) {
        changed = ChangedOctets(document, change, sealed ? RecordElementNameEnd(document) : 0, inserted);
        document = changed;
    }
    const EncodingFound found = FindMarcXmlEncoding(document.substr(0, kEncodingHead));
    if (!found.refusal.empty()) {
        out.refusal = found.refusal;
        return;
    }
    MarcXmlReading reading(found, &out);
    if (sealed) {
        const MarcFileOrigin& origin = sealed->origin;
        // The record element's name, then the declarations inserted after it.
        const std::size_t name = RecordElementNameEnd(document);
        reading.Reader().SetPosition(0, origin.line, origin.column);
        reading.Reader().SetPosition(name + inserted, origin.line, origin.resume);
        reading.DeclaredOutside(name, name + inserted);
        if (origin.entitiesOutside) reading.Reader().EntitiesDeclaredOutside();
    }
    // The document is read where it stands, a piece at a time.
    for (std::size_t fed = 0;;) {
        const MarcXmlReading::Step step = reading.Next();
        if (step == MarcXmlReading::Step::End) break;
        if (step != MarcXmlReading::Step::NeedMore) continue;
        const std::string_view piece = document.substr(fed, kLoadPiece);
        fed += piece.size();
        reading.Feed(piece, fed == document.size());
    }
    out.refusal = reading.Refusal();
    if (sealed && sealed->origin.damaged) out.exact = false;
}

// ---------------------------------------------------------------- the records of a document

MarcXmlReading::MarcXmlReading(const EncodingFound& found, MarcXmlRecord* record, std::size_t bound)
    : decoder_(found),
      // UTF-8 is read as it stands, which the decoder passes on whole.
      asItStands_(found.encoding == Encoding::Utf8),
      markOctets_(found.markOctets),
      record_(record),
      load_(record != nullptr),
      bound_(bound) {
    if (load_) reader_.UseStorage(record_->TakeReadingStorage());
}

MarcXmlReading::~MarcXmlReading() {
    if (load_) record_->KeepReadingStorage(reader_.TakeStorage());
}

std::size_t MarcXmlReading::Room() const {
    if (load_) return kLoadPiece;
    // Octets the decoder holds back are decoded with the next.
    const std::size_t held = reader_.Buffered();
    const std::size_t widest = asItStands_ ? 1 : 3;
    const std::size_t octets = (bound_ - std::min(bound_, held)) / widest;
    return std::min(kFileRead, octets - std::min(octets, decoder_.Pending()));
}

void MarcXmlReading::FeedFrom(const Source& read) {
    // What the file reader holds grows to the bound without being moved once it is large.
    if (!load_ && !reserved_ && reader_.Buffered() >= kFileReserveFrom) {
        reader_.Reserve(bound_);
        reserved_ = true;
    }
    const bool last = !read(std::max<std::size_t>(Room(), 1), octets_);
    Feed(octets_, last);
}

void MarcXmlReading::Feed(std::string_view octets, bool last) {
    if (asItStands_) {
        const std::size_t mark = std::min(markOctets_, octets.size());
        markOctets_ -= mark;
        reader_.Feed(octets.substr(mark));
    } else {
        decoded_.clear();
        decoder_.Decode(octets, last, decoded_);
        reader_.Feed(decoded_);
    }
    if (last) reader_.Finish();
}

void MarcXmlReading::RefuseRecord() {
    recordRefused_ = true;
    notes_.Add(PositionShown(recordPosition_) + "the record element begun here " + std::string(kRunsOn) +
               " and is passed over");
}

MarcXmlReading::Step MarcXmlReading::Next() {
    for (int roomMade = 0;;) {
        // What is read is let go of a piece at a time.
        if (discardBefore_ >= discarded_ + (load_ ? kLoadPiece : kFilePiece) || discardNow_) {
            reader_.Discard(discardBefore_);
            discarded_ = discardBefore_;
            discardNow_ = false;
        }
        const XmlEvent& e = reader_.Next();
        if (e.kind == XmlEventKind::NeedMore) {
            // The reader may have read on past the last event (comments,
            // instructions, the document type declaration's parts): the file
            // reader needs none of it but the record it gathers.
            if (!load_ && !Gathering()) reader_.Discard(std::string::npos);
            // What the file reader holds fills its bound: the record it
            // gathers is passed over, then what the reader waits on.
            if (Room() == 0 && roomMade < 2) {
                ++roomMade;
                if (Gathering()) RefuseRecord();
                else reader_.PassOver(kRunsOn);
                continue;
            }
            return Step::NeedMore;
        }
        // End tags lacked are those of a run of elements ended together.
        if (e.kind != XmlEventKind::EndElement || e.begin != e.end) recordEndTagsLacked_.clear();
        // Characters replaced are named where they stand, before what the
        // event's own notes count lines to.
        CountReplaced(e);
        const std::optional<Step> step = Take(e);
        lastStartEmpty_ = e.kind == XmlEventKind::StartElement && e.empty;
        // A load has taken what it keeps of an event; the file reader keeps a
        // record element from its start tag on, to deliver it.
        if (!Gathering()) {
            discardBefore_ = e.end;
        } else if (step == Step::RecordBegins) {
            // The bound holds for the record element from its "<".
            discardBefore_ = e.begin;
            discardNow_ = true;
        }
        if (++eventsSinceYield_ == kEventsPerYield) {
            eventsSinceYield_ = 0;
            platform::Yield();
        }
        if (step) return *step;
    }
}

std::optional<MarcXmlReading::Step> MarcXmlReading::Take(const XmlEvent& e) {
    // What the reader says of declarations made outside, the file named.
    if ((e.kind == XmlEventKind::Error || e.kind == XmlEventKind::Notice) && e.begin >= outsideBegin_ &&
        e.begin < outsideEnd_)
        return std::nullopt;
    // Text outside any field or subfield ends where an element begins or
    // ends, not where the reader names something inside it.
    if (strayIn_ != Role::Outside &&
        (e.kind == XmlEventKind::StartElement || e.kind == XmlEventKind::EndElement || e.kind == XmlEventKind::End))
        NoteStrayText();
    switch (e.kind) {
        case XmlEventKind::StartElement: return Start(e);
        case XmlEventKind::EndElement: return End(e);
        case XmlEventKind::Text: Text(e); return std::nullopt;
        case XmlEventKind::Notice:
            // The notice of a document type declaration, which may declare
            // entities for what follows it: one inside a record element is
            // in the record's own document, and outside the records after it.
            (InRecordElement() ? entitiesDeclaredInRecord_ : entitiesDeclared_) = true;
            EventNote(e);
            return std::nullopt;
        case XmlEventKind::Unclosed:
            if (!load_ && InRecordElement()) {
                EndStretch(&e);
                return Step::CutShort;
            }
            if (InRecordRead()) record_->exact = false;
            if (!unclosedNoted_) Note(Where(e) + e.message + "; what it holds up to there is read");
            unclosedNoted_ = true;
            return std::nullopt;
        case XmlEventKind::Error:
            if (e.begin == undeclaredPrefixAt_ && e.message.find(" is not declared") != std::string::npos)
                return std::nullopt;
            // Markup that the document's end cuts short holds the rest of it;
            // a start tag's error names its element.
            if (!load_ && e.cutShort && (InRecordElement() || e.local == "record")) {
                EndStretch(&e);
                notes_.Add(e.message);
                return Step::CutShort;
            }
            // One at a record element's "<" names where it stands in the
            // document, which the record's own markup does not hold.
            if (InRecordRead() && e.begin != recordStart_) record_->exact = false;
            if (firstError_.empty()) firstError_ = e.message;
            EventNote(e);
            return std::nullopt;
        case XmlEventKind::End:
            if (load_ && !recordRead_ && (loose_.leaderGiven || !loose_.fields.empty())) TakeLooseFields();
            EndStretch(&e);
            return Step::End;
        case XmlEventKind::NeedMore: break;
    }
    return std::nullopt;
}

MarcXmlReading::MarcName MarcXmlReading::MarcNameOf(const XmlEvent& e) {
    const std::string_view local = e.local;
    MarcName name = MarcName::None;
    switch (local.size()) {
        case 8: name = local == "subfield" ? MarcName::Subfield : name; break;
        case 9: name = local == "datafield" ? MarcName::DataField : name; break;
        case 12: name = local == "controlfield" ? MarcName::ControlField : name; break;
        case 6: name = local == "leader" ? MarcName::Leader : local == "record" ? MarcName::Record : name; break;
        default: break;
    }
    // An element of no namespace, or of a prefix that no declaration binds
    // to one, is MARC's when its prefix is none, "marc" or "marcxml".
    if (name == MarcName::None ||
        (e.uri.empty() ? !(e.prefix.empty() || e.prefix == "marc" || e.prefix == "marcxml") : !IsMarcNamespace(e.uri)))
        return MarcName::None;
    return name;
}

std::optional<MarcXmlReading::Step> MarcXmlReading::Start(const XmlEvent& e) {
    // The error the reader gives next on a prefix "marc" or "marcxml" that
    // no declaration binds is a note: once for the record read, once for the
    // document outside the records.
    if (e.prefixUndeclared && (e.prefix == "marc" || e.prefix == "marcxml")) undeclaredPrefixAt_ = e.begin + 1;
    const Role parent = Parent();
    if (!load_ && InRecordElement()) NoteOutsidePrefixes(e);
    if (parent == Role::PassedOver) {
        Push(Role::PassedOver);
        return std::nullopt;
    }
    const MarcName name = MarcNameOf(e);
    switch (parent) {
        case Role::Record: StartInRecord(e, name); return std::nullopt;
        case Role::Outside: break;
        default: StartInField(e, name, parent); return std::nullopt;
    }
    switch (name) {
        case MarcName::Record: return BeginRecordElement(e);
        case MarcName::Leader:
        case MarcName::ControlField:
        case MarcName::DataField:
            ++elementsOutside_;
            NoteUndeclaredPrefixOutside(e);
            // Until a record element gives the record, a load keeps them:
            // without one, they are its record.
            if (load_ && !recordRead_) {
                into_ = &loose_;
                ++looseElements_;
                StartInRecord(e, name);
                return std::nullopt;
            }
            looseFieldsMet_ = true;
            Push(Role::PassedOver);
            return std::nullopt;
        case MarcName::Subfield:
            ++elementsOutside_;
            NoteUndeclaredPrefixOutside(e);
            Push(Role::PassedOver);
            return std::nullopt;
        case MarcName::None:
            NoteUndeclaredPrefixOutside(e);
            Push(Role::Outside);
            return std::nullopt;
    }
    return std::nullopt;
}

void MarcXmlReading::NoteUndeclaredPrefixOutside(const XmlEvent& e) {
    if (undeclaredPrefixAt_ != e.begin + 1 || undeclaredPrefixNoted_) return;
    undeclaredPrefixNoted_ = true;
    Note(Where(e) + UndeclaredPrefixNote(e.prefix));
}

MarcXmlReading::Step MarcXmlReading::BeginRecordElement(const XmlEvent& e) {
    entitiesDeclared_ = entitiesDeclared_ || entitiesDeclaredInRecord_;
    into_ = load_ && !recordRead_ ? record_ : nullptr;
    recordDepth_ = reader_.Depth();
    recordStart_ = e.begin;
    recordRefused_ = false;
    recordHolds_ = false;
    recordLeader_ = false;
    recordNotes_.clear();
    recordEventNotes_.clear();
    lastRecordError_.clear();
    namespacesNoted_.clear();
    if (into_) {
        into_->exact = true;
        NoteNamespace(e);
        std::optional<std::string> type;
        TakeAttributes(e, {{"type", &type}}, recordNotes_, true);
    }
    if (!load_) {
        recordBegin_ = e.begin;
        const std::string written = e.Name();
        recordNameOctets_ = written.size();
        recordNameCharacters_ = CharacterCount(written);
        recordPosition_ = reader_.InnermostPosition();
        recordCarried_.clear();
        prefixesChecked_.clear();
        outsideDeclarations_.clear();
        recordDamaged_ = false;
        recordEndTagsLacked_.clear();
        NoteOutsidePrefixes(e);
    }
    Push(Role::Record);
    return Step::RecordBegins;
}

void MarcXmlReading::StartInRecord(const XmlEvent& e, MarcName name) {
    bool& leaderHeld = into_ ? into_->leaderGiven : recordLeader_;
    if (name == MarcName::Leader && !leaderHeld) {
        leaderHeld = recordHolds_ = true;
        if (into_) {
            NoteNamespace(e);
            TakeAttributes(e, {}, RecordNotes(), true);
            textTarget_ = Role::Leader;
        }
        Push(Role::Leader);
        return;
    }
    if (name == MarcName::ControlField || name == MarcName::DataField) {
        recordHolds_ = true;
        const bool control = name == MarcName::ControlField;
        if (into_) {
            NoteNamespace(e);
            MarcXmlField& field = into_->AddField();
            field.controlElement = control;
            if (control) TakeAttributes(e, {{"tag", &field.tag}}, field.notes, false);
            else
                TakeAttributes(e, {{"tag", &field.tag}, {"ind1", &field.ind1}, {"ind2", &field.ind2}}, field.notes,
                               false);
            textTarget_ = control ? Role::ControlField : Role::DataField;
        }
        Push(control ? Role::ControlField : Role::DataField);
        return;
    }
    if (into_) {
        RecordNote(e, name == MarcName::Leader ? std::string("a further leader element is not read")
                      : name == MarcName::Subfield
                          ? std::string("a subfield element outside any data field is not read")
                          : "the element " + e.Name() + " inside the record is not read");
    }
    Push(Role::PassedOver);
}

void MarcXmlReading::StartInField(const XmlEvent& e, MarcName name, Role parent) {
    if (parent == Role::DataField) {
        if (name == MarcName::Subfield) {
            if (into_) {
                NoteNamespace(e);
                MarcXmlField& field = into_->fields.back();
                TakeAttributes(e, {{"code", &field.subfields.emplace_back().code}}, field.notes, false);
                textTarget_ = Role::Subfield;
            }
            Push(Role::Subfield);
        } else {
            if (into_) into_->fields.back().notes.Add("the element " + e.Name() + " inside a data field is not read");
            Push(Role::PassedOver);
        }
        return;
    }
    if (into_) {
        const char* where = textTarget_ == Role::Leader         ? "the leader"
                            : textTarget_ == Role::ControlField ? "a control field"
                                                                : "a subfield";
        const std::string note =
            "the element " + e.Name() + " inside " + where + " is not read as markup; its text is read";
        if (textTarget_ == Role::Leader) RecordNote(e, note);
        else into_->fields.back().notes.Add(note);
    }
    Push(Role::InText);
}

std::optional<MarcXmlReading::Step> MarcXmlReading::End(const XmlEvent& e) {
    const Role role = roles_.back();
    roles_.pop_back();
    // An element that an end tag of an element around it closes ends where
    // that tag begins: its end has no length.
    const bool endedFromOutside = InRecordElement() && e.begin == e.end && !lastStartEmpty_;
    if (!load_ && endedFromOutside) {
        recordEndTagsLacked_ += "</" + e.Name() + ">";
        // The record element itself, and those inside it that the same tag
        // ended, lack their end tags in its document.
        if (role == Role::Record) recordDamaged_ = true;
    }
    if (role != Role::Record) return std::nullopt;
    // The error of the tag that ended it from outside the file reader names
    // apart from what its document names.
    if (endedFromOutside && !lastRecordError_.empty()) {
        if (!load_) recordCarried_.AddApart(lastRecordError_);
        recordEventNotes_.AddApart(std::exchange(lastRecordError_, {}));
    }
    KeepRecordError();
    recordDepth_ = 0;
    const bool read = into_ == record_ && load_;
    into_ = nullptr;
    if (!recordHolds_ || recordRefused_) {
        DocumentNotes().Append(std::move(recordEventNotes_));
        if (recordRefused_) {
            ++recordsRefused_;
        } else {
            ++recordsPassedOver_;
            Note("A record element that holds no leader and no field is passed over");
        }
        return Step::RecordPassedOver;
    }
    ++recordsGiven_;
    if (load_ && !read) {
        ++furtherRecords_;
        record_->notes.Append(std::move(recordEventNotes_));
        return Step::RecordEnds;
    }
    // The notes on a record are counted apart from those outside it.
    DocumentNotes().NewStretch();
    if (read) {
        recordRead_ = true;
        record_->notes.Append(std::move(recordEventNotes_));
        if (!record_->leaderGiven) recordNotes_.Add("The record holds no leader element");
        record_->notes.Append(std::move(recordNotes_));
    } else {
        recordEnd_ = e.end;
        deliveredBegin_ = recordBegin_;
        deliveredEnd_ = recordEnd_;
        notes_.Append(std::move(recordCarried_));
    }
    recordEventNotes_.clear();
    EndStretch(&e);
    DocumentNotes().NewStretch();
    return Step::RecordEnds;
}

void MarcXmlReading::TakeLooseFields() {
    // They are outside every record element; but no record element gives a record.
    elementsOutside_ -= looseElements_;
    record_->leaderGiven = loose_.leaderGiven;
    record_->leader = std::move(loose_.leader);
    record_->fields = std::move(loose_.fields);
    record_->exact = firstError_.empty() && !unclosedNoted_;
    record_->notes.Add("The record is read from leader and field elements outside any record element");
    record_->notes.Append(std::move(loose_.notes));
    if (!record_->leaderGiven) record_->notes.Add("The record holds no leader element");
    looseTaken_ = true;
}

std::string& MarcXmlReading::TextTarget() {
    if (textTarget_ == Role::Leader) return into_->leader;
    MarcXmlField& field = into_->fields.back();
    return textTarget_ == Role::Subfield ? field.subfields.back().text : field.text;
}

void MarcXmlReading::Text(const XmlEvent& e) {
    if (!into_) return;
    switch (Parent()) {
        case Role::Leader:
        case Role::ControlField:
        case Role::Subfield:
        case Role::InText: {
            std::string& target = TextTarget();
            if (!e.cdata) {
                target += e.text;
                break;
            }
            // A CDATA section's text holds no reference: its "&" is written as one.
            for (char c : e.text) {
                if (c == '&') target += "&amp;";
                else target += c;
            }
            break;
        }
        case Role::Record:
        case Role::DataField: HoldStrayText(e); break;
        case Role::Outside:
        case Role::PassedOver: break;
    }
}

void MarcXmlReading::HoldStrayText(const XmlEvent& e) {
    // Blanks before it are layout.
    std::string_view text = e.text;
    if (strayIn_ == Role::Outside) {
        const auto first = std::find_if_not(text.begin(), text.end(), IsXmlBlank);
        if (first == text.end()) return;
        const std::size_t blanks = static_cast<std::size_t>(first - text.begin());
        text.remove_prefix(blanks);
        strayIn_ = Parent();
        if (strayIn_ == Role::Record) {
            constexpr std::size_t kCdataOpening = std::string_view("<![CDATA[").size();
            strayWhere_ = reader_.Where(e.begin + (e.cdata ? kCdataOpening : 0) + blanks);
        }
    }
    // What a note shows of it is all that is held.
    strayText_.append(text.substr(0, kShown + 1 - std::min(kShown + 1, strayText_.size())));
}

void MarcXmlReading::NoteStrayText() {
    if (strayIn_ == Role::Record)
        RecordNotes().Add(strayWhere_ + "text outside any field is not read: " + Shown(strayText_));
    else if (strayIn_ == Role::DataField)
        into_->fields.back().notes.Add("text outside any subfield is not read: " + Shown(strayText_));
    strayIn_ = Role::Outside;
    strayText_.clear();
}

void MarcXmlReading::TakeAttributes(const XmlEvent& e, std::initializer_list<Taken> taken, record::WarningLines& notes,
                                    bool placed) {
    for (const XmlAttribute& a : e.attributes) {
        if (a.prefix.empty()) {
            const auto place =
                std::find_if(taken.begin(), taken.end(), [&](const Taken& t) { return t.name == a.local; });
            if (place != taken.end()) {
                *place->place = a.value;
                continue;
            }
            if (a.local == "xmlns" || a.local == "id") continue;
        } else if (a.prefix == "xmlns" || a.prefix == "xml" || a.prefix == "xsi" || a.uri == kSchemaInstanceNamespace) {
            continue;
        }
        notes.Add((placed ? Where(e) : std::string()) + "the attribute " + a.Name() + "=" + Shown(a.value) +
                  " of the element " + e.Name() + " is not read");
    }
}

void MarcXmlReading::NoteNamespace(const XmlEvent& e) {
    // Elements outside every record element name an undeclared prefix once for the document.
    if (e.prefixUndeclared && into_ == &loose_) return;
    if (!e.prefixUndeclared && (e.uri.empty() || e.uri == kMarcSlimNamespace)) return;
    const std::string noted(e.prefixUndeclared ? std::string_view(e.prefix) : e.uri);
    if (std::find(namespacesNoted_.begin(), namespacesNoted_.end(), noted) != namespacesNoted_.end()) return;
    namespacesNoted_.push_back(noted);
    RecordNote(e, e.prefixUndeclared ? UndeclaredPrefixNote(e.prefix)
                                     : "the namespace " + XmlQuoted(e.uri) + " is read as MARC 21 slim, " +
                                           XmlQuoted(kMarcSlimNamespace));
}

void MarcXmlReading::RecordNote(const XmlEvent& e, const std::string& what) { RecordNotes().Add(Where(e) + what); }

void MarcXmlReading::EventNote(const XmlEvent& e) {
    std::string note = e.message;
    if (!InRecordElement()) {
        // One that the document of the record delivered last holds, the file reader names.
        if (load_ || e.begin < deliveredBegin_ || e.begin >= deliveredEnd_) DocumentNotes().Add(std::move(note));
        return;
    }
    KeepRecordError();
    // The document of the record the file reader delivers makes the notes on
    // its markup again, except those that take what stands outside it: where
    // the record element stands in the file, an end tag of an element around
    // it that ends it, and a reference to an entity that only the file's
    // document type declaration can tell is not declared.
    if (e.begin == recordStart_) {
        if (!load_) recordCarried_.Add(note);
        recordEventNotes_.Add(std::move(note));
        return;
    }
    if (e.kind != XmlEventKind::Error) {
        recordEventNotes_.Add(std::move(note));
        return;
    }
    if (!load_ && entitiesDeclared_ && note.find(kUndeclaredEntity) != std::string::npos) {
        recordCarried_.Add(note);
        recordDamaged_ = true;
    }
    lastRecordError_ = std::move(note);
}

void MarcXmlReading::KeepRecordError() {
    if (!lastRecordError_.empty()) recordEventNotes_.Add(std::exchange(lastRecordError_, {}));
}

void MarcXmlReading::Note(std::string note) {
    if (load_ && InRecordElement()) {
        KeepRecordError();
        recordEventNotes_.Add(std::move(note));
        return;
    }
    DocumentNotes().Add(std::move(note));
}

void MarcXmlReading::CountReplaced(const XmlEvent& e) {
    if (asItStands_) return;
    const DocumentDecoder::Replaced replaced = decoder_.TakeReplaced(e.end);
    if (replaced.count == 0) return;
    if (replaced_ == 0) replacedWhere_ = reader_.Where(replaced.first);
    replaced_ += replaced.count;
}

void MarcXmlReading::EndStretch(const XmlEvent* e) {
    if (e) CountReplaced(*e);
    if (replaced_ > 0) Note(replacedWhere_ + decoder_.ReplacedNote(replaced_));
    if (elementsOutside_ > 0)
        Note(std::to_string(elementsOutside_) +
             " leader, field or subfield element(s) outside every record element are not read");
    if (furtherRecords_ > 0)
        Note("The document holds " + std::to_string(furtherRecords_) + " further record(s), which are not read");
    replaced_ = elementsOutside_ = furtherRecords_ = 0;
}

void MarcXmlReading::NoteOutsidePrefixes(const XmlEvent& e) {
    if (!e.prefixUndeclared) NoteOutsidePrefix(e.prefix);
    // Those of attributes not read too: the load of the record's document
    // names them as the file's reading does only where their prefixes are bound alike.
    for (const std::span<XmlAttribute> attributes : {e.attributes, e.attributesGivenAgain})
        for (const XmlAttribute& a : attributes)
            if (!a.prefix.empty() && a.prefix != "xmlns" && a.prefix != "xml") NoteOutsidePrefix(a.prefix);
}

void MarcXmlReading::NoteOutsidePrefix(const std::string& prefix) {
    if (prefixesChecked_.contains(prefix)) return;
    const std::optional<XmlPullReader::NamespaceBinding> bound = reader_.Bound(prefix);
    // One declared inside the record may stand for one declared outside
    // elsewhere in it: it is asked for again where it is used.
    if (bound && bound->depth >= recordDepth_) return;
    prefixesChecked_.insert(prefix);
    if (!bound || bound->uri.empty()) return;
    outsideDeclarations_ += prefix.empty() ? " xmlns=\"" : " xmlns:" + prefix + "=\"";
    outsideDeclarations_ += XmlEscape(bound->uri);
    outsideDeclarations_ += '"';
}

std::vector<std::string> MarcXmlReading::TakeNotes() {
    std::vector<std::string> lines = notes_.Lines();
    notes_.clear();
    return lines;
}

std::string MarcXmlReading::RecordDocument() {
    const std::string_view element = reader_.Fed(recordBegin_, recordEnd_);
    const std::size_t nameEnd = std::min(1 + recordNameOctets_, element.size());
    const MarcFileOrigin origin{
        recordPosition_.line,        recordPosition_.column, recordPosition_.column + 1 + recordNameCharacters_,
        outsideDeclarations_.size(), entitiesDeclared_,      recordDamaged_};
    std::string document;
    document.reserve(kOriginRoom + element.size() + outsideDeclarations_.size() + recordEndTagsLacked_.size());
    BeginSealedDocument(origin, document);
    document += element.substr(0, nameEnd);
    document += outsideDeclarations_;
    document += element.substr(nameEnd);
    document += recordEndTagsLacked_;
    SealOrigin(document);
    return document;
}

std::string MarcXmlReading::Refusal() const {
    if (load_ ? recordRead_ || looseTaken_ : recordsGiven_ > 0) return "";
    if (recordsRefused_ > 0) return "The document's record elements run on past any record's length";
    if (!firstError_.empty()) return "The document is not well-formed XML before any record: " + firstError_;
    if (recordsPassedOver_ > 0) return "The document's record elements hold no leader and no field";
    if (looseFieldsMet_)
        return "The document's leader and field elements stand outside any record element, and the MARC file reader "
               "reads the records of a file by their record elements";
    return "The document holds no MARCXML record: no record, leader or field element of the MARC 21 slim namespace "
           "or of none";
}

}  // namespace pellorin::marc::xml
