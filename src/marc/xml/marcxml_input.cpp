#include "marc/xml/marcxml_input.h"

#include <algorithm>
#include <cstddef>

#include "marc/xml/xml_text.h"
#include "platform/yield.h"

namespace pellorin::marc::xml {

bool IsMarcElement(const XmlEvent& element, std::string_view local) {
    if (element.local != local) return false;
    if (element.prefixUndeclared) return element.prefix == "marc" || element.prefix == "marcxml";
    return element.uri.empty() || element.uri == kMarcSlimNamespace;
}

namespace {

constexpr std::size_t kEncodingHead = 4096;

// What an open element is to the record: no part of it (a collection, an
// envelope round the records); the record read; its leader, a control
// field, a data field or a subfield; markup inside the text of a leader, a
// control field or a subfield, whose text is read; or an element passed
// over, with all it holds.
enum class Role { Outside, Record, Leader, ControlField, DataField, Subfield, InText, PassedOver };

// Whether the record read has begun, and how.
enum class Phase { NotBegun, InRecordElement, OutsideRecordElements, Done };

std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string shown(text.substr(0, kShown));
    if (text.size() > kShown) shown += "...";
    return "\"" + shown + "\"";
}

bool IsBlankText(std::string_view text) { return std::all_of(text.begin(), text.end(), IsXmlBlank); }

class RecordReading {
public:
    MarcXmlRecord Read(std::string_view document);

private:
    void Start(const XmlEvent& e);
    void StartInRecord(const XmlEvent& e);
    void End();
    void Text(const XmlEvent& e);
    // The attributes of a MARC element: those the record takes, each into
    // its place, and a note, after `line`, for each other that is neither an
    // identifier nor a declaration of the document's own.
    void TakeAttributes(const XmlEvent& e, std::vector<std::pair<std::string_view, std::optional<std::string>*>> taken,
                        std::vector<std::string>& notes, const std::string& line);
    std::string& TextTarget();
    void Push(Role role) { roles_.push_back(role); }
    Role Parent() const { return roles_.empty() ? Role::Outside : roles_.back(); }
    std::string Line(const XmlEvent& e) const {
        return "Line " + std::to_string(e.line) + ", column " + std::to_string(e.column) + ": ";
    }

    MarcXmlRecord out_;
    std::vector<Role> roles_;
    Phase phase_ = Phase::NotBegun;
    Role textTarget_ = Role::Leader;     // the element the texts read go into
    std::size_t recordNotes_ = 0;        // where the record element's notes begin
    std::size_t recordsPassedOver_ = 0;  // record elements that hold no leader and no field
    std::size_t furtherRecords_ = 0;
    std::size_t elementsOutside_ = 0;  // MARC elements outside the record, after it
    bool unclosedNoted_ = false;
};

MarcXmlRecord RecordReading::Read(std::string_view document) {
    const EncodingFound found = FindEncoding(document.substr(0, kEncodingHead));
    if (!found.refusal.empty()) {
        out_.refusal = found.refusal;
        return std::move(out_);
    }
    DocumentDecoder decoder(found);
    std::string text;
    decoder.Decode(document, true, text);
    XmlPullReader reader;
    reader.Feed(text);
    reader.Finish();
    std::vector<std::string> head;
    if (const DocumentDecoder::Replaced replaced = decoder.TakeReplaced(text.size()); replaced.count > 0)
        head.push_back(reader.Where(replaced.first) + decoder.ReplacedNote(replaced.count));
    std::string error;
    for (bool more = true; more;) {
        const XmlEvent& e = reader.Next();
        switch (e.kind) {
            case XmlEventKind::StartElement: Start(e); break;
            case XmlEventKind::EndElement: End(); break;
            case XmlEventKind::Text: Text(e); break;
            case XmlEventKind::Notice: out_.notes.push_back(e.message); break;
            case XmlEventKind::Unclosed:
                if (!unclosedNoted_)
                    out_.notes.push_back(Line(e) + e.message +
                                         "; what it holds up to there is read");
                unclosedNoted_ = true;
                break;
            case XmlEventKind::Error:
                error = e.message;
                out_.notes.push_back(e.message +
                                     (e.cutShort ? "; it is not read" : "; the rest of the document is not read"));
                more = false;
                break;
            case XmlEventKind::NeedMore:
            case XmlEventKind::End: more = false; break;
        }
    }
    // A record element that the error left open ends there.
    while (!roles_.empty()) End();

    if (phase_ == Phase::NotBegun) {
        if (!error.empty()) out_.refusal = "The document is not well-formed XML before any record: " + error;
        else if (recordsPassedOver_ > 0) out_.refusal = "The document's record elements hold no leader and no field";
        else
            out_.refusal =
                "The document holds no MARCXML record: no record, leader or field element of the MARC 21 "
                "slim namespace or of none";
        return std::move(out_);
    }
    if (furtherRecords_ > 0)
        head.push_back("The document holds " + std::to_string(furtherRecords_) +
                       " further record(s), which are not read");
    if (elementsOutside_ > 0)
        head.push_back(std::to_string(elementsOutside_) +
                       " leader, field or subfield element(s) outside the record read are not read");
    if (!out_.leaderGiven) head.push_back("The record holds no leader element");
    out_.notes.insert(out_.notes.begin(), head.begin(), head.end());
    return std::move(out_);
}

void RecordReading::Start(const XmlEvent& e) {
    platform::Yield();
    const Role parent = Parent();
    switch (parent) {
        case Role::PassedOver: Push(Role::PassedOver); return;
        case Role::Leader:
        case Role::ControlField:
        case Role::Subfield:
        case Role::InText: {
            const char* where = textTarget_ == Role::Leader         ? "the leader"
                                : textTarget_ == Role::ControlField ? "a control field"
                                                                    : "a subfield";
            const std::string note =
                "the element " + e.Name() + " inside " + where + " is not read as markup; its text is read";
            if (textTarget_ == Role::Leader) out_.notes.push_back(Line(e) + note);
            else out_.fields.back().notes.push_back(note);
            Push(Role::InText);
            return;
        }
        case Role::DataField:
            if (IsMarcElement(e, "subfield")) {
                MarcXmlField& field = out_.fields.back();
                field.subfields.emplace_back();
                TakeAttributes(e, {{"code", &field.subfields.back().code}}, field.notes, "");
                textTarget_ = Role::Subfield;
                Push(Role::Subfield);
            } else {
                out_.fields.back().notes.push_back("the element " + e.Name() + " inside a data field is not read");
                Push(Role::PassedOver);
            }
            return;
        case Role::Record: StartInRecord(e); return;
        case Role::Outside: break;
    }
    const bool isRecord = IsMarcElement(e, "record");
    const bool isField =
        IsMarcElement(e, "leader") || IsMarcElement(e, "controlfield") || IsMarcElement(e, "datafield");
    if (isRecord && phase_ == Phase::NotBegun) {
        phase_ = Phase::InRecordElement;
        recordNotes_ = out_.notes.size();
        std::optional<std::string> type;
        TakeAttributes(e, {{"type", &type}}, out_.notes, Line(e));
        Push(Role::Record);
    } else if (isRecord) {
        // Leader and fields outside any record element end with a record element.
        phase_ = Phase::Done;
        ++furtherRecords_;
        Push(Role::PassedOver);
    } else if (isField && (phase_ == Phase::NotBegun || phase_ == Phase::OutsideRecordElements)) {
        phase_ = Phase::OutsideRecordElements;
        StartInRecord(e);
    } else if (isField || IsMarcElement(e, "subfield")) {
        if (phase_ == Phase::Done) {
            ++elementsOutside_;
        } else {
            out_.notes.push_back(Line(e) + "a subfield element outside any data field is not read");
        }
        Push(Role::PassedOver);
    } else {
        Push(Role::Outside);
    }
}

void RecordReading::StartInRecord(const XmlEvent& e) {
    if (IsMarcElement(e, "leader")) {
        if (out_.leaderGiven) {
            out_.notes.push_back(Line(e) + "a further leader element is not read");
            Push(Role::PassedOver);
            return;
        }
        out_.leaderGiven = true;
        TakeAttributes(e, {}, out_.notes, Line(e));
        textTarget_ = Role::Leader;
        Push(Role::Leader);
        return;
    }
    const bool control = IsMarcElement(e, "controlfield");
    if (control || IsMarcElement(e, "datafield")) {
        MarcXmlField& field = out_.fields.emplace_back();
        field.controlElement = control;
        if (control) TakeAttributes(e, {{"tag", &field.tag}}, field.notes, "");
        else TakeAttributes(e, {{"tag", &field.tag}, {"ind1", &field.ind1}, {"ind2", &field.ind2}}, field.notes, "");
        textTarget_ = control ? Role::ControlField : Role::DataField;
        Push(control ? Role::ControlField : Role::DataField);
        return;
    }
    out_.notes.push_back(Line(e) + (IsMarcElement(e, "subfield")
                                        ? std::string("a subfield element outside any data field is not read")
                                        : "the element " + e.Name() + " inside the record is not read"));
    Push(Role::PassedOver);
}

void RecordReading::End() {
    const Role role = roles_.back();
    roles_.pop_back();
    if (role != Role::Record) return;
    if (out_.leaderGiven || !out_.fields.empty()) {
        phase_ = Phase::Done;
        return;
    }
    // A record element of nothing holds nothing to read; the next one is read.
    out_.notes.resize(recordNotes_);
    ++recordsPassedOver_;
    out_.notes.push_back("A record element that holds no leader and no field is passed over");
    phase_ = Phase::NotBegun;
}

std::string& RecordReading::TextTarget() {
    if (textTarget_ == Role::Leader) return out_.leader;
    MarcXmlField& field = out_.fields.back();
    return textTarget_ == Role::Subfield ? field.subfields.back().text : field.text;
}

void RecordReading::Text(const XmlEvent& e) {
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
            if (!IsBlankText(e.text))
                out_.notes.push_back(Line(e) + "text outside any field is not read: " + Quoted(e.text));
            break;
        case Role::DataField:
            if (!IsBlankText(e.text))
                out_.fields.back().notes.push_back("text outside any subfield is not read: " + Quoted(e.text));
            break;
        case Role::Outside:
        case Role::PassedOver: break;
    }
}

void RecordReading::TakeAttributes(const XmlEvent& e,
                                   std::vector<std::pair<std::string_view, std::optional<std::string>*>> taken,
                                   std::vector<std::string>& notes, const std::string& line) {
    for (const XmlAttribute& a : e.attributes) {
        const bool declaration = a.prefix == "xmlns" || (a.prefix.empty() && a.local == "xmlns");
        const bool documents = a.prefix == "xml" || a.prefix == "xsi" || a.uri == kSchemaInstanceNamespace;
        if (declaration || documents || (a.prefix.empty() && a.local == "id")) continue;
        const auto place = std::find_if(taken.begin(), taken.end(), [&](const auto& t) { return t.first == a.local; });
        if (a.prefix.empty() && place != taken.end()) {
            *place->second = a.value;
            continue;
        }
        notes.push_back(line + "the attribute " + a.Name() + "=" + Quoted(a.value) + " of the element " + e.Name() +
                        " is not read");
    }
}

}  // namespace

MarcXmlRecord ReadMarcXmlRecord(std::string_view document) { return RecordReading().Read(document); }

}  // namespace pellorin::marc::xml
