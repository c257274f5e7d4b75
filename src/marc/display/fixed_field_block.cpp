// The fixed-field blocks: each line is a list of items, a literal followed by
// a value of the leader or of the display copy of the 008 (or by nothing).
#include "marc/display/fixed_field_block.h"

#include <vector>

#include "marc/record/format.h"

namespace pellorin::marc::display {

namespace {

enum class Src { None, Leader, F008 };

struct Item {
    const char* text;
    Src src = Src::None;
    int from = 0;
    int to = 0;
};

using Line = std::vector<Item>;
using Block = std::vector<Line>;

Item T(const char* text) { return {text}; }
Item L(const char* text, int pos) { return {text, Src::Leader, pos, pos}; }
Item F(const char* text, int from, int to = -1) { return {text, Src::F008, from, to < 0 ? from : to}; }

// The characters at positions from..to (counted from 0) that the leader has.
std::string_view LeaderSlice(std::string_view leader, int from, int to) {
    const auto f = static_cast<std::size_t>(from);
    if (f >= leader.size()) return {};
    return leader.substr(f, static_cast<std::size_t>(to - from + 1));
}

std::string ValueOf(const Item& item, const FixedFieldBlockInput& in) {
    switch (item.src) {
        case Src::Leader: return std::string(LeaderSlice(in.leader, item.from, item.to));
        case Src::F008:
            return in.fld008->Slice(static_cast<std::size_t>(item.from),
                                    static_cast<std::size_t>(item.to - item.from + 1));
        case Src::None: break;
    }
    return {};
}

// A value of the record as the block writes it.
std::string Written(std::string_view value, const FixedFieldBlockInput& in) {
    return in.valueText ? in.valueText(value) : std::string(value);
}

std::string LineText(const Line& line, const FixedFieldBlockInput& in) {
    std::string out;
    for (const Item& item : line) {
        out += item.text;
        out += Written(ValueOf(item, in), in);
    }
    return out;
}

// Every line followed by the line end; the last one too unless told not to.
std::string BlockText(const Block& block, const FixedFieldBlockInput& in, bool lastLineEnds = true) {
    std::string out;
    for (std::size_t i = 0; i < block.size(); ++i) {
        out += LineText(block[i], in);
        if (lastLineEnds || i + 1 < block.size()) out += in.lineEnd;
    }
    return out;
}

// The first line shared by the layout-2 bibliographic blocks.
Line Layout2FirstLine() { return {L("Rec stat: ", 5), F("  Entered: ", 0, 5), L("  Char:    ", 9)}; }
// The first line shared by the layout-1 blocks of D, F, M, P and S.
Line Layout1FirstLine() { return {L("Rec stat: ", 5), F(" Entered: ", 0, 5)}; }

const Block& Layout2Authority() {
    static const Block block{
        {L("Rec stat: ", 5), F("  Entered: ", 0, 5), L(" Char:      ", 9)},
        {L("Type:     ", 6), F("  Upd status:  ", 31), L("  Enc lvl:   ", 17), F("  Source:   ", 39)},
        {F("Roman:    ", 7), F("  Ref status:  ", 29), F("  Mod rec:   ", 38), F("  Name use: ", 14)},
        {F("Govt agn: ", 28), F("  Auth status: ", 33), F("  Subj:      ", 11), F("  Subj use: ", 15)},
        {F("Series:   ", 12), F("  Auth/ref:    ", 9), F("  Geo subd:  ", 6), F("  Ser use:  ", 16)},
        {F("Ser num:  ", 13), F("  Name:        ", 32), F("  Subdiv tp: ", 17), F("  Rules:    ", 10)},
    };
    return block;
}

// The same lines with the labels of the highlighted RTF form.
const Block& Layout2AuthorityRtf() {
    static const Block block{
        {L("Rec stat:", 5), F(" Entered:", 0, 5), L("Char:     ", 9)},
        {L("Type:    ", 6), F(" Upd status: ", 31), L(" Enc lvl:  ", 17), F(" Source:  ", 39)},
        {F("Roman:   ", 7), F(" Ref status: ", 29), F(" Mod rec:  ", 38), F(" Name use:", 14)},
        {F("Govt agn:", 28), F(" Auth status:", 33), F(" Subj:     ", 11), F(" Subj use:", 15)},
        {F("Series:  ", 12), F(" Auth/ref:   ", 9), F(" Geo subd: ", 6), F(" Ser use: ", 16)},
        {F("Ser num: ", 13), F(" Name:       ", 32), F(" Subdiv tp:", 17), F(" Rules:   ", 10)},
    };
    return block;
}

std::string RtfAuthorityBlock(const FixedFieldBlockInput& in) {
    std::string out;
    for (const Line& line : Layout2AuthorityRtf()) {
        for (const Item& item : line) {
            const bool leader = item.src == Src::Leader;
            out += in.rtfItem(item.text, leader ? "000" : "008", leader ? in.leader : in.fld008->Text(), item.from + 1,
                              item.to - item.from + 1);
        }
        out += in.lineEnd;
    }
    return out;
}

const Block* Layout2Block(char code) {
    static const Block books{
        Layout2FirstLine(),
        {L("Type: ", 6), L("  ELvl: ", 17), F("     Srce: ", 39), F("  Audn: ", 22), L("  Ctrl: ", 8),
         F("  Lang: ", 35, 37)},
        {L("BLvl: ", 7), F("  Form: ", 23), F("     Conf: ", 29), F("  Biog: ", 34), F("  MRec: ", 38),
         F("  Ctry: ", 15, 17)},
        {F("         Cont: ", 24, 27), F("  GPub: ", 28), F("  LitF: ", 33), F("  Indx: ", 31)},
        {L("Desc: ", 18), F("  Ills: ", 18, 21), F("  Fest: ", 30), F("  DtSt: ", 6), F("  Dates: ", 7, 10),
         F(",", 11, 14)},
    };
    static const Block visual{
        Layout2FirstLine(),
        {L("Type: ", 6), L("  ELvl: ", 17), F("  Srce: ", 39), F("  Audn: ", 22), L("    Ctrl: ", 8),
         F("  Lang: ", 35, 37)},
        {L("BLvl: ", 7), F("  Form: ", 29), F("  GPub: ", 28), F("  Time: ", 18, 20), F("  MRec: ", 38),
         F("  Ctry: ", 15, 17)},
        {L("Desc: ", 18), F("  TMat: ", 33), F("  Tech: ", 34), F("  DtSt: ", 6), F("    Dates: ", 7, 10),
         F(",", 11, 14)},
    };
    static const Block music{
        Layout2FirstLine(),
        {L("Type: ", 6), L("  ELvl: ", 17), F("  Srce: ", 39), F("   Audn: ", 22), L("       Ctrl: ", 8),
         F("  Lang: ", 35, 37)},
        {L("BLvl: ", 7), F("  Form: ", 23), F("  Comp: ", 18, 19), F("  AccM: ", 24, 29), F("  MRec: ", 38),
         F("  Ctry: ", 15, 17)},
        {T("       "), F("  Part: ", 21), F("  TrAr: ", 33)},
        {L("Desc: ", 18), F("  FMus: ", 20), F("  LTxt: ", 30, 31), F("  DtSt: ", 6), F("       Dates: ", 7, 10),
         F(",", 11, 14)},
    };
    static const Block maps{
        Layout2FirstLine(),
        {L("Type: ", 6), L("  ELvl: ", 17), F("  Srce: ", 39), F("   Relf: ", 18, 21), L("  Ctrl: ", 8),
         F("  Lang: ", 35, 37)},
        {L("BLvl: ", 7), F("  Form: ", 29), F("  GPub: ", 28), F("   SpFm: ", 33, 34), F("    MRec: ", 38),
         F("  Ctry: ", 15, 17)},
        {F("CrTp: ", 25), F("  Indx: ", 31), F("  Proj: ", 22, 23), F("  DtSt: ", 6), F("     Dates: ", 7, 10),
         F(",", 11, 14)},
    };
    static const Block serials{
        Layout2FirstLine(),
        {L("Type: ", 6), L("  ELvl: ", 17), F("  Srce: ", 39), F("    GPub: ", 28), L("  Ctrl: ", 8),
         F("  Lang: ", 35, 37)},
        {L("BLvl: ", 7), F("  Form: ", 23), F("  Conf: ", 29), F("    Freq: ", 18), F("  MRec: ", 38),
         F("  Ctry: ", 15, 17)},
        {F("S/L:  ", 34), F("  Orig: ", 22), F("  EntW: ", 24), F("    Regl: ", 19), F("  Alph: ", 33)},
        {L("Desc: ", 18), F("  SrTp: ", 21), F("  Cont: ", 25, 27), F("  DtSt: ", 6), F("  Dates: ", 7, 10),
         F(",", 11, 14)},
    };
    switch (code) {
        case 'B': return &books;
        case 'F': return &visual;
        case 'M': return &music;
        case 'P': return &maps;
        case 'S': return &serials;
        default: return nullptr;
    }
}

// The holdings block of layouts 0 and 1; its last line has no line end.
const Block& HoldingsBlock() {
    static const Block block{
        {T("FMT H RT"), L(" ", 6), L(" STAT ", 5), L(" E/LVL ", 17), L(" CHAR ", 9)},
        {F("R/STAT ", 6), F(" MTHD ", 7), F(" DT/CAN ", 8, 11), F(" G/RTN ", 12), F(" S/RTN ", 13, 15),
         F(" CMPLT ", 16), F(" LEND ", 20), F(" REPOL ", 21), F(" LAN ", 22, 24)},
        {F("SEP/COMP ", 25), F(" RPT/DT ", 26, 31)},
    };
    return block;
}

const Block* Layout1Block(char code) {
    static const Block authority{
        {L("Rec stat: ", 5), F(" Entered: ", 0, 5), L(" Char: ", 9)},
        {L("Type: ", 6), F(" Upd status: ", 31), L(" Enc lvl: ", 17), F(" Source: ", 39)},
        {F("Roman: ", 7), F(" Ref status: ", 29), F(" Mod rec: ", 38), F(" Name use: ", 14)},
        {F("Govt agn: ", 28), F(" Auth status: ", 33), F(" Subj: ", 11), F(" Subj use: ", 15)},
        {F("Series: ", 12), F(" Auth/ref: ", 9), F(" Geo subd: ", 6), F(" Ser use: ", 16)},
        {F("Ser num: ", 13), F(" Name: ", 32), F(" Subdiv tp: ", 17), F(" Rules: ", 10)},
    };
    static const Block books{
        {L("Rec stat: ", 5), F(" Entered: ", 0, 5), L(" Char: ", 9)},
        {L("Type: ", 6), L(" ELvl: ", 17), F(" Srce: ", 39), F(" Audn: ", 22), L(" Ctrl: ", 8), F(" Lang: ", 35, 37)},
        {L("BLvl: ", 7), F(" Form: ", 23), F(" Conf: ", 29), F(" Biog: ", 34), F(" MRec: ", 38), F(" Ctry: ", 15, 17)},
        {F("Cont: ", 24, 27), F(" GPub: ", 28), F(" LitF: ", 33), F(" Indx: ", 31)},
        {L("Desc: ", 18), F(" Ills: ", 18, 21), F(" Fest: ", 30), F(" DtSt: ", 6), F(" Dates: ", 7, 10),
         F(",", 11, 14)},
    };
    static const Block computer{
        Layout1FirstLine(),
        {L("Type: ", 6), L(" ELvl: ", 17), F(" Srce: ", 39), F(" Audn:  ", 22), L(" Ctrl: ", 8), F(" Lang: ", 35, 37)},
        {L("BLvl: ", 7), F(" File: ", 26), F(" GPub: ", 28), F(" MRec:  ", 38), F(" Ctry:  ", 15, 17)},
        {L("Desc: ", 18), F(" DtSt: ", 6), F(" Dates: ", 7, 10), F(",", 11, 14)},
    };
    static const Block visual{
        Layout1FirstLine(),
        {L("Type: ", 6), L(" ELvl: ", 17), F(" Srce: ", 39), F(" Audn:  ", 22), L(" Ctrl: ", 8), F(" Lang: ", 35, 37)},
        {L("BLvl: ", 7), F(" Form: ", 29), F(" GPub: ", 28), F(" Time: ", 18, 20), F(" MRec: ", 38),
         F(" Ctry: ", 15, 17)},
        {L("Desc: ", 18), F(" TMat: ", 33), F(" Tech:  ", 34), F(" DtSt: ", 6), F(" Dates: ", 7, 10), F(",", 11, 14)},
    };
    static const Block music{
        Layout1FirstLine(),
        {L("Type: ", 6), L(" ELvl: ", 17), F(" Srce: ", 39), F(" Audn:  ", 22), L(" Ctrl: ", 8), F(" Lang: ", 35, 37)},
        {L("BLvl: ", 7), F(" Form: ", 23), F(" Comp:  ", 18, 19), F(" AccM: ", 24, 29), F(" MRec: ", 38),
         F(" Ctry: ", 15, 17)},
        {L("Desc: ", 18), F(" FMus: ", 20), F(" LTxt: ", 30, 31), F(" DtSt: ", 6), F(" Dates: ", 7, 10),
         F(",", 11, 14)},
    };
    static const Block maps{
        Layout1FirstLine(),
        {L("Type: ", 6), L(" ELvl: ", 17), F(" Srce: ", 39), F(" Relf: ", 18, 21), L(" Ctrl: ", 8),
         F(" Lang: ", 35, 37)},
        {L("BLvl: ", 7), F(" Form: ", 29), F(" GPub: ", 28), F(" SpFm:  ", 33, 34), F(" MRec: ", 38),
         F(" Ctry: ", 15, 17)},
        {F("CrTp: ", 25), F(" Indx: ", 31), F(" Proj: ", 22, 23), F(" DtSt: ", 6), F(" Dates: ", 7, 10),
         F(",", 11, 14)},
        {L("Desc: ", 18)},
    };
    static const Block serials{
        Layout1FirstLine(),
        {L("Type: ", 6), L(" ELvl: ", 17), F(" Srce: ", 39), F(" GPub: ", 28), L(" Ctrl: ", 8), F(" Lang: ", 35, 37)},
        {L("BLvl: ", 7), F(" Form: ", 23), F(" Conf: ", 29), F(" Freq:  ", 18), F(" MRec: ", 38), F(" Ctry: ", 15, 17)},
        {F("S/L: ", 34), F(" Orig: ", 22), F(" EntW: ", 24), F(" Regl: ", 19), F(" ISSN: ", 20), F(" Alph: ", 33)},
        {L("Desc: ", 18), F(" SrTp: ", 21), F(" Cont: ", 25, 27), F(" DtSt: ", 6), F(" Dates: ", 7, 10),
         F(",", 11, 14)},
    };
    static const Block mixed{
        {T("FMT U "), F(" SRC ", 39), F(" PLACE ", 15, 17), F(" LANG ", 35, 37), F(" MOD ", 38), F(" REPRO ", 23),
         F(" D/CODE ", 6), F(" DT/1 ", 7, 10), F(" DT/2 ", 11, 14)},
    };
    switch (code) {
        case 'A': return &authority;
        case 'B': return &books;
        case 'D': return &computer;
        case 'F': return &visual;
        case 'H': return &HoldingsBlock();
        case 'M': return &music;
        case 'P': return &maps;
        case 'S': return &serials;
        case 'U': return &mixed;
        default: return nullptr;
    }
}

std::string Layout1(char code, const FixedFieldBlockInput& in) {
    const Block* block = Layout1Block(code);
    if (block == nullptr)
        return std::string(in.lineEnd) + std::string(in.lineEnd) + Written(in.fld008->Text(), in) +
               std::string(in.lineEnd);
    return BlockText(*block, in, code != 'H');
}

// One kind of the short-code bibliographic block.
struct ShortCodeKind {
    const char* letter;     // "B " and so on
    const char* firstWord;  // of line 2
    Line items;             // between the MOD value and " D/CODE"
    Line line3;             // empty: no third line
    bool line3Ends;
};

const ShortCodeKind* ShortCodeKindOf(std::string_view leader) {
    static const ShortCodeKind serial{
        "S ",
        "SRC",
        {F(" OA ", 33), F(" REPRO ", 23)},
        {F("CONT ", 24, 27), F(" S/T ", 21), F(" FREQ ", 18), F(" REG ", 19), F(" MED ", 22), F(" GOVT ", 28),
         F(" ISDS ", 20), F(" CONF ", 29), F(" SLE ", 34)},
        true};
    static const ShortCodeKind book{"B ",
                                    "SRC",
                                    {F(" T/AUD ", 22), F(" REPRO ", 23)},
                                    {F("CONT ", 24, 27), F(" ILLUS ", 18, 21), F(" GOVT ", 28), F(" BIOG ", 34),
                                     F(" FEST ", 30), F(" CONF ", 29), F(" LITF ", 33), F(" INDX ", 31)},
                                    true};
    static const ShortCodeKind computer{"D ", "SRC", {F(" T/AUD ", 22)}, {F("DF/TYP ", 26), F(" GOVT ", 28)}, false};
    static const ShortCodeKind visual{
        "F ",
        "SRC",
        {F(" T/AUD ", 22)},
        {F("T/MAT ", 33), F(" TECH ", 34), F(" GOVT ", 28), F(" A/MAT ", 22, 26), F(" R/TIME ", 18, 20)},
        false};
    static const ShortCodeKind music{
        "M ",
        " SRC",
        {F(" T/AUD ", 22), F(" REPRO ", 23)},
        {F("F/COMP ", 18, 19), F(" SCORE ", 20), F(" A/MAT ", 24, 29), F(" L/TEXT ", 30, 31)},
        false};
    static const ShortCodeKind maps{
        "P ",
        " SRC",
        {F(" CM/TYP ", 25)},
        {F("BME ", 22, 24), F(" RELIEF ", 18, 21), F(" SP/FORM ", 33, 34), F(" GOVT ", 28), F(" INDX ", 31)},
        false};
    static const ShortCodeKind mixed{"U ", " SRC", {F(" REPRO ", 23)}, {}, false};
    const char type = leader.size() > 6 ? leader[6] : '\0';
    switch (type) {
        case 'a': return record::SerialBibliographicRecord(leader, leader) ? &serial : &book;
        case 't': return &book;
        case 'm': return &computer;
        case 'g':
        case 'k':
        case 'o':
        case 'r': return &visual;
        case 'c':
        case 'd':
        case 'i':
        case 'j': return &music;
        case 'e':
        case 'f': return &maps;
        case 'b':
        case 'p': return &mixed;
        default: return nullptr;
    }
}

std::string ShortCodeBibliographic(const FixedFieldBlockInput& in) {
    static const Line rtLine{L(" RT ", 6),     L(" BL ", 7),   L(" STAT ", 5),
                             L(" E/LVL ", 17), L(" DCF ", 18), L(" CHAR ", 9)};
    const std::string rt = LineText(rtLine, in) + std::string(in.lineEnd);
    const ShortCodeKind* kind = ShortCodeKindOf(in.leader);
    if (kind == nullptr) return rt;
    // The first word and its value stand one blank apart.
    Line line2{F("", 39), F(" PLACE ", 15, 17), F(" LANG ", 35, 37), F(" MOD ", 38)};
    line2.insert(line2.end(), kind->items.begin(), kind->items.end());
    line2.insert(line2.end(), {F(" D/CODE ", 6), F(" DT/1 ", 7, 10), F(" DT/2 ", 11, 14)});
    std::string out = std::string("FMT ") + kind->letter + rt;
    out += std::string(kind->firstWord) + " ";
    out += LineText(line2, in) + std::string(in.lineEnd);
    if (!kind->line3.empty()) {
        out += LineText(kind->line3, in);
        if (kind->line3Ends) out += in.lineEnd;
    }
    return out;
}

std::string Layout0(char code, const FixedFieldBlockInput& in) {
    static const Block authority{
        {L("RT ", 6), L(" STAT ", 5), L(" E/LVL ", 17), L(" CHAR ", 9), T(" "), T("FMT A "), F(" LANG ", 8),
         F(" SUBD ", 17)},
        {F("SRC ", 39), F(" ROM ", 7), F(" MOD ", 38), F(" UNIQUE ", 32), F(" GOVT ", 28), F(" S/SYS ", 11),
         F(" D/I ", 6), F(" NUM ", 13), F(" S/TYP ", 12)},
        {F("NAME ", 14), F(" SUBJ ", 15), F(" SER ", 16), F(" KIND ", 9), F(" H/ESTAB ", 33), F(" T/EVAL ", 29),
         F(" IP ", 31), F(" RULES ", 10)},
    };
    switch (marc::record::FormatKind(std::string_view(&code, 1))) {
        case 'A': return (in.wrapper ? std::string("\\f1 ") : std::string()) + BlockText(authority, in, false);
        case 'H': return BlockText(HoldingsBlock(), in, false);
        case 'B': return ShortCodeBibliographic(in);
        default: return std::string(in.lineEnd) + "\n" + Written(in.fld008->Text(), in);
    }
}

}  // namespace

std::string FixedFieldBlock(int layout, const FixedFieldBlockInput& in) {
    const char code = in.formatCode.empty() ? '\0' : in.formatCode.front();
    switch (layout) {
        case 2:
            if (code == 'A') {
                if (in.colourNumber > 1 && in.rtfItem) return RtfAuthorityBlock(in);
                return BlockText(Layout2Authority(), in);
            }
            if (const Block* block = Layout2Block(code)) return BlockText(*block, in);
            return Layout1(code, in);
        case 1: return Layout1(code, in);
        case 0: return Layout0(code, in);
        default: return {};
    }
}

}  // namespace pellorin::marc::display
