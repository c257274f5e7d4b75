// MARCXML input: the record a document gives, built through the record
// model's operations, and decoding of character references.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charset/letters.h"
#include "charset/utf8_char.h"
#include "marc/io/iso2709.h"
#include "marc/record/constants.h"
#include "marc/record/format.h"
#include "marc/record/record.h"
#include "marc/record/tags.h"
#include "marc/text/utf8_repair.h"
#include "marc/xml/marcxml_input.h"
#include "marc/xml/xml_text.h"
#include "platform/yield.h"

namespace pellorin {

namespace {

// A text decoded as the record's output mode decodes it: only in UTF-8.
std::string Decoded(bool utf8Output, const std::string& text, bool translateUnknown, marc::xml::ReferenceTable table,
                    Utf8CharClass& chr, std::size_t& unnamed) {
    if (!utf8Output || text.empty()) return text;
    return marc::xml::DecodeReferences(text, translateUnknown, table, chr, unnamed);
}

// A text as the public decoders give it: in UTF-8 output its line breaks
// removed, also those inside a reference, and then decoded.
std::string Unconditioned(bool utf8Output, const std::string& text, bool translateUnknown,
                          marc::xml::ReferenceTable table, Utf8CharClass& chr) {
    if (!utf8Output) return text;
    std::size_t unnamed = 0;
    return Decoded(true, marc::xml::WithoutLineBreaks(text), translateUnknown, table, chr, unnamed);
}

// Each line break of a text (CR LF, CR or LF) from `from` on made one blank,
// so that none glues the words around it; answers how many there were.
std::size_t LineBreaksAsBlanks(std::string& text, std::size_t from) {
    std::size_t breaks = 0;
    std::size_t kept = from;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            ++breaks;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            text[kept++] = ' ';
        } else {
            text[kept++] = c;
        }
    }
    text.resize(kept);
    return breaks;
}

// An attribute's value read into one-octet places, `count` of them, as
// MARCXML writes a tag, an indicator or a code: a character that cannot
// stand in such a place, a place the value leaves empty and a place that
// more than one character would fill are each read as `standIn`.
struct PlacesRead {
    std::string value;
    bool replaced = false;
};

PlacesRead ReadPlaces(const std::string& written, std::size_t count, char standIn, Utf8CharClass& chr) {
    marc::xml::PlaceCharacters read = marc::xml::ReadPlaceCharacters(written, count, standIn, chr);
    PlacesRead out{std::move(read.text), read.replaced};
    if (out.value.size() < count) {
        // Where the first stand-in stands, else at the end: "12" is "12X".
        out.value.insert(std::min(read.firstStandIn, out.value.size()), count - out.value.size(), standIn);
        out.replaced = true;
    } else if (read.written < written.size()) {
        out.value.back() = standIn;
        out.replaced = true;
    }
    return out;
}

// A value as the load's warnings show it.
std::string ShownValue(const std::string& written) {
    return written.empty() ? "(empty)" : marc::record::ShownTag(written);
}

// The length of the start of a text that is as a field holds it: printable
// ASCII characters and tabs, with no reference, hold nothing that the
// reading of texts changes.
std::size_t HeldAsWrittenUpTo(std::string_view text) {
    return static_cast<std::size_t>(std::find_if(text.begin(), text.end(),
                                                 [](char c) {
                                                     const auto octet = static_cast<unsigned char>(c);
                                                     return !((octet >= 0x20 && octet < 0x80 && c != '&') || c == '\t');
                                                 }) -
                                    text.begin());
}

// A tag is three characters: one written shorter takes an X for each it
// lacks, where its first stand-in stands (a character that a place cannot
// hold stands for the places it fills) or else at its end, and one written
// longer an X in its last place, so that no field is lost or taken for
// another for its tag. A tag MARCXML does not write as it stands is read as
// the one it writes, so that the record written again reads back as itself.
PlacesRead ReadTag(const std::string& written, Utf8CharClass& chr) {
    PlacesRead tag = ReadPlaces(written, 3, 'X', chr);
    tag.value = marc::xml::MarcXmlTag(tag.value, marc::record::IsControlTag(tag.value), tag.replaced);
    return tag;
}

// The leader as the document writes it, read by characters, 24 at most: a
// character that no ASCII character fills (a control, a character of several
// octets or with marks) stands alone in its position.
struct LeaderRead {
    std::string positions;
    std::vector<std::string_view> written;  // each position's character as written
    std::string_view beyond;                // what follows the 24 characters
};

LeaderRead ReadLeader(std::string_view text, Utf8CharClass& chr) {
    LeaderRead out;
    while (out.positions.size() < 24 && !text.empty()) {
        const marc::xml::PlaceCharacters place = marc::xml::ReadPlaceCharacters(text, 1, '\0', chr);
        if (place.text.empty()) break;
        out.positions += place.text;
        out.written.push_back(text.substr(0, place.written));
        text.remove_prefix(place.written);
    }
    out.beyond = text;
    return out;
}

// A leader position taken holds what MARCXML writes there, so that the record
// written again reads back as itself: a character the position cannot hold
// is read as the one MARCXML writes in its place, and so is the new record's
// value of a position the document does not give; each such is named in
// `notes`. Empty for a position the document does not give and MARCXML
// writes as the new record holds it.
std::string LeaderPosition(const LeaderRead& leader, std::size_t pos, std::vector<std::string>& notes) {
    const bool given = pos < leader.positions.size();
    bool changed = false;
    const char value = marc::xml::MarcXmlLeaderCharacter(
        pos, given ? leader.positions[pos] : marc::record::kDefaultLeader[pos], changed);
    if (!changed) return given ? std::string(1, value) : std::string();
    notes.push_back("Leader: position " + std::to_string(pos) +
                    (given ? " holds " + marc::record::ShownTag(leader.written[pos]) : " is not given") +
                    " and is read as " + (value == ' ' ? std::string("a blank") : std::string(1, value)));
    return std::string(1, value);
}

// The leader positions a load takes from the document: all but those that
// every write counts anew or fixes (the record length at 00-04, leader/09 of
// the output set, 10-11, the base address at 12-16, 20-23), as an ISO 2709
// load keeps them.
constexpr std::size_t kLeaderPositionsTaken[] = {5, 6, 7, 8, 17, 18, 19};

// Whether a field element of a control field's tag gives a field: a
// controlfield element always, a datafield element by its first subfield.
bool GivesControlField(const marc::xml::MarcXmlField& field) {
    return field.controlElement || !field.subfields.empty();
}

}  // namespace

void Utf8MarcRecordClass::SetXmlRecordIn(const std::string& vNewValue) { LoadMarcXmlDocument(vNewValue, {}); }

void Utf8MarcRecordClass::LoadMarcXmlDocument(const std::string& document, const marc::xml::OctetChange& change) {
    SetMarcRecordIn("");
    if (document.empty()) return;
    marc::xml::MarcXmlRecord& read = xmlRead_;
    marc::xml::ReadMarcXmlRecord(document, read, change);
    if (!read.refusal.empty()) {
        isMarcErrorText_ = read.refusal;
        AddReadingNotes(read.notes);
        read.Clear();
        return;
    }
    // The document's texts go into a UTF-8 record, decoded as under output
    // "U". A record asked for in an 8-bit set is then taken into it as a
    // UTF-8 record loaded from ISO 2709 is: it holds the set's own octets,
    // and a reference for a character the set lacks.
    if (utf8Output_) {
        BuildMarcXmlRecord(read);
        return;
    }
    const std::string requested = characterSetOut_;
    SwitchCharacterSetOut("U");
    try {
        BuildMarcXmlRecord(read);
    } catch (...) {
        TakeLoadedRecordInto(requested);
        throw;
    }
    TakeLoadedRecordInto(requested);
}

void Utf8MarcRecordClass::AddReadingNotes(marc::record::WarningLines& notes) {
    loadWarnings_.AppendApart(std::move(notes));
    loadWarnings_.NewStretch();
}

void Utf8MarcRecordClass::BuildMarcXmlRecord(marc::xml::MarcXmlRecord& read) {
    StartMarcXmlRecord(read);
    xmlLoadDecomposes_ = Utf8LoadDecomposes();
    // Every tag is read first: a field element is of the kind its tag gives,
    // whichever element wrote it.
    for (marc::xml::MarcXmlField& field : read.fields) {
        if (!field.tag) continue;
        PlacesRead tag = ReadTag(*field.tag, chr_);
        if (tag.replaced) {
            marc::record::WarningLines notes;
            notes.Add("the tag " + ShownValue(*field.tag) + " is read as " + tag.value);
            notes.Append(std::move(field.notes));
            field.notes = std::move(notes);
        }
        *field.tag = std::move(tag.value);
    }
    // The new record's 005 and 008 stand where the document gives none.
    MarcXml005And008 stamps;
    for (const char* madeTag : {"005", "008"}) {
        const bool given = std::any_of(read.fields.begin(), read.fields.end(), [&](const marc::xml::MarcXmlField& f) {
            return f.tag == madeTag && GivesControlField(f);
        });
        if (!given && FldFindFirst(madeTag)) stamps.made.emplace_back(madeTag, FldText());
    }
    ResetFieldArray();
    // The fields stand in the order the document gives them, as ISO 2709
    // input keeps the order of its directory.
    const OclcNumberIndexScope oclcNumbers(*this);
    for (marc::xml::MarcXmlField& field : read.fields) {
        if (!field.tag) {
            loadWarnings_.Add(field.controlElement ? "A control field without a tag is passed over"
                                                   : "A data field without a tag is passed over");
            continue;
        }
        const std::string& tag = *field.tag;
        platform::Yield();
        if (!field.notes.empty()) loadWarnings_.Append(std::move(field.notes), marc::record::FieldWarningStart(tag));
        marc::xml::MarcXmlTextCounts counts;
        if (marc::record::IsControlTag(tag)) AddMarcXmlControlKind(field, tag, counts, stamps);
        else AddMarcXmlDataKind(field, tag, counts, stamps);
        WarnOfMarcXmlTexts(tag, counts);
    }
    AddMarcXmlMadeFieldsBefore(stamps, "");
    read.Clear();
}

void Utf8MarcRecordClass::StartMarcXmlRecord(marc::xml::MarcXmlRecord& read) {
    // The new record clears what the object held, its warnings too: the
    // leader is read first, and named after.
    const LeaderRead leader = ReadLeader(read.leader, chr_);
    std::vector<std::string> leaderNotes;
    std::array<std::string, 24> taken;
    for (const std::size_t p : kLeaderPositionsTaken) taken[p] = LeaderPosition(leader, p, leaderNotes);
    NewRecord(taken[6], taken[7]);
    loadedFromMarcXml_ = true;
    readExactly_ = read.exact;
    if (leader.beyond.find_first_not_of(" \t\r\n") != std::string_view::npos)
        loadWarnings_.Add("Leader: " + marc::record::ShownTag(leader.beyond) + " after its 24 characters is not read");
    AddReadingNotes(read.notes);
    // The other positions given, leader/07 too where the new record of its
    // type leaves it blank.
    for (const std::size_t p : kLeaderPositionsTaken)
        if (p != 6 && !taken[p].empty()) ChangeLeaderValue(static_cast<int>(p), taken[p]);
    for (std::string& note : leaderNotes) loadWarnings_.Add(std::move(note));
}

void Utf8MarcRecordClass::AddMarcXmlMadeFieldsBefore(MarcXml005And008& stamps, const std::string& tag) {
    for (; stamps.added < stamps.made.size() && (tag.empty() || stamps.made[stamps.added].first < tag); ++stamps.added)
        FldAdd(stamps.made[stamps.added].first, "", stamps.made[stamps.added].second, false);
}

std::string Utf8MarcRecordClass::MarcXmlFieldText(std::string text, const std::string& tag,
                                                  marc::xml::MarcXmlTextCounts& counts) {
    // Line breaks read as blanks, octets that are not UTF-8 read as U+FFFD,
    // as ISO 2709 input reads them, and references decoded; where the load
    // decomposes, a control field outside 000 to 009 is then decomposed as
    // ISO 2709 input decomposes it, whether a character is written as it
    // stands or as a reference, keeping every blank (a data field is
    // decomposed whole, DecomposeMarcXmlData). A reference that names no
    // character a text may hold is kept as written,
    // and such a character that stands in the document as it is (a control,
    // a non-character) is written as its reference, so that none becomes a
    // terminator, a delimiter or an escape.
    // No line break stands before the first character a field does not hold as written.
    const std::size_t asWritten = HeldAsWrittenUpTo(text);
    if (asWritten == text.size()) return text;
    counts.lineBreaks += LineBreaksAsBlanks(text, asWritten);
    if (HeldAsWrittenUpTo(std::string_view(text).substr(asWritten)) == text.size() - asWritten) return text;
    counts.beyondPlainText = true;
    counts.notUtf8 += marc::text::RepairUtf8(text, marc::text::Utf8Repair::WellFormed);
    text = Decoded(true, text, true, marc::xml::ReferenceTable::Xml, chr_, counts.unnamed);
    if (xmlLoadDecomposes_ && marc::record::IsControlTag(tag) && !marc::record::InControlTagRange(tag)) {
        bool changed = false;
        text = DecomposeCharactersKeepingBlanks(text, changed);
        charactersDecomposed_ = charactersDecomposed_ || changed;
    }
    return marc::xml::HeldAsReferences(text, counts.controls, counts.noncharacters);
}

void Utf8MarcRecordClass::DecomposeMarcXmlData(std::string& data, const marc::xml::MarcXmlTextCounts& counts) {
    // As ISO 2709 input decomposes a data field: the whole text at once, so
    // that a change anywhere in it makes each of its runs of blanks one blank,
    // and a character written as the delimiter begins a subfield. Texts of
    // printable ASCII alone have nothing to decompose.
    if (!xmlLoadDecomposes_ || !counts.beyondPlainText) return;
    bool changed = false;
    std::string decomposed = DecomposeUnicodeCharactersInString(data, changed);
    if (!changed) return;
    data = std::move(decomposed);
    charactersDecomposed_ = true;
}

void Utf8MarcRecordClass::WarnOfMarcXmlTexts(const std::string& tag, const marc::xml::MarcXmlTextCounts& counts) {
    WarnOfCount(tag, counts.lineBreaks, "line break(s) in its text read as blank(s)");
    WarnOfOctetsNotUtf8(tag, counts.notUtf8);
    WarnOfReferencesKept(tag, counts.unnamed);
    WarnOfCount(tag, counts.controls, "control character(s) kept as the text of their references");
    WarnOfCount(tag, counts.noncharacters, "non-character(s) kept as the text of their references");
}

void Utf8MarcRecordClass::AddMarcXmlControlKind(marc::xml::MarcXmlField& field, const std::string& tag,
                                                marc::xml::MarcXmlTextCounts& counts, MarcXml005And008& stamps) {
    if (!GivesControlField(field)) {
        WarnOfField(tag, "a data field without subfields is not kept");
        return;
    }
    if (field.controlElement) {
        AddMarcXmlControlField(tag, MarcXmlFieldText(std::move(field.text), tag, counts), stamps);
        return;
    }
    // A datafield element gives a control field its first subfield's text,
    // and what that cannot hold is named.
    marc::xml::MarcXmlSubfield& first = field.subfields.front();
    AddMarcXmlControlField(tag, MarcXmlFieldText(std::move(first.text), tag, counts), stamps);
    std::string lost;
    const std::string indicators = field.ind1.value_or(" ") + field.ind2.value_or(" ");
    if (indicators != "  ") lost += " the indicators " + marc::record::ShownTag(indicators) + ",";
    if (first.code) lost += " subfield code " + marc::record::ShownTag(*first.code) + ",";
    if (field.subfields.size() > 1) lost += " " + std::to_string(field.subfields.size() - 1) + " further subfield(s),";
    if (!lost.empty()) lost.pop_back();
    WarnOfField(tag, "a datafield element is read as a control field of its first subfield's text" +
                         (lost.empty() ? std::string() : "; not kept:" + lost));
}

void Utf8MarcRecordClass::AddMarcXmlDataKind(marc::xml::MarcXmlField& field, const std::string& tag,
                                             marc::xml::MarcXmlTextCounts& counts, MarcXml005And008& stamps) {
    if (field.controlElement) {
        WarnOfField(tag,
                    "a controlfield element is read as a data field of blank indicators and its text as "
                    "subfield a");
        std::string data =
            std::string{marc::io::kDelimiter, 'a'} + MarcXmlFieldText(std::move(field.text), tag, counts);
        DecomposeMarcXmlData(data, counts);
        AddMarcXmlDataField(tag, "  ", data, stamps);
        return;
    }
    // The indicators start as blanks, which also stand in for what cannot be one.
    std::string indicators;
    for (const auto& [written, what] :
         {std::pair{&field.ind1, "the first indicator"}, std::pair{&field.ind2, "the second indicator"}}) {
        char indicator = ' ';
        if (*written) {
            PlacesRead places = ReadPlaces(**written, 1, ' ', chr_);
            indicator = marc::xml::MarcXmlIndicator(places.value[0], places.replaced);
            if (places.replaced)
                WarnOfField(tag, std::string(what) + " " + ShownValue(**written) + " is read as a blank");
        }
        indicators += indicator;
    }
    // The subfields as ISO 2709 holds them, so that the field keeps what it
    // would keep loaded from ISO 2709.
    std::string& data = xmlFieldData_;
    data.clear();
    std::size_t subfields = 0;
    for (marc::xml::MarcXmlSubfield& subfield : field.subfields) {
        if (!subfield.code) {
            WarnOfField(tag, "a subfield without a code is passed over");
            continue;
        }
        PlacesRead code = ReadPlaces(*subfield.code, 1, '9', chr_);
        bool outsideXml = false;
        marc::xml::MarcXmlSubfieldCode(code.value, outsideXml);
        if (outsideXml && code.value != "9") {
            code.value = "9";
            code.replaced = true;
        }
        if (code.replaced)
            WarnOfField(tag, "subfield code " + ShownValue(*subfield.code) + " is read as " + code.value);
        data += marc::io::kDelimiter;
        data += code.value;
        data += MarcXmlFieldText(std::move(subfield.text), tag, counts);
        ++subfields;
    }
    if (subfields == 0) {
        WarnOfField(tag, "a data field without subfields is not kept");
        return;
    }
    DecomposeMarcXmlData(data, counts);
    AddMarcXmlDataField(tag, indicators, data, stamps);
}

void Utf8MarcRecordClass::AddMarcXmlControlField(const std::string& tag, std::string content,
                                                 MarcXml005And008& stamps) {
    // A further 005 of the document replaces the one before it; a further
    // 008 goes over the one before from its first position, or is not kept
    // where it is longer than an 008 may be, as in an ISO 2709 load.
    int* given = tag == "005" ? &stamps.given005 : tag == "008" ? &stamps.given008 : nullptr;
    if (given && *given >= 0 && tag == "008") {
        WarnOfFurther008(content);
        Change008Value(0, content);
        return;
    }
    if (given && *given >= 0) {
        WarnOfField(tag, "a further " + tag + " replaces the one before");
        SetFldPointer(*given);
        SetFldText(content);
        *given = FldPointer();
        return;
    }
    WarnOfTag(tag);
    if (tag == "008") WarnOf008Cut(content);
    AddMarcXmlMadeFieldsBefore(stamps, tag);
    FldAddTag(tag, "", content, false, true);
    if (given) *given = FldPointer();
}

void Utf8MarcRecordClass::AddMarcXmlDataField(const std::string& tag, const std::string& indicators,
                                              const std::string& data, MarcXml005And008& stamps) {
    // A data field gets the indicators it is given, or each that the record
    // forces to a blank is named.
    WarnOfTag(tag);
    AddMarcXmlMadeFieldsBefore(stamps, tag);
    FldAddTag(tag, indicators, data, false, true);
    WarnOfIndicatorsHeld(tag, indicators);
}

void Utf8MarcRecordClass::XmlRecordInWithScrewyDiacritics(const std::string& sRecord, std::int32_t lScrewyStyle) {
    // The repair is made to the document's octets: where the MARC file
    // reader delivered it, to those of the record after the instruction of
    // its origin, which the load reads as delivered.
    if (lScrewyStyle == 1) {
        LoadMarcXmlDocument(sRecord, [](char ch, std::string& out) {
            switch (static_cast<unsigned char>(ch)) {
                case 0x98: out += Utf8CharClass::Utf8Tilde(); break;
                case 0xA8: out += Utf8CharClass::Utf8Umlaut(); break;
                case 0xB4: out += Utf8CharClass::Utf8Acute(); break;
                case 0xB8: out += Utf8CharClass::Utf8Cedilla(); break;
                default: out += ch;
            }
        });
    } else if (lScrewyStyle == 2) {
        LoadMarcXmlDocument(sRecord, [](char ch, std::string& out) {
            if (static_cast<unsigned char>(ch) <= 0x7F) {
                out += ch;
                return;
            }
            platform::Yield();
            // Each octet stays in its place, a mark too, which its
            // translation alone would put on no letter.
            std::string character = Utf8CharClass::Marc82Utf8(std::string(1, ch), "O");
            if (character.starts_with(charset::kWordJoiner)) character.erase(0, charset::kWordJoiner.size());
            out += character;
        });
    } else {
        SetXmlRecordIn(sRecord);
    }
}

std::string Utf8MarcRecordClass::XmlUnconditionText(const std::string& sText,
                                                    bool bTranslateUnknownAmpsersandNotations) {
    return Unconditioned(utf8Output_, sText, bTranslateUnknownAmpsersandNotations, marc::xml::ReferenceTable::Xml,
                         chr_);
}

std::string Utf8MarcRecordClass::XmlUnconditionTextForRTF(const std::string& sText,
                                                          bool bTranslateUnknownAmpsersandNotations) {
    return Unconditioned(utf8Output_, sText, bTranslateUnknownAmpsersandNotations, marc::xml::ReferenceTable::Rtf,
                         chr_);
}

std::int64_t Utf8MarcRecordClass::LesserNonZero(std::int64_t lNumeral1, std::int64_t lNumeral2) {
    return marc::xml::NearerFound(lNumeral1, lNumeral2);
}

}  // namespace pellorin
