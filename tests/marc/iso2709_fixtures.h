#pragma once
// Small ISO 2709 records built in the tests: a leader and a list of fields,
// each given as tag and field data (indicators and subfields for a variable
// field, written with '$' for the subfield delimiter).
#include <string>
#include <utility>
#include <vector>

namespace pellorin::testing {

inline std::string Sfd(std::string text) {
    for (char& c : text)
        if (c == '$') c = '\x1F';
    return text;
}

struct FixtureField {
    std::string tag;
    std::string data;  // '$' stands for the delimiter
};

// A number as a directory or leader writes it: `width` digits, zeros in front.
inline std::string ZeroPad(std::size_t n, std::size_t width) {
    const std::string s = std::to_string(n);
    return std::string(width - s.size(), '0') + s;
}

// Builds the record text; the leader's numbers are filled in.
inline std::string BuildRecord(std::string leader, const std::vector<FixtureField>& fields) {
    std::string directory, data;
    for (const auto& f : fields) {
        const std::string text = Sfd(f.data) + "\x1E";
        directory += f.tag + ZeroPad(text.size(), 4) + ZeroPad(data.size(), 5);
        data += text;
    }
    std::string out = leader + directory + "\x1E";
    const std::size_t base = out.size();
    out += data + "\x1D";
    out.replace(12, 5, ZeroPad(base, 5));
    out.replace(0, 5, ZeroPad(out.size(), 5));
    return out;
}

// The fields of an ISO 2709 record in directory order, read apart from the
// record object: each its tag and its data (indicators included, the field
// terminator left off). The entries must lie inside the text.
inline std::vector<std::pair<std::string, std::string>> IsoFields(const std::string& rec) {
    std::vector<std::pair<std::string, std::string>> out;
    if (rec.size() < 24) return out;
    const std::size_t base = std::stoul(rec.substr(12, 5));
    for (std::size_t at = 24; at + 12 <= base && rec[at] != '\x1E'; at += 12) {
        const std::size_t len = std::stoul(rec.substr(at + 3, 4));
        const std::size_t start = std::stoul(rec.substr(at + 7, 5));
        std::string data = rec.substr(base + start, len);
        if (!data.empty() && data.back() == '\x1E') data.pop_back();
        out.emplace_back(rec.substr(at, 3), data);
    }
    return out;
}

inline std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else out += c;
    }
    return out;
}

// The fixture fields as a MARCXML record ('$' starts a subfield).
inline std::string XmlRecord(const std::string& leader, const std::vector<FixtureField>& fields) {
    std::string xml = "<record xmlns=\"http://www.loc.gov/MARC21/slim\"><leader>" + leader + "</leader>";
    for (const FixtureField& f : fields) {
        if (f.tag < "010") {
            xml += "<controlfield tag=\"" + f.tag + "\">" + XmlEscaped(f.data) + "</controlfield>";
            continue;
        }
        xml += "<datafield tag=\"" + f.tag + "\" ind1=\"" + f.data.substr(0, 1) + "\" ind2=\"" + f.data.substr(1, 1) +
               "\">";
        const std::string text = f.data.substr(2);
        for (std::size_t at = text.find('$'); at != std::string::npos;) {
            const std::size_t next = text.find('$', at + 1);
            xml += "<subfield code=\"" + text.substr(at + 1, 1) + "\">" +
                   XmlEscaped(text.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2)) +
                   "</subfield>";
            at = next;
        }
        xml += "</datafield>";
    }
    return xml + "</record>";
}

inline const char* kBookLeader = "00000nam a2200000 i 4500";

// MARC-8 text of 4,900 e-acutes: a field holding it fits ISO 2709 in MARC-8
// (two octets a letter) but not in UTF-8 (three).
inline std::string Marc8TextTooLongInUtf8() {
    std::string text;
    for (int i = 0; i < 4900; ++i)
        text +=
            "\xE2"
            "e";
    return text;
}

inline std::string BookRecord() {
    return BuildRecord(kBookLeader, {
                                        {"001", "ocm12345678"},
                                        {"005", "20240101120000.0"},
                                        {"008", "850311s1985    nyu           000 0 eng d"},
                                        {"020", "  $a0394543041"},
                                        {"100", "1 $aSmith, John,$d1950-"},
                                        {"245", "10$aHamlet$h[videorecording] :$ba tragedy /$cby X."},
                                        {"650", " 0$aDrama.$vCriticism."},
                                        {"650", " 0$aTragedy."},
                                        {"700", "1 $aJones, Mary."},
                                    });
}

}  // namespace pellorin::testing
