/*
 * Adds SQL functions and temporary dictionary views to a SQLite connection so that statements
 * written for the emulated dialect run on it, and supplies the date, LIKE and type-declaration
 * logic behind them. RegisterOracleFunctions binds each scalar callback by name and argument count
 * and hands the deadline pointer to SQLite as user data. CreateDictionaryViews defines views whose
 * columns call the ORA_TYPE_ helpers, so those functions must be registered on the connection
 * before the views are queried. Dates pass between functions as text in one stored layout, which
 * ParseOracleDate writes and FormatOracleDate reads back.
 */
#include "oracle_dialect.h"

#include <array>
#include <cctype>
#include <charconv>
#include <ctime>
#include <vector>

#include "charset/utli_misc.h"
#include "login.h"
#include "wildcard_match.h"

namespace quorvan {
namespace {

// Blob values are read as raw octets and everything else through sqlite3_value_text, so integers
// and floats arrive in their text form. The byte count is taken after the pointer because SQLite
// may convert the value when asked for text or blob, and the count must describe that form. A null
// pointer, as for SQL null or an empty blob, gives an empty view, and the view must not outlive
// the callback that received the value.
std::string_view ValueBytes(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_BLOB) {
        const void* p = sqlite3_value_blob(v);
        const int n = sqlite3_value_bytes(v);
        return p ? std::string_view(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string_view();
    }
    const unsigned char* p = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string_view();
}

// SQLITE_TRANSIENT makes SQLite copy the octets before returning, since `s` is usually a local
// string that is gone once the callback ends.
void ResultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text64(ctx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Oracle stores empty text as null.
void ResultTextOrNull(sqlite3_context* ctx, const std::string& s) {
    if (s.empty()) sqlite3_result_null(ctx);
    else ResultText(ctx, s);
}

// The value's octets, blob or text, are hex-encoded by TextToHex; an empty input gives an empty
// string and thus null rather than ''.
void RawToHex(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    ResultTextOrNull(ctx, pellorin::TextToHex(ValueBytes(argv[0])));
}

// The octets come back as text, so that they compare and concatenate with
// the text columns that hold the same octets.
void HexToRaw(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const std::string_view hex = ValueBytes(argv[0]);
    std::vector<unsigned char> octets;
    // An odd count reads as if led by a zero.
    if (!HexToOctets((hex.size() % 2 ? "0" : "") + std::string(hex), &octets))
        return sqlite3_result_error(ctx, "ORA-01465: invalid hex number", -1);
    // Example: '4142' gives the two octets 0x41 0x42, and 'ABC' is read as '0ABC' and gives 0x0A
    // 0xBC; zero octets come back as null.
    ResultTextOrNull(ctx, std::string(octets.begin(), octets.end()));
}

// CHR(n): the octets of n, most significant first (one octet up to 255).
void Chr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // The range check keeps n within four octets, so negatives and larger values raise the
    // overflow error instead of being cut down.
    const sqlite3_int64 n = sqlite3_value_int64(argv[0]);
    if (n < 0 || n > 0xFFFFFFFFLL) return sqlite3_result_error(ctx, "ORA-01426: numeric overflow", -1);
    std::string out;
    sqlite3_int64 rest = n;
    // The do-while emits at least one octet, so CHR(0) is one zero octet of text, not null. Each
    // pass puts the low octet in front: 65 gives the single octet 0x41, and 256 gives 0x01 then
    // 0x00.
    do {
        out.insert(out.begin(), static_cast<char>(rest & 0xFF));
        rest >>= 8;
    } while (rest > 0);
    ResultText(ctx, out);
}

void Nvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // sqlite3_result_value copies the chosen argument with its type, so NVL(NULL, NULL) stays null
    // and a number stays a number; only SQL null counts as missing, not empty text.
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

// Oracle's ||: a null operand adds nothing, and an empty result is null.
void OraConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Registered with a variable argument count, so any number of operands is joined in order;
    // numbers join in their text form through ValueBytes, and a call whose operands are all null
    // or all empty returns null.
    std::string out;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL) out.append(ValueBytes(argv[i]));
    }
    ResultTextOrNull(ctx, out);
}

// Registered as not deterministic because every call reads the clock, so SQLite may not treat two
// calls as giving the same value.
void Sysdate(sqlite3_context* ctx, int, sqlite3_value**) { ResultText(ctx, CurrentDateText()); }

// A null value gives null whatever the format. Without a format, or with a null one, the value's
// own text is returned. With a format only date text is handled: numbers are refused, and text
// that FormatOracleDate cannot read as a stored date, or a format with an unknown element, raises
// ORA-01821.
void ToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (argc < 2 || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        return ResultTextOrNull(ctx, std::string(ValueBytes(argv[0])));
    }
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_error(ctx, "ORA-01481: invalid number format model", -1);
    std::string out;
    if (!FormatOracleDate(ValueBytes(argv[0]), ValueBytes(argv[1]), &out))
        return sqlite3_result_error(ctx, "ORA-01821: date format not recognized", -1);
    ResultTextOrNull(ctx, out);
}

void ToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // A missing or null format falls back to the full stored layout with a 24-hour time.
    const std::string_view format =
        argc < 2 || sqlite3_value_type(argv[1]) == SQLITE_NULL ? "YYYY-MM-DD HH24:MI:SS" : ValueBytes(argv[1]);
    std::string stored;
    std::string_view text = ValueBytes(argv[0]);
    // A text holding only year, month and day fails the full layout, then passes the date-only one
    // and is stored with the time 00:00:00. That second try is made only for the one-argument
    // call; a two-argument call with a null format gets none.
    if (!ParseOracleDate(text, format, &stored)) {
        // Without a format the time of day may be left out.
        if (argc >= 2 || !ParseOracleDate(text, "YYYY-MM-DD", &stored))
            return sqlite3_result_error(ctx, "ORA-01861: literal does not match format string", -1);
    }
    // The result is the stored layout with every field zero-padded, whatever format was used to
    // read it.
    ResultText(ctx, stored);
}

// Registering LIKE replaces SQLite's own operator, which evaluates X LIKE Y as like(Y, X[,
// escape]): argv[0] is the pattern and argv[1] the text. A null pattern or text gives null.
void Like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    int escape = 0;
    if (argc == 3) {
        std::string_view e = ValueBytes(argv[2]);
        // The escape must be exactly one octet, so a multi-octet UTF-8 character is refused as an
        // escape.
        if (e.size() != 1) return sqlite3_result_error(ctx, "ORA-01425: escape character must be one character", -1);
        escape = static_cast<unsigned char>(e[0]);
    }
    // The meter built from the context lets a long match stop at the statement's deadline; no
    // answer from OracleLike means it stopped, and StopAtDeadline reports that instead of a
    // result.
    StepMeter meter = MeterOf(ctx);
    const std::optional<bool> match = OracleLike(ValueBytes(argv[0]), ValueBytes(argv[1]), escape, meter);
    if (!match) return StopAtDeadline(ctx);
    sqlite3_result_int(ctx, *match ? 1 : 0);
}

// These four helpers back the ALL_TAB_COLUMNS view, each parsing the declared type text afresh; a
// null declared type arrives as empty text and parses to an empty name with length 0.
void TypeName(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ResultText(ctx, ParseDeclaredType(ValueBytes(argv[0])).name);
}
void TypeLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int64(ctx, ParseDeclaredType(ValueBytes(argv[0])).length);
}
void TypePrecision(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const long long p = ParseDeclaredType(ValueBytes(argv[0])).precision;
    // -1 is the 'none' of OracleColumnType and becomes SQL null here; TypeScale does the same for
    // scale.
    if (p < 0) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, p);
}
void TypeScale(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const long long s = ParseDeclaredType(ValueBytes(argv[0])).scale;
    if (s < 0) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, s);
}

// Octet count of a UTF-8 character from its lead octet: anything below 0xC0 counts as one, which
// covers ASCII and also stray continuation octets, so a broken sequence is walked one octet at a
// time. For example 0xC3 gives 2 and 0xE2 gives 3.
size_t Utf8Length(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// Index m holds month m + 1, which both ParseDateParts and FormatOracleDate rely on; the names are
// upper case because StartsWithNoCase upper-cases only the text side.
constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::string_view, 12> kMonthNames = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                                          "MAY",       "JUNE",     "JULY",     "AUGUST",
                                                          "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};

// Compares s from `at` with `word` ignoring the case of s only, so `word` must be given in upper
// case; a word that would run past the end of s never matches.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view word) {
    if (at + word.size() > s.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
    }
    return true;
}

// The elements of a date format, longest first so that HH24 wins over HH.
enum class DateElement { kYYYY, kYY, kRR, kMonth, kMon, kMM, kDD, kHH24, kHH, kMI, kSS, kNone };
struct ElementName {
    std::string_view name;
    DateElement element;
};
// ElementAt takes the first entry that matches, so a longer name sits before any shorter one it
// begins with: YYYY before YY, MONTH before MON. MM, MI and MON are told apart by their second
// letter, whatever their order.
constexpr std::array<ElementName, 11> kElements = {{{"YYYY", DateElement::kYYYY},
                                                    {"MONTH", DateElement::kMonth},
                                                    {"HH24", DateElement::kHH24},
                                                    {"MON", DateElement::kMon},
                                                    {"YY", DateElement::kYY},
                                                    {"RR", DateElement::kRR},
                                                    {"MM", DateElement::kMM},
                                                    {"DD", DateElement::kDD},
                                                    {"HH", DateElement::kHH},
                                                    {"MI", DateElement::kMI},
                                                    {"SS", DateElement::kSS}}};

// On a match *length gets the name's length so the caller can step past it; on kNone *length is
// left as it was.
DateElement ElementAt(std::string_view format, size_t at, size_t* length) {
    for (const ElementName& e : kElements) {
        if (StartsWithNoCase(format, at, e.name)) {
            *length = e.name.size();
            return e.element;
        }
    }
    return DateElement::kNone;
}

// Fields a format leaves out keep these defaults, the first of January at midnight; year 0 is
// never accepted, because ParseDateParts demands a year element.
struct DateParts {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Reads one to maxDigits decimal digits from `at`, stopping early at a non-digit or the end; no
// sign is accepted. With maxDigits 2, '5-' gives 5 using one digit and '123' gives 12 using two,
// leaving '3' for the next element. Reading no digit fails and leaves the outputs untouched.
bool ReadNumber(std::string_view s, size_t at, size_t maxDigits, int* value, size_t* used) {
    size_t n = 0;
    int v = 0;
    while (n < maxDigits && at + n < s.size() && std::isdigit(static_cast<unsigned char>(s[at + n]))) {
        v = v * 10 + (s[at + n] - '0');
        ++n;
    }
    if (n == 0) return false;
    *value = v;
    *used = n;
    return true;
}

// Declared ahead because ParseStored needs it while its definition comes after the exported
// functions below.
bool ParseDateParts(std::string_view text, std::string_view format, DateParts* p);

// The full layout is tried first, then the date-only one, whose hour, minute and second stay 0.
bool ParseStored(std::string_view stored, DateParts* p) {
    return ParseDateParts(stored, "YYYY-MM-DD HH24:MI:SS", p) || ParseDateParts(stored, "YYYY-MM-DD", p);
}

// Left-pads with zeros up to width and never truncates: Pad(7, 2) is '07', and Pad(123, 2) stays
// '123'.
std::string Pad(int v, int width) {
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

// The month is range-checked before it indexes the table, whose February slot holds 29 and drops
// to 28 outside leap years. Leap means divisible by 4 but not by 100, or by 400: 1900 is not leap
// and 2000 is. Only upper bounds are checked for the time fields, as ReadNumber cannot give
// negatives.
bool DaysValid(const DateParts& p) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (p.month < 1 || p.month > 12 || p.day < 1) return false;
    const bool leap = (p.year % 4 == 0 && p.year % 100 != 0) || p.year % 400 == 0;
    const int max = p.month == 2 && !leap ? 28 : kDays[p.month - 1];
    return p.day <= max && p.hour < 24 && p.minute < 60 && p.second < 60;
}

}  // namespace

// Describes the pattern element by element and leaves the search to MatchWildcards, passing the
// meter on. `read` gives the element at pattern index p against text index t: `next` is the
// pattern index after it, `takes` whether it consumes text there, `taken` how many octets, and
// `run` marks '%'. `skip` moves one UTF-8 character along the text.
std::optional<bool> OracleLike(std::string_view pattern, std::string_view text, int escape, StepMeter& meter) {
    const auto read = [&](size_t p, size_t t) {
        PatternElement e;
        e.next = p + 1;
        const auto pc = static_cast<unsigned char>(pattern[p]);
        const bool more = t < text.size();
        // An escape followed by another pattern octet matches that octet literally, even '%' or
        // '_'; an escape as the last pattern octet falls through to the other branches.
        if (escape && pc == escape && p + 1 < pattern.size()) {
            e.next = p + 2;
            e.takes = more && pattern[p + 1] == text[t];
            e.taken = 1;
        } else if (pc == '%') {
            e.run = true;
        } else if (pc == '_') {
            e.takes = more;
            e.taken = more ? Utf8Length(static_cast<unsigned char>(text[t])) : 0;
        } else {
            e.takes = more && pattern[p] == text[t];
            e.taken = 1;
        }
        return e;
    };
    const auto skip = [&](size_t t) { return t + Utf8Length(static_cast<unsigned char>(text[t])); };
    return MatchWildcards(pattern.size(), text.size(), read, skip, meter);
}

// The name is the text before the first '(', with trailing spaces removed and letters upper-cased;
// leading spaces stay. Inside the parentheses only a leading integer and an optional second one
// after a comma and spaces are read, and from_chars accepts no leading space, so '( 10)' yields no
// numbers.
OracleColumnType ParseDeclaredType(std::string_view declared) {
    OracleColumnType t;
    const size_t open = declared.find('(');
    std::string name(declared.substr(0, open));
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    t.name = name;
    long long first = -1, second = -1;
    if (open != std::string_view::npos) {
        std::string_view args = declared.substr(open + 1);
        const char* b = args.data();
        const char* e = args.data() + args.size();
        long long v = 0;
        auto r = std::from_chars(b, e, v);
        if (r.ec == std::errc()) {
            first = v;
            if (r.ptr < e && *r.ptr == ',') {
                const char* s = r.ptr + 1;
                while (s < e && *s == ' ') ++s;
                if (std::from_chars(s, e, v).ec == std::errc()) second = v;
            }
        }
    }
    // The numeric family reports length 22. Scale: NUMBER without a precision has none; otherwise
    // an explicit second number wins, else 0 when a precision was given, else none. NUMBER(10,2)
    // gives 10 and 2, NUMBER(10) gives 10 and 0, NUMBER and INTEGER give none and none, and
    // DECIMAL(5) gives 5 and 0.
    if (name == "NUMBER" || name == "INTEGER" || name == "INT" || name == "NUMERIC" || name == "DECIMAL") {
        t.length = 22;
        t.precision = first;
        t.scale = name == "NUMBER" && first < 0 ? -1 : (second >= 0 ? second : (first >= 0 ? 0 : -1));
    } else if (name == "DATE") {
        t.length = 7;
    } else if (name == "TIMESTAMP") {
        t.length = 11;
    } else {
        // Any other type takes its first number as length, so VARCHAR2(40) gives 40, and a type
        // written without one gives 0.
        t.length = first >= 0 ? first : 0;
    }
    return t;
}

namespace {

// Walks the format left to right, with s marking how much of the text is consumed. Outside
// elements, a double-quoted run must appear verbatim in the text, an unclosed quote fails, a
// letter that starts no element fails, and any other character must equal the next text character.
// Success also needs the whole text consumed, a year element present and DaysValid; only then is
// *out written.
bool ParseDateParts(std::string_view text, std::string_view format, DateParts* out) {
    DateParts p;
    size_t f = 0, s = 0;
    bool haveYear = false;
    while (f < format.size()) {
        size_t len = 0;
        const DateElement e = ElementAt(format, f, &len);
        if (e == DateElement::kNone) {
            if (format[f] == '"') {  // quoted literal text
                const size_t close = format.find('"', f + 1);
                if (close == std::string_view::npos) return false;
                const std::string_view lit = format.substr(f + 1, close - f - 1);
                if (text.substr(s, lit.size()) != lit) return false;
                s += lit.size();
                f = close + 1;
                continue;
            }
            if (std::isalpha(static_cast<unsigned char>(format[f]))) return false;  // unknown element
            if (s >= text.size() || text[s] != format[f]) return false;
            ++s;
            ++f;
            continue;
        }
        f += len;
        size_t used = 0;
        int v = 0;
        switch (e) {
            case DateElement::kYYYY:
                if (!ReadNumber(text, s, 4, &v, &used)) return false;
                p.year = v;
                haveYear = true;
                break;
            case DateElement::kYY:
            case DateElement::kRR:
                if (!ReadNumber(text, s, 2, &v, &used)) return false;
                // YY and RR share one pivot: two-digit values below 50 land in 2000 to 2049 and
                // the rest in 1950 to 1999, so 07 gives 2007 and 85 gives 1985.
                p.year = v < 50 ? 2000 + v : 1900 + v;
                haveYear = true;
                break;
            case DateElement::kMonth:
            case DateElement::kMon: {
                // Month names match without regard to case and in calendar order, the first that
                // fits winning. MONTH needs the full name and MON three letters, so 'MARCH' under
                // MON takes only 'MAR' and leaves 'CH' for the rest of the format.
                const auto& names = e == DateElement::kMonth ? kMonthNames : kMonths;
                bool found = false;
                for (size_t m = 0; m < 12 && !found; ++m) {
                    if (StartsWithNoCase(text, s, names[m])) {
                        p.month = static_cast<int>(m) + 1;
                        used = names[m].size();
                        found = true;
                    }
                }
                if (!found) return false;
                break;
            }
            case DateElement::kMM:
                // MM and DD read straight into p, so values out of range such as month 13 are
                // caught only by DaysValid at the end.
                if (!ReadNumber(text, s, 2, &p.month, &used)) return false;
                break;
            case DateElement::kDD:
                if (!ReadNumber(text, s, 2, &p.day, &used)) return false;
                break;
            case DateElement::kHH24:
            // HH is read exactly like HH24 and there is no AM/PM element, so an hour of 13 parses
            // under either.
            case DateElement::kHH:
                if (!ReadNumber(text, s, 2, &p.hour, &used)) return false;
                break;
            case DateElement::kMI:
                if (!ReadNumber(text, s, 2, &p.minute, &used)) return false;
                break;
            case DateElement::kSS:
                if (!ReadNumber(text, s, 2, &p.second, &used)) return false;
                break;
            case DateElement::kNone: break;
        }
        s += used;
    }
    if (s != text.size() || !haveYear || !DaysValid(p)) return false;
    *out = p;
    return true;
}

}  // namespace

// On success the stored text is year, month, day, hour, minute and second, each zero-padded; on
// failure *stored is left untouched.
bool ParseOracleDate(std::string_view text, std::string_view format, std::string* stored) {
    DateParts p;
    if (!ParseDateParts(text, format, &p)) return false;
    *stored = Pad(p.year, 4) + "-" + Pad(p.month, 2) + "-" + Pad(p.day, 2) + " " + Pad(p.hour, 2) + ":" +
              Pad(p.minute, 2) + ":" + Pad(p.second, 2);
    return true;
}

// Reads the stored date back, with or without its time, and writes each element in turn. Quoted
// text is copied without its quotes and other non-letters as they are, while an unknown letter or
// an unclosed quote fails with *out unchanged.
bool FormatOracleDate(std::string_view stored, std::string_view format, std::string* out) {
    DateParts p;
    if (!ParseStored(stored, &p)) return false;
    std::string r;
    size_t f = 0;
    while (f < format.size()) {
        size_t len = 0;
        const DateElement e = ElementAt(format, f, &len);
        if (e == DateElement::kNone) {
            if (format[f] == '"') {
                const size_t close = format.find('"', f + 1);
                if (close == std::string_view::npos) return false;
                r.append(format.substr(f + 1, close - f - 1));
                f = close + 1;
                continue;
            }
            if (std::isalpha(static_cast<unsigned char>(format[f]))) return false;
            r.push_back(format[f++]);
            continue;
        }
        f += len;
        switch (e) {
            case DateElement::kYYYY: r += Pad(p.year, 4); break;
            case DateElement::kYY:
            // Two-digit years drop the century: 2007 gives '07'.
            case DateElement::kRR: r += Pad(p.year % 100, 2); break;
            // Month names are written in upper case without padding; the month has already passed
            // DaysValid inside ParseStored, so it lies in 1 to 12 and indexes the tables.
            case DateElement::kMonth: r += kMonthNames[p.month - 1]; break;
            case DateElement::kMon: r += kMonths[p.month - 1]; break;
            case DateElement::kMM: r += Pad(p.month, 2); break;
            case DateElement::kDD: r += Pad(p.day, 2); break;
            case DateElement::kHH24: r += Pad(p.hour, 2); break;
            // HH is the 12-hour clock: hour 0 shows as 12, 13 as 01 and 12 as 12, with no AM/PM
            // marker.
            case DateElement::kHH: r += Pad(p.hour % 12 == 0 ? 12 : p.hour % 12, 2); break;
            case DateElement::kMI: r += Pad(p.minute, 2); break;
            case DateElement::kSS: r += Pad(p.second, 2); break;
            case DateElement::kNone: break;
        }
    }
    *out = r;
    return true;
}

// localtime_r fills a struct of the caller's, so concurrent calls share no buffer; the result is
// local time, and its 19 characters fit the 32-octet buffer.
std::string CurrentDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

// Each entry is registered on its own, so TO_CHAR, TO_DATE and LIKE exist once per argument count
// and SQLite picks the one that matches the call, while -1 lets ORA_CONCAT take any count. The
// deadline pointer becomes the user data of every function. The first failure is returned at once,
// and the functions registered before it stay in place.
int RegisterOracleFunctions(sqlite3* db, StatementDeadline* deadline) {
    struct Fn {
        const char* name;
        int args;
        bool deterministic;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    static constexpr Fn kFunctions[] = {
        {"RAWTOHEX", 1, true, RawToHex},
        {"HEXTORAW", 1, true, HexToRaw},
        {"CHR", 1, true, Chr},
        {"NVL", 2, true, Nvl},
        {"ORA_CONCAT", -1, true, OraConcat},
        {"SYSDATE", 0, false, Sysdate},
        {"TO_CHAR", 1, true, ToChar},
        {"TO_CHAR", 2, true, ToChar},
        {"TO_DATE", 1, true, ToDate},
        {"TO_DATE", 2, true, ToDate},
        {"LIKE", 2, true, Like},
        {"LIKE", 3, true, Like},
        {"ORA_TYPE_NAME", 1, true, TypeName},
        {"ORA_TYPE_LENGTH", 1, true, TypeLength},
        {"ORA_TYPE_PRECISION", 1, true, TypePrecision},
        {"ORA_TYPE_SCALE", 1, true, TypeScale},
    };
    for (const Fn& f : kFunctions) {
        // A deterministic function may be evaluated once for constant arguments; SYSDATE alone is
        // left out, since its value changes.
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(db, f.name, f.args, flags, deadline, f.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

// The owner is checked before use because it is pasted into the SQL both as a string literal and
// as a quoted schema name: only letters, digits, '_', '$' and '#' pass, and empty text is also
// refused, both with SQLITE_MISUSE.
int CreateDictionaryViews(sqlite3* db, const std::string& owner) {
    for (char c : owner) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#')) return SQLITE_MISUSE;
    }
    if (owner.empty()) return SQLITE_MISUSE;
    // The tables of password digests are not the schema's to show (the
    // driver refuses to describe them).
    std::string digestTables;
    // Builds a quoted, comma-separated list such as 'A', 'B' from kDigestTables; the view compares
    // it with the upper-cased table name.
    for (std::string_view table : kDigestTables)
        digestTables += (digestTables.empty() ? "'" : ", '") + std::string(table) + "'";
    const std::string sql =
        "CREATE TEMP VIEW IF NOT EXISTS ALL_TAB_COLUMNS AS SELECT '" + owner +
        "' AS OWNER, m.name AS TABLE_NAME, p.name AS COLUMN_NAME, ORA_TYPE_NAME(p.type) AS DATA_TYPE, "
        "NULL AS DATA_TYPE_MOD, NULL AS DATA_TYPE_OWNER, ORA_TYPE_LENGTH(p.type) AS DATA_LENGTH, "
        "ORA_TYPE_PRECISION(p.type) AS DATA_PRECISION, ORA_TYPE_SCALE(p.type) AS DATA_SCALE, "
        "CASE p.\"notnull\" WHEN 0 THEN 'Y' ELSE 'N' END AS NULLABLE, p.cid + 1 AS COLUMN_ID "
        "FROM \"" +
        owner + "\".sqlite_master m, pragma_table_info(m.name, '" + owner +
        "') p WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite%' AND UPPER(m.name) NOT IN (" +
        digestTables +
        ");"
        "CREATE TEMP VIEW IF NOT EXISTS DUAL AS SELECT 'X' AS DUMMY;";
    // Both statements go through one sqlite3_exec; if the first fails, the second is not run and
    // the error code is returned.
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace quorvan
