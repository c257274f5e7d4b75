// Field order and subfield order: the tables of the kinds of record, their
// built-in defaults, the reading of the validation folder's configuration
// files, the row of the current field's tag and the ranks of a subfield's
// code in it.
#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <mutex>
#include <span>

#include "marc/io/iso2709.h"
#include "marc/record/format.h"
#include "marc/record/ini.h"
#include "marc/record/record.h"
#include "marc/record/tags.h"
#include "platform/config_folder.h"
#include "platform/profile.h"

namespace pellorin {

namespace {

// Ties a tag to the pattern its subfield-order row is parsed from. In the pattern, each code
// outside braces is a group of its own, and a brace encloses a group of codes. A '#', '!', '^' or
// '@' right after '{' sets that group's kind.
struct SfdOrderPattern {
    const char* Tag;
    const char* Pattern;
};

// Authority patterns, parsed into a shared table only when BuiltInSfdOrder is first asked for kind
// 'A'. A tag's groups keep the order written here.
constexpr SfdOrderPattern kDefaultSfdOrderAuth[] = {
    {"010", "az"},
    {"014", "6a"},
    {"016", "az2"},
    {"017", "6ab"},
    {"020", "6{#acz}"},
    {"022", "6{#ayz}"},
    {"035", "6az"},
    {"040", "6abcdef"},
    {"045", "abc"},
    {"050", "6{#abd}5"},
    {"052", "ab"},
    {"053", "abcd"},
    {"055", "6abd5"},
    {"060", "6{#abd}5"},
    {"066", "{abc}"},
    {"070", "6{#abd}"},
    {"072", "6ax2"},
    {"073", "6az"},
    {"082", "6{#abd}25"},
    {"083", "6{#abcz}25"},
    {"086", "6{#adz}25"},
    {"087", "6{abc}"},
    {"100", "6a{#qbcdek}{u4}{!tkfghlmnoprs}{#vxyz}"},
    {"110", "6a{#bcdgkn}{eu4}{!tfhldgknmoprs}{#vxyz}"},
    {"111", "6a{#bqdceng}{u4}{!tnfhklps}{#vxyz}"},
    {"130", "6a{#nplfksdhmorgt}{#vxyz}"},
    {"150", "6a{#vxyz}"},
    {"151", "6a{#vxyz}"},
    {"155", "6a{#vxyz}"},
    {"180", "6{^xvyz}"},
    {"181", "6{^zvxy}"},
    {"182", "6{^yvxz}"},
    {"183", "6{^vxyz}"},
    {"400", "6wa{#qbcdek}{u4}{!tkfghlmnoprs}{#vxyz}"},
    {"410", "{6}{w}{a}{#bcdgkn}{eu4}{!tfhldgknmoprs}{#vxyz}"},
    {"411", "6wa{#bqdceng}{u4}{!tnfhklps}{#vxyz}"},
    {"430", "6wa{#nplfksdhmorgt}{#vxyz}"},
    {"450", "6wa{#vxyz}"},
    {"451", "6wa{#vxyz}"},
    {"455", "6wa{#vxyz}"},
    {"480", "6w{^xvyz}"},
    {"481", "6w{^zvxy}"},
    {"482", "6w{^yvxz}"},
    {"483", "6w{^vxyz}"},
    {"500", "6wa{#qbcdek}{u4}{!tkfghlmnoprs}{#vxyz}"},
    {"510", "6wa{#bcdgkn}{eu4}{!tfhldgknmoprs}{#vxyz}"},
    {"511", "6wa{#bqdceng}{u4}{!tnfhklps}{#vxyz}"},
    {"530", "6wa{#nplfksdhmorgt}{#vxyz}"},
    {"550", "6wa{#vxyz}"},
    {"551", "6wa{#vxyz}"},
    {"555", "6wa{#vxyz}"},
    {"580", "6w{^xvyz}"},
    {"581", "6w{^zvxy}"},
    {"582", "6w{^yvxz}"},
    {"583", "6w{^vxyz}"},
    {"700", "68wa{#qbcdek}{u4}{!tkfghlmnoprs}{#vxyz}205"},
    {"710", "68wa{#bcdgkn}{eu4}{!tfhldgknmoprs}{#vxyz}205"},
    {"711", "68wa{#bqdceng}{u4}{!tnfhklps}{#vxyz}205"},
    {"730", "68wa{#nplfksdhmorgt}{#vxyz}205"},
    {"750", "68wa{#vxyz}205"},
    {"751", "68wa{#vxyz}205"},
    {"755", "68wa{#vxyz}205"},
    {"780", "68w{^xvyz}205"},
    {"781", "68w{^zvxy}205"},
    {"782", "68w{^yvxz}205"},
    {"783", "68w{^vxyz}205"},
    {"788", "6{#ai}25"},
};
// Bibliographic patterns, parsed the same way for kind 'B'. For example,
// "6a{#bcdgq}{eu4}{!tfgklnp}" yields the groups 6, a, bcdgq of kind 1, eu4 of kind 0 and tfgklnp
// of kind 2.
constexpr SfdOrderPattern kDefaultSfdOrderBib[] = {
    {"010", "abz"},
    {"013", "6a{#bcdef}"},
    {"015", "6a"},
    {"016", "az2"},
    {"017", "6ab"},
    {"020", "6{^abcz}"},
    {"022", "6{^ayz}"},
    {"024", "6{^acdz}2"},
    {"027", "6az"},
    {"028", "6ab"},
    {"030", "6az"},
    {"032", "6ab"},
    {"033", "63{^abc}"},
    {"034", "6a{#bcdefghjkmnpst}"},
    {"035", "6az"},
    {"036", "6ab"},
    {"037", "6a{#bcfgn}"},
    {"040", "6abc{#de}"},
    {"041", "6a{#bcdefgh}"},
    {"043", "6ab2"},
    {"044", "6abc2"},
    {"045", "6abc"},
    {"046", "6abcde"},
    {"048", "ab"},
    {"050", "3{#ab}"},
    {"051", "abc"},
    {"052", "6abd2"},
    {"055", "ab2"},
    {"060", "{#ab}"},
    {"061", "{#abc}"},
    {"066", "{abc}"},
    {"070", "{#ab}"},
    {"071", "{#abc}"},
    {"072", "6ax2"},
    {"074", "az"},
    {"080", "6abx2"},
    {"082", "{^ab}2"},
    {"084", "6ab2"},
    {"086", "6az2"},
    {"088", "6az"},
    {"100", "6a{#bcdgq}{eu4}{!tfgklnp}"},
    {"110", "6a{#bcdgkn}{eu4}{!tdfghlkmnoprs}"},
    {"111", "6a{#bcdegnq}{u4}{!tfhklnps}"},
    {"130", "6a{#dfghklmnoprst}"},
    {"210", "6ab2"},
    {"222", "6ab"},
    {"240", "6a{#dfghklmnoprs}"},
    {"242", "6a{#bchnpy}"},
    {"243", "6a{#dfghklmnoprs}"},
    {"245", "6a{#bcfghknps}"},
    {"246", "6{i}{!abfghnp}5"},
    {"247", "6a{#bfghnpx}"},
    {"250", "6ab"},
    {"254", "6a"},
    {"255", "6abcdefg"},
    {"256", "6a"},
    {"257", "6a"},
    {"260", "63{#abcdefg}"},
    {"261", "6{#abdef}"},
    {"262", "6{#abckl}"},
    {"264", "63{#abc}"},
    {"270", "6{#abcdefghijklmnpqrz}4"},
    {"300", "63{#abcefg}"},
    {"306", "6a"},
    {"307", "6ab"},
    {"310", "6ab"},
    {"321", "6ab"},
    {"340", "63{#abcdefhi}"},
    {"342", "6{#abcdefghijklmnopqrstuvw}2"},
    {"343", "6{#abcdefghi}"},
    {"351", "63{#abc}"},
    {"352", "6{#abcdefgi}"},
    {"355", "6{#abcdefghj}"},
    {"357", "6{#abcg}"},
    {"362", "6az"},
    {"400", "6a{#qbcdek}{u4}{!tkfghlmnoprs}{#vx}"},
    {"410", "6a{#bcdgkn}{eu4}{!tfhldgknmoprs}{#vx}"},
    {"411", "6a{#bqdceng}{u4}{!tnfhklps}{#vx}"},
    {"440", "6a{#np}{#xv}"},
    {"490", "63{^alvx}"},
    {"500", "63a5"},
    {"501", "6a5"},
    {"502", "6a"},
    {"504", "6ab"},
    {"505", "6{#agrt}"},
    {"506", "63a{#bcde}5"},
    {"507", "6ab"},
    {"508", "6a"},
    {"510", "63a{#bcx}"},
    {"511", "6a"},
    {"513", "6ab"},
    {"514", "6a{#bcdefghijkm}"},
    {"515", "6a"},
    {"516", "6a"},
    {"518", "63a"},
    {"520", "63ab"},
    {"521", "63ab"},
    {"522", "6a"},
    {"524", "63a2"},
    {"525", "6a"},
    {"526", "6{i}{#abcdxz}5"},
    {"530", "63abcd"},
    {"533", "63a{#bcdefmn}7"},
    {"534", "63p{#atbmceflnzxk}"},
    {"535", "63a{#bcdg}"},
    {"536", "6a{#bcdefgh}"},
    {"538", "6a"},
    {"540", "63abcd5"},
    {"541", "63{#abcdefhno}5"},
    {"544", "63{#abcden}"},
    {"545", "6ab"},
    {"546", "63ab"},
    {"547", "6a"},
    {"550", "6a"},
    {"551", "6a{#bcdefghijklmnop}"},
    {"555", "63a{#bcd}"},
    {"556", "6az"},
    {"561", "63a5"},
    {"562", "63{#abcde}5"},
    {"565", "63a{#bcde}"},
    {"567", "6a"},
    {"580", "6a"},
    {"581", "63az"},
    {"583", "63a{#bcdefhijklnoxz}5"},
    {"584", "63ab5"},
    {"585", "63a5"},
    {"586", "63a"},
    {"600", "63a{#bcdgq}{eu4}{!tfgklmnoprs}{#vxyz}20"},
    {"610", "63a{#bcdgkn}{eu4}{!tfhldgknmoprs}{#vxyz}2"},
    {"611", "63a{#bqdceng}{u4}{!tnfhklps}{#vxyz}2"},
    {"630", "63a{#nplfksdhmorgt}{#vxyz}2"},
    {"650", "63a{#bcde}{#vxyz}2"},
    {"651", "63a{#vxyz}2"},
    {"653", "6a"},
    {"654", "{#abcvyz}23"},
    {"655", "63a{#bc}{#vxyz}25"},
    {"656", "63ak{#vxyz}2"},
    {"657", "63a{#vxyz}2"},
    {"658", "6a{#bcd}2"},
    {"700", "63a{#qbcdek}{u4}{!tkfghlmnoprsx}5"},
    {"710", "63a{#bcdgkn}{eu4}{!tfhldgknmoprsx}5"},
    {"711", "63a{#bqdceng}{u4}{!tnfhklpsx}5"},
    {"720", "6a{e4}"},
    {"730", "63a{#nplfksdhmorgtx}5"},
    {"740", "6a{#hnp}5"},
    {"752", "6abcd"},
    {"753", "6abc"},
    {"754", "6a2"},
    {"760", "67{#abcdghimnostwxy}"},
    {"762", "67{#abcdghimnostwxy}"},
    {"765", "67{#abcdghikmnorstuwxyz}"},
    {"767", "67{#abcdghikmnorstuwxyz}"},
    {"770", "67{#abcdghikmnorstuwxyz}"},
    {"772", "67{#abcdghikmnorstuwxyz}"},
    {"773", "673{#abdghikmnoprstuwxyz}"},
    {"774", "67{#abcdghikmnorstuwxyz}"},
    {"775", "67{#abcdefghikmnorstuwxyz}"},
    {"776", "67{#abcdghikmnorstuwxyz}"},
    {"777", "67{#abcdghikmnostwxy}"},
    {"780", "67{#abcdghikmnorstuwxyz}"},
    {"785", "67{#abcdghikmnorstuwxyz}"},
    {"786", "67{#abcdghijkmnorstuvwxyz}"},
    {"787", "67{#abcdghikmnorstuwxyz}"},
    {"800", "6a{#qbcdek}{u4}{!tkfghlmnoprs}v"},
    {"810", "6a{#bcdgkn}{eu4}{!tfhldgknmoprs}v"},
    {"811", "6a{#bqdceng}{u4}{!tnfhklps}v"},
    {"830", "63a{#nplfksdhmorgt}vx"},
    {"891", "9{638}{abcdefghijklmnouvwxyz}"},
};

// Holdings and the other kinds: any code in any order.
constexpr SfdOrderPattern kDefaultSfdOrderAnyKind[] = {{"999", "{#abcdefghijklmnopqrstuvwxyz0123456789}"}};

// The codes of the catch-all group. FinishSfdOrderTable compares a row's last group with this
// exact string to tell whether the row is already finished.
constexpr const char* kAnyCode = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSectionLimit = 32000;

// The lines of one section of a configuration file, at most the first 32000
// characters of the section (lines joined by one separator each).
std::vector<std::string> ReadSectionLines(const std::string& section, const std::string& fileName) {
    std::vector<std::string> lines = platform::ReadProfileSection(section, fileName);
    std::size_t used = 0;
    // Each kept line counts its length plus one separator. With lines of 20000 and 15000
    // characters, used is 20001 after the first line, and 20001+15000 > 32000 cuts the second to
    // 11999 and drops any lines after it.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (used + lines[i].size() > kSectionLimit) {
            lines[i].resize(kSectionLimit - used);
            lines.resize(i + 1);
            if (lines.back().empty()) lines.pop_back();
            break;
        }
        used += lines[i].size() + 1;
    }
    return lines;
}

// The sort method a field-order file names by a keyword.
int FldOrderMethodFromName(const std::string& keyword) {
    std::string k;
    // Only ASCII letters are uppercased, so keywords match without regard to case while other
    // characters must match exactly.
    for (char c : keyword) k += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    const struct {
        const char* Name;
        int Method;
    } names[] = {{"TAG", 6},     {"T", 6},          {"7", 1},        {"INDICATOR1", 11}, {"1", 11},        {"IND1", 11},
                 {"INDIC1", 11}, {"INDICATOR2", 3}, {"2", 3},        {"IND2", 3},        {"INDIC2", 3},    {"LOCAL", 4},
                 {"5", 4},       {"NUC", 4},        {"SFD2", 14},    {"SFD8", 7},        {"REFERENCE", 5}, {"REF", 5},
                 {"PAIRED", 8},  {"P", 8},          {"PAIR", 8},     {"PAIRED LC", 10},  {"PAIREDLC", 10}, {"PLC", 10},
                 {"P LC", 10},   {"PAIRLC", 10},    {"PAIR LC", 10}, {"RDA33X", 12},     {"SUBFIELDC", 13}};
    for (const auto& n : names)
        if (k == n.Name) return n.Method;
    // An unknown keyword, including an empty one or "Generic", gives method 2.
    return 2;
}

}  // namespace

// ---------------------------------------------------------------- field order from the folder

void Utf8MarcRecordClass::SetFldOrderFolder(const std::string& vNewValue) {
    // The folder is set only while no fields are held and the value is non-empty. The slash is
    // added before comparing, so "x" followed by "x/" counts as the same folder and changes
    // nothing.
    if (FldCount() != 0 || vNewValue.empty()) return;
    std::string folder = vNewValue;
    if (folder.back() != '/') folder += '/';
    if (folder == fldOrderFolder_) return;
    fldOrderFolder_ = folder;
    const struct {
        const char* Kind;
        const char* File;
    } groups[] = {{"B", "bibsup.cfg"}, {"H", "holdsup.cfg"}, {"A", "authsup.cfg"}};
    // Each kind's tables are emptied before its file is read. A file with no SubfieldOrder section
    // leaves that kind's table empty, so SetDefaultSfdOrderOf later installs the built-in patterns
    // for it.
    for (const auto& g : groups) {
        ClearFldOrder(g.Kind);
        SetFldOrderFromFile(g.Kind, folder + g.File);
        ClearSfdOrder(g.Kind);
        SetSfdOrderFromFile(g.Kind, folder + g.File);
    }
}

// The ExtendedFieldOrder section is used whenever it has lines, and FieldOrder only when it has
// none. Every rule from the file is appended before the final 001-999 rule.
void Utf8MarcRecordClass::SetFldOrderFromFile(const std::string& kind, const std::string& fileName) {
    ClearFldOrder(kind);
    std::int64_t equals = 0;
    const std::vector<std::string> extended = ReadSectionLines("ExtendedFieldOrder", fileName);
    if (!extended.empty()) {
        for (const std::string& line : extended) {
            if (!Ini::IsIniKeyLine(line, equals)) continue;
            // A value reads as a range, then a blank, then a keyword. "100-199 Tag" gives rule
            // 100-199 with method 6. "245" alone gives begin and end "245" and an empty keyword,
            // which means method 2.
            const std::string value = line.substr(line.find('=') + 1);
            const std::size_t blank = value.find(' ');
            const std::string range = value.substr(0, blank);
            const std::string keyword = blank == std::string::npos ? "" : value.substr(blank + 1);
            const std::size_t dash = range.find('-');
            const std::string begin = range.substr(0, dash);
            const std::string end = dash == std::string::npos ? range : range.substr(dash + 1);
            SetFldOrder(kind, begin, end, FldOrderMethodFromName(keyword));
        }
    } else {
        for (const std::string& line : ReadSectionLines("FieldOrder", fileName)) {
            if (!Ini::IsIniKeyLine(line, equals)) continue;
            const std::string digit = line.substr(0, 1);
            const int method = FldOrderMethodFromName(line.substr(line.find('=') + 1));
            // A key starting with 0 splits its hundred: 001-009 always sort by tag (method 6), and
            // 010-099 use the keyword. A key starting with 5 and the value "Ref" gives 500-599 in
            // reference order (method 5).
            if (digit == "0") {
                SetFldOrder(kind, "001", "009", 6);
                SetFldOrder(kind, "010", "099", method);
            } else {
                SetFldOrder(kind, digit + "00", digit + "99", method);
            }
        }
    }
    // "Generic" matches no name in the table, so this closing rule carries method 2.
    SetFldOrder(kind, "001", "999", FldOrderMethodFromName("Generic"));
}

// Produces one line per rule, joined by CR LF. Methods without a case here, such as 7, 8, 10, 12,
// 13 and 14, all read "in generic order".
std::string Utf8MarcRecordClass::DescribeFldOrder(const FldOrderTable& table) const {
    std::string out;
    for (const FldOrderRule& rule : table.Rules) {
        const char* summary;
        switch (rule.SortMethod) {
            case 1: summary = " by LCRI 21.30J"; break;
            case 3: summary = " by second indicator"; break;
            case 4: summary = " local $5 comes first"; break;
            case 5: summary = " in reference order"; break;
            case 6: summary = " by tag"; break;
            case 11: summary = " by first indicator"; break;
            default: summary = " in generic order"; break;
        }
        if (!out.empty()) out += "\r\n";
        out += rule.BeginTag + "-" + rule.EndTag + summary;
    }
    return out;
}

// Only A, B and H have field-order tables; any other type gives an empty string. sType is read but
// not changed.
std::string Utf8MarcRecordClass::SummarizeFieldOrderInstructions(std::string& sType) const {
    if (sType == "A") return DescribeFldOrder(fldOrderAuth_);
    if (sType == "B") return DescribeFldOrder(fldOrderBib_);
    if (sType == "H") return DescribeFldOrder(fldOrderHold_);
    return "";
}

// Without a current field nothing happens, so FldReplace always has a field to replace.
void Utf8MarcRecordClass::FldReset(const std::string& sTag, const std::string& sIndicators, const std::string& sField) {
    if (CurFld()) FldReplace(sTag, sIndicators, sField);
}

// ---------------------------------------------------------------- subfield-order tables

Utf8MarcRecordClass::SharedSfdOrderTable& Utf8MarcRecordClass::SfdOrderTableSlot(const std::string& format) {
    // A table about to change leaves the row the last field chose in it chosen.
    SelectPendingSfdOrderRow();
    // The slot is a member of this non-const object, so casting away the const of
    // SfdOrderTableOfGroup's result is allowed here.
    return const_cast<SharedSfdOrderTable&>(SfdOrderTableOfGroup(format));
}

const Utf8MarcRecordClass::SharedSfdOrderTable& Utf8MarcRecordClass::SfdOrderTableOfGroup(
    const std::string& format) const {
    // Every kind other than A, B and H shares the one sfdOrderOther_ slot.
    switch (marc::record::FormatKind(format)) {
        case 'A': return sfdOrderAuth_;
        case 'B': return sfdOrderBib_;
        case 'H': return sfdOrderHold_;
        default: return sfdOrderOther_;
    }
}

// An empty slot reads as an empty static table. Going through SfdOrderTableSlot first settles any
// pending row choice.
const Utf8MarcRecordClass::SfdOrderTable& Utf8MarcRecordClass::SfdOrderTableOf(const std::string& format) {
    static const SfdOrderTable kEmpty;
    const SharedSfdOrderTable& table = SfdOrderTableSlot(format);
    return table ? *table : kEmpty;
}

// A table another owner also holds (another record, the built-in tables, the
// current row) is copied first.
Utf8MarcRecordClass::SfdOrderTable& Utf8MarcRecordClass::WritableSfdOrderTable(const std::string& format) {
    // This is copy-on-write. If the current row also holds the table, use_count is 2 and the copy
    // is changed instead, so the chosen table and its indexes stay as they were.
    SharedSfdOrderTable& table = SfdOrderTableSlot(format);
    if (!table) table = std::make_shared<SfdOrderTable>();
    else if (table.use_count() > 1) table = std::make_shared<SfdOrderTable>(*table);
    return *table;
}

// Only this record's pointer is dropped. Other owners, such as built-in tables or other records,
// keep the table.
void Utf8MarcRecordClass::ClearSfdOrder(const std::string& sMarcFormat) { SfdOrderTableSlot(sMarcFormat).reset(); }

void Utf8MarcRecordClass::SetSfdOrder(const std::string& sMarcFormat, const std::string& sTag,
                                      const std::string& sInstruction) {
    // Subfield order can change only while no fields are held.
    if (FldCount() != 0) return;
    ParseSfdOrderPattern(WritableSfdOrderTable(sMarcFormat), sTag, sInstruction);
}

void Utf8MarcRecordClass::ParseSfdOrderPattern(SfdOrderTable& table, const std::string& tag,
                                               const std::string& pattern) {
    // The tag's existing row, or a newly appended one, is reset. Changing() first discards the
    // row's code index, which would no longer match.
    SfdOrderRow& row = table.Rows[table.RowOfTagAdding(tag)].Changing();
    row = SfdOrderRow{};
    // A group per brace and per code outside braces at most, and the
    // catch-all group finishing adds
    std::size_t groups = 1;
    bool braced = false;
    for (const char c : pattern) {
        if (c == '{' || c == '}') braced = c == '{';
        if (c == '{' || (!braced && c != '}')) ++groups;
    }
    row.Groups.reserve(groups);
    std::string pending;
    int pendingType = 0;
    bool inGroup = false;
    std::array<bool, 256> seen{};
    auto addGroup = [&]() {
        row.Groups.push_back({pendingType, std::move(pending)});
        pending.clear();
        pendingType = 0;
    };
    constexpr std::string_view markers = "#!^@";
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '{') {
            inGroup = true;
            if (!pending.empty()) addGroup();
            // A marker counts only as the character right after '{'. Its index in "#!^@" plus one
            // gives kinds 1 to 4, and a brace without a marker gives kind 0.
            const std::size_t marker = i + 1 < pattern.size() ? markers.find(pattern[i + 1]) : std::string::npos;
            if (marker != std::string::npos) {
                pendingType = static_cast<int>(marker) + 1;
                ++i;
            }
        } else if (c == '}') {
            if (!pending.empty()) addGroup();
            inGroup = false;
        } else if (inGroup) {
            pending += c;
            // Only codes inside braces are tracked. Each repeat of a code, in any braced group of
            // the row, appends it to AmbiguousCodes again.
            bool& named = seen[static_cast<unsigned char>(c)];
            if (named) row.AmbiguousCodes += c;
            named = true;
        } else {
            // A code outside braces becomes a group of kind 0 by itself.
            pending.assign(1, c);
            addGroup();
        }
    }
    // A group left open at the end of the pattern is still added.
    if (!pending.empty()) addGroup();
}

Utf8MarcRecordClass::SharedSfdOrderTable Utf8MarcRecordClass::ParseBuiltInSfdOrder(char kind, bool finished) {
    using Patterns = std::span<const SfdOrderPattern>;
    // Kinds other than A and B get the single 999 row that allows any code in any order.
    const Patterns patterns = kind == 'A'   ? Patterns(kDefaultSfdOrderAuth)
                              : kind == 'B' ? Patterns(kDefaultSfdOrderBib)
                                            : Patterns(kDefaultSfdOrderAnyKind);
    auto table = std::make_shared<SfdOrderTable>();
    // The extra row is room for the XXX row that finishing appends.
    table->Rows.reserve(patterns.size() + 1);
    for (const SfdOrderPattern& p : patterns) ParseSfdOrderPattern(*table, p.Tag, p.Pattern);
    if (finished) FinishSfdOrderTable(*table);
    return table;
}

// Returns one shared table per kind and finish flag, for six tables in all. Records that install
// the same one share it until WritableSfdOrderTable copies it for a change.
const Utf8MarcRecordClass::SharedSfdOrderTable& Utf8MarcRecordClass::BuiltInSfdOrder(char kind, bool finished) {
    // Each table is parsed when first asked for: a program that reads one
    // kind of record parses no other kind's patterns.
    struct Parsed {
        std::once_flag Once;
        SharedSfdOrderTable Table;
    };
    static Parsed tables[3][2];
    const std::size_t group = kind == 'A' ? 0 : kind == 'B' ? 1 : 2;
    Parsed& each = tables[group][finished ? 1 : 0];
    // call_once parses each table a single time, even when several threads ask for it first at
    // once.
    std::call_once(each.Once, [&] { each.Table = ParseBuiltInSfdOrder(kind, finished); });
    return each.Table;
}

void Utf8MarcRecordClass::InstallBuiltInSfdOrder(const std::string& format, bool finished) {
    ClearSfdOrder(format);
    // The slot is cleared either way, but the built-in table goes in only while no fields are
    // held, so a call with fields present leaves the kind empty.
    if (FldCount() == 0) SfdOrderTableSlot(format) = BuiltInSfdOrder(marc::record::FormatKind(format), finished);
}

// The subfield-order step of starting a record: the built-in patterns for a
// kind whose table is empty, and the catch-all row.
void Utf8MarcRecordClass::SetDefaultSfdOrderOf(const std::string& format) {
    // Built-in patterns replace only an empty or missing table; one read from a file is kept.
    // Either way, the table is then finished.
    if (SfdOrderTableOf(format).Rows.empty()) InstallBuiltInSfdOrder(format, true);
    FinishSfdOrder(format);
}

void Utf8MarcRecordClass::SetSfdOrderFromFile(const std::string& kind, const std::string& fileName) {
    std::ofstream trace;
    // Each traced call writes its own file, numbered with three digits. If that file cannot be
    // opened, debugging is turned off for later calls too.
    if (debugOn_) {
        const std::string folder = debugFilePath_.empty() ? platform::ConfigFolder() : debugFilePath_;
        ++sfdOrderTraceCount_;
        trace.open(
            folder + "MarcRecordDebug.SetSfdOrderFromFile." + marc::io::ZeroPadded(sfdOrderTraceCount_, 3) + ".txt",
            std::ios::binary | std::ios::trunc);
        if (!trace) debugOn_ = false;
    }
    const std::vector<std::string> lines = ReadSectionLines("SubfieldOrder", fileName);
    if (trace.is_open()) {
        std::string received;
        for (std::size_t i = 0; i < lines.size(); ++i) received += (i ? "\r\n" : "") + lines[i];
        trace << "****************************\r\n"
              << "Read section SubfieldOrder from " << fileName << "\r\n"
              << "Received:\r\n"
              << received << "\r\n";
    }
    std::int64_t equals = 0;
    for (const std::string& line : lines) {
        // Only lines with equals == 4 are used. The first three characters become the tag and
        // everything after the fourth becomes the pattern, so "245=6ab" gives tag "245" and
        // pattern "6ab".
        if (Ini::IsIniKeyLine(line, equals) && equals == 4) SetSfdOrder(kind, line.substr(0, 3), line.substr(4));
    }
}

void Utf8MarcRecordClass::FinishSfdOrder(const std::string& format) {
    const std::vector<SfdOrderTableRow>& rows = SfdOrderTableOf(format).Rows;
    // A table whose last row is XXX counts as finished and is neither changed nor copied.
    if (!rows.empty() && rows.back().Tag == "XXX") return;
    FinishSfdOrderTable(WritableSfdOrderTable(format));
}

void Utf8MarcRecordClass::FinishSfdOrderTable(SfdOrderTable& table) {
    for (SfdOrderTableRow& each : table.Rows) {
        // Each row gets a trailing catch-all group of kind 1, unless its last group already holds
        // exactly kAnyCode, so repeated finishing does not stack them.
        if (each.Row().Groups.empty() || each.Row().Groups.back().Codes != kAnyCode)
            each.Changing().Groups.push_back({1, kAnyCode});
    }
    // The XXX row, holding only the catch-all group, is the last row. SelectSfdOrderRow falls back
    // to it for any tag without a row.
    table.Rows[table.RowOfTagAdding("XXX")].Changing().Groups.push_back({1, kAnyCode});
}

// A table holding only the XXX row. It orders a kind whose own table is empty or missing.
const Utf8MarcRecordClass::SharedSfdOrderTable& Utf8MarcRecordClass::CatchAllSfdOrder() {
    static const SharedSfdOrderTable kCatchAll = [] {
        auto table = std::make_shared<SfdOrderTable>();
        FinishSfdOrderTable(*table);
        return table;
    }();
    return kCatchAll;
}

// The first row of the tag but the last row, else the last row. The current
// row shares its table, so the table it points into never changes in place.
namespace {

// The number of a three-digit tag, or -1.
int TagNumber(std::string_view tag) {
    if (!marc::record::IsDigitTag(tag)) return -1;
    // For example, "245" gives 245. A tag that IsDigitTag rejects, such as "LDR", gives -1 and is
    // looked up by name instead.
    return (tag[0] - '0') * 100 + (tag[1] - '0') * 10 + (tag[2] - '0');
}

// The rank given where the code first stands in the group's codes (npos:
// nowhere) and whether it is the group's first code.
marc::record::SfdRank SfdRankAt(const SfdOrderGroup& group, int number, std::size_t at, bool leads) {
    // The group number fills the upper 32 bits and the place the lower ones. In group 0 every code
    // ranks 0. In group 2 of kind 0, a code at index 1 ranks (2<<32)|2, and a code absent from
    // that group ranks (2<<32)|0.
    std::int64_t place = 0;
    if (number != 0 && group.Kind == 0) place = at == std::string::npos ? 0 : static_cast<std::int64_t>(at) + 1;
    else if (number != 0 && group.Kind == 2) place = leads ? 0 : 1;
    return static_cast<marc::record::SfdRank>(number) << 32 | place;
}

// A code falls into the first group but the last that names it (after a
// subfield t, for a code named in several groups, the first that also names
// "t"), else into the last group. Within a group other than the first, a
// group of kind 0 ranks the codes as it lists them, one of kind 2 puts its
// first code before the others, and the other kinds rank them alike.
marc::record::SfdRank SfdRankInGroup(const SfdOrderRow& row, int number, std::string_view code) {
    // number must be a valid group index. An empty code, or one the group lacks, ranks by the
    // group alone.
    const SfdOrderGroup& group = row.Groups[static_cast<std::size_t>(number)];
    return SfdRankAt(group, number, code.empty() ? std::string::npos : group.Codes.find(code),
                     code == std::string_view(group.Codes).substr(0, 1));
}

}  // namespace

// A tag that already has a row gets that row back, so a repeated tag never adds a second row
// through this call.
std::size_t Utf8MarcRecordClass::SfdOrderTable::RowOfTagAdding(const std::string& tag) {
    std::size_t row = FirstRowOf(tag);
    if (row < Rows.size()) return row;
    row = Rows.size();
    if (const int number = TagNumber(tag); number >= 0)
        FirstRowOfNumber[static_cast<std::size_t>(number)] = static_cast<std::int32_t>(row);
    else FirstRowOfOtherTag.emplace(tag, row);
    Rows.emplace_back(tag);
    return row;
}

std::size_t Utf8MarcRecordClass::SfdOrderTable::FirstRowOf(const std::string& tag) const {
    if (const int number = TagNumber(tag); number >= 0) {
        const std::int32_t row = FirstRowOfNumber[static_cast<std::size_t>(number)];
        // -1 marks a number with no row. Returning Rows.size() serves as "not found" for callers
        // that compare with it.
        return row < 0 ? Rows.size() : static_cast<std::size_t>(row);
    }
    const auto found = FirstRowOfOtherTag.find(tag);
    return found == FirstRowOfOtherTag.end() ? Rows.size() : found->second;
}

void Utf8MarcRecordClass::SelectSfdOrderRow(const std::string& tag) const {
    sfdOrderRowOfField_ = -1;
    // The same tag in the same table chooses the same row again. (Tags are
    // short: a loop compares them faster than a call.)
    bool sameTag = tag.size() == currentSfdOrderTag_.size();
    for (std::size_t at = 0; sameTag && at < tag.size(); ++at) sameTag = tag[at] == currentSfdOrderTag_[at];
    // A kind without a table (one emptied while a record is held) is ordered
    // by the catch-all row alone, and its table stays empty: the next record
    // of the kind starts with the built-in one, as in a new object.
    const SharedSfdOrderTable& own = SfdOrderTableOfGroup(marcRecordFormat_);
    const SharedSfdOrderTable& table = own && !own->Rows.empty() ? own : CatchAllSfdOrder();
    if (sameTag && table == currentSfdOrderTable_) return;
    // The chosen table always has rows, because an empty own table gives way to the catch-all one,
    // so subtracting 1 cannot wrap.
    const std::size_t last = table->Rows.size() - 1;
    // A tag without a row of its own falls to the last row, which in a finished table is XXX.
    const std::size_t row = std::min(table->FirstRowOf(tag), last);
    // The cached code-index pointer survives only while both the table and the row stay the same.
    if (currentSfdOrderTable_ != table || currentSfdOrderRow_ != row) sfdOrderCodeIndex_ = nullptr;
    currentSfdOrderRow_ = row;
    if (currentSfdOrderTable_ != table) currentSfdOrderTable_ = table;
    currentSfdOrderTag_ = tag;
}

const SfdOrderRow& Utf8MarcRecordClass::CurrentSfdOrderRow() const {
    static const SfdOrderRow kNone;
    SelectPendingSfdOrderRow();
    // Before any table is chosen, an empty static row stands for the current one.
    return currentSfdOrderTable_ ? currentSfdOrderTable_->Rows[currentSfdOrderRow_].Row() : kNone;
}

Utf8MarcRecordClass::SfdOrderCodeIndex::SfdOrderCodeIndex(const SfdOrderRow& row) {
    First.fill(-1);
    FirstWithTitle.fill(-1);
    Last.fill(-1);
    Ambiguous.fill(false);
    // Walking from the last group down leaves three results per code. First ends at the lowest
    // group naming it, Last at the highest, and FirstWithTitle at the lowest group that also names
    // 't'.
    for (std::size_t g = row.Groups.size(); g-- > 0;) {
        const std::string& codes = row.Groups[g].Codes;
        const bool namesTitle = codes.find('t') != std::string::npos;
        const auto group = static_cast<std::int16_t>(g);
        for (const char c : codes) {
            const auto octet = static_cast<unsigned char>(c);
            if (octet >= kCodes) continue;
            First[octet] = group;
            if (namesTitle) FirstWithTitle[octet] = group;
            if (Last[octet] < 0) Last[octet] = group;
        }
    }
    for (const char c : row.AmbiguousCodes)
        if (static_cast<unsigned char>(c) < kCodes) Ambiguous[static_cast<unsigned char>(c)] = true;
    Ranks.fill({});
    if (row.Groups.empty()) return;
    const int highest = static_cast<int>(row.Groups.size()) - 1;
    // A code the row does not name falls into its last group, which does
    // not name it either: it ranks as every other such code.
    const marc::record::SfdRank unnamed = SfdRankAt(row.Groups.back(), highest, std::string::npos, false);
    for (std::size_t octet = 0; octet < kCodes; ++octet)
        if (Last[octet] < 0) Ranks[octet].plain = Ranks[octet].titled = unnamed;
    // A named code ranks by the first group that names it, at its first
    // place there: where the groups, read in order, first give it.
    std::array<bool, kCodes> ranked{};
    for (std::size_t g = 0; g < row.Groups.size(); ++g) {
        const std::string& codes = row.Groups[g].Codes;
        for (std::size_t at = 0; at < codes.size(); ++at) {
            const auto octet = static_cast<unsigned char>(codes[at]);
            if (octet >= kCodes || ranked[octet]) continue;
            ranked[octet] = true;
            marc::record::SfdCodeRanks& ranks = Ranks[octet];
            ranks.plain = ranks.titled = SfdRankAt(row.Groups[g], static_cast<int>(g), at, at == 0);
            ranks.ambiguous = Ambiguous[octet];
            // For example, in the finished bibliographic 100 row, g sits in groups 2 and 4. Its
            // plain rank is group 2, kind 1, (2<<32)|0. Its titled rank uses group 4, the first
            // that names 't', where kind 2 ranks a non-leading code (4<<32)|1.
            const int titled = FirstWithTitle[octet] >= 0 ? FirstWithTitle[octet] : highest;
            if (ranks.ambiguous) ranks.titled = SfdRankInGroup(row, titled, std::string_view(&codes[at], 1));
        }
    }
}

// The code index is not copied. The copy builds its own the first time Index() is called on it.
Utf8MarcRecordClass::SfdOrderTableRow::SfdOrderTableRow(const SfdOrderTableRow& other)
    : Tag(other.Tag), row_(other.row_) {}

// Moving hands over the built index and leaves the source without one, so it is deleted exactly
// once.
Utf8MarcRecordClass::SfdOrderTableRow::SfdOrderTableRow(SfdOrderTableRow&& other) noexcept
    : Tag(std::move(other.Tag)), row_(std::move(other.row_)), index_(other.index_.exchange(nullptr)) {}

Utf8MarcRecordClass::SfdOrderTableRow::~SfdOrderTableRow() { delete index_.load(); }

// Every caller that changes the row goes through here, which drops the index built from the old
// groups.
SfdOrderRow& Utf8MarcRecordClass::SfdOrderTableRow::Changing() {
    delete index_.exchange(nullptr);
    return row_;
}

// Of the records that share the row's table, the first to find the index
// missing builds it; one that builds it at the same time lets its own go.
const Utf8MarcRecordClass::SfdOrderCodeIndex& Utf8MarcRecordClass::SfdOrderTableRow::Index() const {
    const SfdOrderCodeIndex* built = index_.load(std::memory_order_acquire);
    if (built) return *built;
    auto made = std::make_unique<const SfdOrderCodeIndex>(row_);
    // On failure, compare_exchange puts the winner's index into built. The loser's index is then
    // freed when made goes out of scope.
    if (index_.compare_exchange_strong(built, made.get(), std::memory_order_acq_rel, std::memory_order_acquire))
        built = made.release();
    return *built;
}

// The chosen table is shared and never changed in place (a change copies it
// first), so an index holds as long as its table stays chosen.
const Utf8MarcRecordClass::SfdOrderCodeIndex& Utf8MarcRecordClass::FindCurrentSfdOrderCodeIndex() const {
    if (!currentSfdOrderTable_) {
        static const SfdOrderCodeIndex kNone{SfdOrderRow{}};
        return kNone;
    }
    // The pointer is cached so that SelectSfdOrderRow can clear it when the table or row changes.
    sfdOrderCodeIndex_ = &currentSfdOrderTable_->Rows[currentSfdOrderRow_].Index();
    return *sfdOrderCodeIndex_;
}

// ---------------------------------------------------------------- ranks

// Every code alike where the order is ignored; a code of one ASCII
// character from the current row's code index, any other from the row.
const marc::record::SfdOrderRanks::AsciiRanks Utf8MarcRecordClass::CurrentSfdOrderRanks::kAlike{};

// Ranks a code that is not a single ASCII character. With order ignored, or an empty row, every
// code gets the same default ranks.
marc::record::SfdCodeRanks Utf8MarcRecordClass::CurrentSfdOrderRanks::OfOther(std::string_view code) const {
    const SfdOrderRow& row = record_.CurrentSfdOrderRow();
    if (record_.ignoreSfdOrder_ || row.Groups.empty()) return {};
    const int highest = static_cast<int>(row.Groups.size()) - 1;
    int first = highest;
    int firstWithTitle = highest;
    // The last group is never searched and stays the default. The downward walk ends at the lowest
    // group whose codes contain the code, and at the lowest such group that also names 't'. An
    // empty code skips the walk, ranks by the last group and is never ambiguous.
    for (int g = highest; !code.empty() && g-- > 0;) {
        const std::string& codes = row.Groups[static_cast<std::size_t>(g)].Codes;
        if (codes.find(code) == std::string::npos) continue;
        first = g;
        if (codes.find('t') != std::string::npos) firstWithTitle = g;
    }
    const bool ambiguous = !code.empty() && row.AmbiguousCodes.find(code) != std::string::npos;
    const marc::record::SfdRank plain = SfdRankInGroup(row, first, code);
    return {plain, ambiguous ? SfdRankInGroup(row, firstWithTitle, code) : plain, ambiguous};
}

}  // namespace pellorin
