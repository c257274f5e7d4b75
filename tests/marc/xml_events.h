#pragma once
// The events of the XML reader written out, for the tests and the fuzz
// targets that compare them.
#include <functional>
#include <string>
#include <string_view>

#include "marc/xml/xml_pull_reader.h"

namespace pellorin::testing {

// The events of a document as text, one line each, a text's pieces joined;
// the reader is fed the document in pieces of `piece` octets when it asks
// for more, after `beforeFeeding` is called, and lets go of what it has read
// after each event.
inline std::string XmlEvents(marc::xml::XmlPullReader& reader, bool goOnPastErrors, std::size_t piece = 0,
                             std::string_view document = {}, const std::function<void()>& beforeFeeding = {}) {
    using marc::xml::XmlAttribute;
    using marc::xml::XmlEvent;
    using marc::xml::XmlEventKind;
    std::string out, text;
    std::size_t fed = 0;
    for (;;) {
        const XmlEvent& e = reader.Next();
        if (e.kind != XmlEventKind::Text && e.kind != XmlEventKind::NeedMore && !text.empty()) {
            out += "text " + text + "\n";
            text.clear();
        }
        switch (e.kind) {
            case XmlEventKind::NeedMore:
                if (beforeFeeding) beforeFeeding();
                reader.Feed(std::string_view(document).substr(fed, piece));
                fed += piece;
                if (fed >= document.size()) reader.Finish();
                continue;
            case XmlEventKind::StartElement: {
                out +=
                    "start " + e.Name() + " {" + std::string(e.uri) + "}" + (e.prefixUndeclared ? " undeclared" : "");
                for (const XmlAttribute& a : e.attributes) out += " " + a.Name() + "=" + a.value;
                out += e.empty ? " empty\n" : "\n";
                break;
            }
            case XmlEventKind::EndElement: out += "end " + e.Name() + "\n"; break;
            case XmlEventKind::Text: text += e.cdata ? "[" + std::string(e.text) + "]" : std::string(e.text); break;
            case XmlEventKind::Notice: out += "notice " + e.message + "\n"; break;
            case XmlEventKind::Unclosed: out += "unclosed " + e.message + "\n"; break;
            case XmlEventKind::Error:
                out += "error " + e.message + (e.cutShort ? " (cut short)" : "") + "\n";
                if (!goOnPastErrors) return out;
                break;
            case XmlEventKind::End: return out + "end\n";
        }
        // What is read is not asked for again.
        reader.Discard(e.end);
    }
}

}  // namespace pellorin::testing
