// Case mapping, general category and per-character normalization of the
// current character, from the generated Unicode tables. The category is
// looked up once per character and kept until the character changes.
#include "charset/control_characters.h"
#include "charset/unicode_tables.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"

namespace pellorin {

using charset::PackedUtf8;

namespace {

// The single space that several normalization rules below put in place of punctuation and symbols.
constexpr const char* kBlank = " ";

}  // namespace

std::string Utf8CharClass::Utf8CharLCase() const {
    // A character with no row in the lower-case table comes back as its own octets, so a character
    // without case is unchanged.
    const charset::TextRow* row = charset::FindTextRow(charset::LowerCaseTable(), packed_);
    return row ? std::string(row->text) : octets_;
}

std::string Utf8CharClass::Utf8CharUCase() const {
    const charset::TextRow* row = charset::FindTextRow(charset::UpperCaseTable(), packed_);
    return row ? std::string(row->text) : octets_;
}

std::string Utf8CharClass::Utf8CharCategory() {
    if (categoryValid_) return category_;
    // The flag is set before the lookup, and the lookup fills category_ on every path of the
    // switch below.
    categoryValid_ = true;
    // CategoryTableFor names the table that holds the packed value; any answer outside 1 to 10 is
    // read from table 11.
    switch (charset::CategoryTableFor(packed_)) {
        case 1: category_ = Utf8CharCategoryTable1(); break;
        case 2: category_ = Utf8CharCategoryTable2(); break;
        case 3: category_ = Utf8CharCategoryTable3(); break;
        case 4: category_ = Utf8CharCategoryTable4(); break;
        case 5: category_ = Utf8CharCategoryTable5(); break;
        case 6: category_ = Utf8CharCategoryTable6(); break;
        case 7: category_ = Utf8CharCategoryTable7(); break;
        case 8: category_ = Utf8CharCategoryTable8(); break;
        case 9: category_ = Utf8CharCategoryTable9(); break;
        case 10: category_ = Utf8CharCategoryTable10(); break;
        default: category_ = Utf8CharCategoryTable11(); break;
    }
    return category_;
}

// Each reader passes its own table number to CategoryInTable and copies the name it finds into a
// string.
std::string Utf8CharClass::Utf8CharCategoryTable1() const { return std::string(charset::CategoryInTable(1, packed_)); }
std::string Utf8CharClass::Utf8CharCategoryTable2() const { return std::string(charset::CategoryInTable(2, packed_)); }
std::string Utf8CharClass::Utf8CharCategoryTable3() const { return std::string(charset::CategoryInTable(3, packed_)); }
std::string Utf8CharClass::Utf8CharCategoryTable4() const { return std::string(charset::CategoryInTable(4, packed_)); }
std::string Utf8CharClass::Utf8CharCategoryTable5() const { return std::string(charset::CategoryInTable(5, packed_)); }
std::string Utf8CharClass::Utf8CharCategoryTable6() const { return std::string(charset::CategoryInTable(6, packed_)); }
std::string Utf8CharClass::Utf8CharCategoryTable7() const { return std::string(charset::CategoryInTable(7, packed_)); }
std::string Utf8CharClass::Utf8CharCategoryTable8() const { return std::string(charset::CategoryInTable(8, packed_)); }
std::string Utf8CharClass::Utf8CharCategoryTable9() const { return std::string(charset::CategoryInTable(9, packed_)); }
std::string Utf8CharClass::Utf8CharCategoryTable10() const {
    return std::string(charset::CategoryInTable(10, packed_));
}
std::string Utf8CharClass::Utf8CharCategoryTable11() const {
    return std::string(charset::CategoryInTable(11, packed_));
}

std::string Utf8CharClass::Utf8CharNorm(std::string_view sScheme) {
    // The dispatch below reads category_ directly, so the cache must be filled first.
    if (!categoryValid_) Utf8CharCategory();
    // Only two-letter names are dispatched. An empty name, a longer name and a pair not listed
    // below all normalize to empty text.
    if (category_.size() != 2) return {};
    const char kind = category_[1];
    switch (category_[0]) {
        case 'C':
            switch (kind) {
                case 'c': return Utf8CharNormCc();
                case 'f': return Utf8CharNormCf();
                case 'o': return Utf8CharNormCo();
                case 's': return Utf8CharNormCs();
            }
            break;
        case 'L':
            switch (kind) {
                case 'l': return Utf8CharNormLl();
                case 'm': return Utf8CharNormLm();
                case 'o': return Utf8CharNormLo();
                case 'u': return Utf8CharNormLu();
                case 't': return Utf8CharNormLt();
            }
            break;
        case 'M':
            switch (kind) {
                case 'e': return Utf8CharNormMe();
                case 'n': return Utf8CharNormMn();
                case 'c': return Utf8CharNormMc();
            }
            break;
        case 'N':
            switch (kind) {
                case 'd': return Utf8CharNormNd();
                case 'l': return Utf8CharNormNl();
                case 'o': return Utf8CharNormNo();
            }
            break;
        case 'P':
            switch (kind) {
                case 'c': return Utf8CharNormPc();
                case 'd': return Utf8CharNormPd();
                case 'e': return Utf8CharNormPe();
                case 's': return Utf8CharNormPs();
                case 'f': return Utf8CharNormPf();
                case 'i': return Utf8CharNormPi();
                // Only the Po rule takes the scheme argument; the Cc rule reads the object's
                // scheme_, which can differ from it.
                case 'o': return Utf8CharNormPo(sScheme);
            }
            break;
        case 'Z':
            switch (kind) {
                case 'l': return Utf8CharNormZl();
                case 'p': return Utf8CharNormZp();
                case 's': return Utf8CharNormZs();
                case 'Z': return Utf8CharNormZZ();
            }
            break;
        case 'S':
            switch (kind) {
                case 'c': return Utf8CharNormSc();
                case 'k': return Utf8CharNormSk();
                case 'm': return Utf8CharNormSm();
                case 'o': return Utf8CharNormSo();
            }
            break;
    }
    return {};
}

// Letters: small letters listed become their capital base letter, the others vanish;
// capitals listed become their base letter or vanish, the others stay.
std::string Utf8CharClass::Utf8CharNormLl() const {
    const charset::TextRow* row = charset::FindTextRow(charset::NormSmallLetterTable(), packed_);
    return row ? std::string(row->text) : std::string();
}

std::string Utf8CharClass::Utf8CharNormLu() const {
    const charset::TextRow* row = charset::FindTextRow(charset::NormCapitalLetterTable(), packed_);
    return row ? std::string(row->text) : octets_;
}

// Lm, Mn, Cs, Co and Cf give empty text, so these characters drop out; the other categories in
// this run keep their octets.
std::string Utf8CharClass::Utf8CharNormLm() const { return {}; }
std::string Utf8CharClass::Utf8CharNormLo() const { return octets_; }
std::string Utf8CharClass::Utf8CharNormLt() const { return octets_; }
std::string Utf8CharClass::Utf8CharNormMe() const { return octets_; }
std::string Utf8CharClass::Utf8CharNormMn() const { return {}; }
std::string Utf8CharClass::Utf8CharNormMc() const { return octets_; }
std::string Utf8CharClass::Utf8CharNormNd() const { return octets_; }
std::string Utf8CharClass::Utf8CharNormNl() const { return octets_; }
std::string Utf8CharClass::Utf8CharNormNo() const { return octets_; }
std::string Utf8CharClass::Utf8CharNormPf() const { return octets_; }
std::string Utf8CharClass::Utf8CharNormPi() const { return octets_; }
std::string Utf8CharClass::Utf8CharNormZl() const { return octets_; }
std::string Utf8CharClass::Utf8CharNormZp() const { return octets_; }
// Space separators and currency symbols each become one blank.
std::string Utf8CharClass::Utf8CharNormZs() const { return kBlank; }
std::string Utf8CharClass::Utf8CharNormSc() const { return kBlank; }
std::string Utf8CharClass::Utf8CharNormCs() const { return {}; }
std::string Utf8CharClass::Utf8CharNormCo() const { return {}; }
std::string Utf8CharClass::Utf8CharNormCf() const { return {}; }

// Only the ASCII low line becomes a blank; other connector punctuation keeps its octets.
std::string Utf8CharClass::Utf8CharNormPc() const { return packed_ == '_' ? kBlank : octets_; }

// Only the ASCII hyphen-minus becomes a blank; other dashes keep their octets.
std::string Utf8CharClass::Utf8CharNormPd() const { return packed_ == '-' ? kBlank : octets_; }

std::string Utf8CharClass::Utf8CharNormPe() const {
    // This mirrors Utf8CharNormPs: the closing forms become a blank and ']' drops out.
    if (packed_ == ')' || packed_ == '}' || packed_ == PackedUtf8(0x3009)) return kBlank;
    if (packed_ == ']') return {};
    return octets_;
}

std::string Utf8CharClass::Utf8CharNormPs() const {
    if (packed_ == '(' || packed_ == '{' || packed_ == PackedUtf8(0x3008)) return kBlank;
    if (packed_ == '[') return {};
    return octets_;
}

std::string Utf8CharClass::Utf8CharNormPo(std::string_view sScheme) const {
    // Each case label is a constant packed value, because PackedUtf8 is constexpr; U+00BF, for
    // example, is compared as 0xC2BF.
    switch (packed_) {
        case '!':
        case '"':
        case '%':
        case '*':
        case ',':
        case '.':
        case '/':
        case ':':
        case ';':
        case '?':
        case '\\':
        case PackedUtf8(0x00A1):
        case PackedUtf8(0x00BF): return kBlank;
        // '#' and '&' stay as themselves even though other ASCII punctuation becomes a blank.
        case '#': return "#";
        case '&': return "&";
        case '\'': return {};
        // '@' stays only when the caller passes the scheme "P"; otherwise it becomes a blank.
        case '@': return sScheme == "P" ? "@" : kBlank;
        case PackedUtf8(0x00B7): return {};
        default: return octets_;
    }
}

std::string Utf8CharClass::Utf8CharNormSk() const {
    if (packed_ == '^' || packed_ == '`') return kBlank;
    // U+02B9 and U+02BA drop out, while other modifier symbols keep their octets.
    if (packed_ == PackedUtf8(0x02B9) || packed_ == PackedUtf8(0x02BA)) return {};
    return octets_;
}

std::string Utf8CharClass::Utf8CharNormSm() const {
    if (packed_ == '+' || packed_ == PackedUtf8(0x266F)) return octets_;
    if (packed_ == '|' || packed_ == PackedUtf8(0x2228)) return {};
    // Every math symbol not listed above becomes a blank.
    return kBlank;
}

std::string Utf8CharClass::Utf8CharNormSo() const {
    if (packed_ == PackedUtf8(0x00A9) || packed_ == PackedUtf8(0x00AE) || packed_ == PackedUtf8(0x2117)) return kBlank;
    // U+00B0 becomes the digit zero.
    if (packed_ == PackedUtf8(0x00B0)) return "0";
    return octets_;
}

// Control characters vanish, but the subfield delimiter stays under the object's scheme "P".
std::string Utf8CharClass::Utf8CharNormCc() const {
    // Both conditions must hold. A control character packs to its own octet, so 0x1F is compared
    // directly.
    return packed_ == 0x1F && scheme_ == "P" ? octets_ : std::string();
}

// Compatibility characters vanish, but for superscript and subscript digits and signs and the script small l.
std::string Utf8CharClass::Utf8CharNormZZ() const {
    const std::int64_t p = packed_;
    if (p == PackedUtf8(0x00B9)) return "1";
    if (p == PackedUtf8(0x00B2)) return "2";
    if (p == PackedUtf8(0x00B3)) return "3";
    if (p == PackedUtf8(0x2070)) return "0";
    // The subtraction works because U+2074 to U+2079 share the octets E2 81 and differ only in the
    // last one. U+2076 is 0xE281B6, two above 0xE281B4, so it gives '6'.
    if (p >= PackedUtf8(0x2074) && p <= PackedUtf8(0x2079))
        return std::string(1, static_cast<char>('4' + (p - PackedUtf8(0x2074))));
    // The subscript digits share E2 82 in the same way; U+2083 is 0xE28283 and gives '3'.
    if (p >= PackedUtf8(0x2080) && p <= PackedUtf8(0x2089))
        return std::string(1, static_cast<char>('0' + (p - PackedUtf8(0x2080))));
    // The superscript and subscript plus, minus and parentheses become a blank.
    if (p == PackedUtf8(0x207A) || p == PackedUtf8(0x207B) || p == PackedUtf8(0x207D) || p == PackedUtf8(0x207E) ||
        p == PackedUtf8(0x208A) || p == PackedUtf8(0x208B) || p == PackedUtf8(0x208D) || p == PackedUtf8(0x208E))
        return kBlank;
    // U+2113 becomes the capital L; every other character of this category drops out.
    if (p == PackedUtf8(0x2113)) return "L";
    return {};
}

int Utf8CharClass::Utf8CharVal(std::string_view sChar) {
    // Loads sChar as the current character only when it differs from the octets already held, so a
    // repeated call for the same character skips SetUtf8Char and reuses the category cached in
    // category_.
    if (sChar != octets_) SetUtf8Char(sChar);
    // Anything outside Nd answers 0, the same as the digit zero, so a 0 result does not by itself
    // show that the character was a digit.
    if (Utf8CharCategory() != "Nd") return 0;
    return charset::DecimalDigitValue(packed_);
}

}  // namespace pellorin
