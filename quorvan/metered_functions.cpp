/*
 * Replaces SQLite's GLOB, INSTR, REPLACE and two-argument TRIM, LTRIM and RTRIM with versions that
 * give the same answers while charging their work to a StepMeter. Each SQL-facing function
 * converts its arguments as SQLite does, takes a meter from MeterOf, and calls a plain helper
 * (GlobMatch, FirstOccurrence, ReplaceAll, TrimCharacters). A helper returns no value once the
 * meter refuses a step, and the caller then ends through StopAtDeadline. ReadSqliteCharacter is
 * the UTF-8 reader they share. GlobMatch describes one pattern element at a time and leaves the
 * matching itself to MatchWildcards.
 */
#include "metered_functions.h"

#include <cstdint>
#include <vector>

#include "wildcard_match.h"

namespace quorvan {
namespace {

// SQLite's C string view of a text: up to its first NUL.
std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

// The text form of a value, as SQLite's own functions take it; none for NULL.
std::optional<std::string_view> TextOf(sqlite3_value* v) {
    // sqlite3_value_text converts the value first, so the byte count read afterwards is the length
    // of that text form. A null pointer means the value is NULL or the conversion ran out of
    // memory.
    const unsigned char* p = sqlite3_value_text(v);
    if (p == nullptr) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_value_bytes(v)));
}

// The set of a "[...]" element that begins at `*at` (after the "["), read
// against the text's character `c`; `*at` goes past the closing "]". An
// unclosed set takes no character.
bool SetTakes(std::string_view pattern, std::size_t* at, char32_t c) {
    // q walks the pattern; next() returns 0 at the pattern's end, which is how an unclosed set
    // shows.
    std::size_t q = *at;
    const auto next = [&]() -> char32_t {
        if (q >= pattern.size()) return 0;
        const SqliteCharacter x = ReadSqliteCharacter(pattern, q);
        q += x.length;
        return x.code;
    };
    bool seen = false, invert = false;
    char32_t prior = 0;
    char32_t c2 = next();
    if (c2 == '^') {
        invert = true;
        c2 = next();
    }
    // A "]" straight after "[" or "[^" is a member of the set, not its close.
    if (c2 == ']') {
        seen = c == ']';
        c2 = next();
    }
    while (c2 != 0 && c2 != ']') {
        // "-" forms a range only between a preceding single member and a following character other
        // than "]", so "[a-c]" takes "b". Clearing prior afterwards makes the second "-" in
        // "[a-c-e]" a plain member.
        if (c2 == '-' && q < pattern.size() && pattern[q] != ']' && prior > 0) {
            c2 = next();
            if (c >= prior && c <= c2) seen = true;
            prior = 0;
        } else {
            if (c == c2) seen = true;
            prior = c2;
        }
        c2 = next();
    }
    *at = q;
    // *at moves past the set in every case. An unclosed set takes nothing, and "^" flips
    // membership.
    return c2 != 0 && seen != invert;
}

// argv[0] is the pattern and argv[1] the text, the order SQLite uses for "text GLOB pattern".
void Glob(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Read once per process: whether this SQLite build makes GLOB false whenever an operand is a
    // blob.
    static const bool blobsNeverMatch = sqlite3_compileoption_used("LIKE_DOESNT_MATCH_BLOBS") != 0;
    if (blobsNeverMatch && (sqlite3_value_type(argv[0]) == SQLITE_BLOB || sqlite3_value_type(argv[1]) == SQLITE_BLOB))
        return sqlite3_result_int(ctx, 0);
    sqlite3* db = sqlite3_context_db_handle(ctx);
    // The pattern's byte length is checked against the connection's pattern limit before any work,
    // with SQLite's own error text.
    if (sqlite3_value_bytes(argv[0]) > sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1))
        return sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
    const auto pattern = TextOf(argv[0]);
    const auto text = TextOf(argv[1]);
    // Returning without setting a result gives SQL NULL when either side is NULL.
    if (!pattern || !text) return;
    StepMeter meter = MeterOf(ctx);
    const std::optional<bool> match = GlobMatch(*pattern, *text, meter);
    if (!match) return StopAtDeadline(ctx);
    sqlite3_result_int(ctx, *match ? 1 : 0);
}

void Instr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int haystackType = sqlite3_value_type(argv[0]);
    const int needleType = sqlite3_value_type(argv[1]);
    // Either NULL gives NULL, and an empty needle gives 1 before any conversion.
    if (haystackType == SQLITE_NULL || needleType == SQLITE_NULL) return;
    if (sqlite3_value_bytes(argv[1]) == 0) return sqlite3_result_int(ctx, 1);
    std::optional<std::string_view> haystack, needle;
    // Positions count octets only when both values are blobs; every other mix is compared as text.
    // A conversion failure there can only mean out of memory, because NULLs were handled above.
    const bool octets = haystackType == SQLITE_BLOB && needleType == SQLITE_BLOB;
    if (octets) {
        const auto blob = [](sqlite3_value* v) {
            const void* p = sqlite3_value_blob(v);
            return std::string_view(static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_value_bytes(v)));
        };
        haystack = blob(argv[0]);
        needle = blob(argv[1]);
    } else {
        haystack = TextOf(argv[0]);
        needle = TextOf(argv[1]);
        if (!haystack || !needle) return sqlite3_result_error_nomem(ctx);
    }
    StepMeter meter = MeterOf(ctx);
    const std::optional<long long> at = FirstOccurrence(*haystack, *needle, octets, meter);
    if (!at) return StopAtDeadline(ctx);
    sqlite3_result_int64(ctx, *at);
}

void Replace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto text = TextOf(argv[0]);
    if (!text) return;
    const auto from = TextOf(argv[1]);
    if (!from) return;
    // An empty `from`, or one starting with NUL (empty as SQLite reads it), returns the text
    // unchanged; `to` is then never converted.
    if (from->empty() || from->front() == '\0')
        return sqlite3_result_text64(ctx, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    const auto to = TextOf(argv[2]);
    if (!to) return;
    // The connection's length limit bounds the result. ReplaceAll stops building as soon as it
    // passes that limit, and the size check below turns that into SQLITE_TOOBIG.
    const auto longest =
        static_cast<std::size_t>(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
    StepMeter meter = MeterOf(ctx);
    const std::optional<std::string> out = ReplaceAll(*text, *from, *to, longest, meter);
    if (!out) return StopAtDeadline(ctx);
    if (out->size() > longest) return sqlite3_result_error_toobig(ctx);
    sqlite3_result_text64(ctx, out->data(), out->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Trim(sqlite3_context* ctx, sqlite3_value** argv, bool left, bool right) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    const auto text = TextOf(argv[0]);
    if (!text) return;
    const auto set = TextOf(argv[1]);
    if (!set) return;
    StepMeter meter = MeterOf(ctx);
    const auto trimmed = TrimCharacters(*text, *set, left, right, meter);
    if (!trimmed) return StopAtDeadline(ctx);
    sqlite3_result_text64(ctx, trimmed->data(), trimmed->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}
void LeftTrim(sqlite3_context* ctx, int, sqlite3_value** argv) { Trim(ctx, argv, true, false); }
void RightTrim(sqlite3_context* ctx, int, sqlite3_value** argv) { Trim(ctx, argv, false, true); }
void BothTrim(sqlite3_context* ctx, int, sqlite3_value** argv) { Trim(ctx, argv, true, true); }

}  // namespace

SqliteCharacter ReadSqliteCharacter(std::string_view text, std::size_t at) {
    // `at` must be inside the text. Octets below 0xC0, ASCII and stray continuation octets alike,
    // are read alone as their own value.
    std::uint32_t c = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (c < 0xC0) return {c, length};
    // The bits that the lead octet gives.
    c &= c < 0xE0 ? 0x1Fu : c < 0xF0 ? 0x0Fu : c < 0xF8 ? 0x07u : c < 0xFC ? 0x03u : c < 0xFE ? 0x01u : 0x00u;
    // Every following continuation octet is absorbed, however many there are, adding six bits
    // each. "\xC3\xA9" gives (0x03 << 6) + 0x29 = 0xE9 over two octets.
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) {
        c = (c << 6) + (static_cast<unsigned char>(text[at + length]) & 0x3Fu);
        ++length;
    }
    // The length is kept, so a caller still skips every octet of a sequence read as U+FFFD.
    if (c < 0x80 || (c & 0xFFFFF800u) == 0xD800 || (c & 0xFFFFFFFEu) == 0xFFFE) c = 0xFFFD;
    return {c, length};
}

std::optional<bool> GlobMatch(std::string_view pattern, std::string_view text, StepMeter& meter) {
    // Both sides end at their first NUL, as SQLite's own matcher sees them.
    pattern = UpToNul(pattern);
    text = UpToNul(text);
    // Describes the pattern element at p against the text character at t. "*" is a run that needs
    // no text. At the end of the text nothing is taken. Otherwise "?" takes any character, "["
    // defers to SetTakes (which also moves next past the set), and any other character must equal
    // the text character exactly.
    const auto read = [&](std::size_t p, std::size_t t) {
        PatternElement e;
        const SqliteCharacter pc = ReadSqliteCharacter(pattern, p);
        e.next = p + pc.length;
        e.cost = pc.length;
        if (pc.code == '*') {
            e.run = true;
            return e;
        }
        if (t >= text.size()) return e;
        const SqliteCharacter tc = ReadSqliteCharacter(text, t);
        e.taken = tc.length;
        if (pc.code == '?') e.takes = true;
        else if (pc.code == '[') e.takes = SetTakes(pattern, &e.next, tc.code);
        else e.takes = pc.code == tc.code;
        // The cost counts the pattern octets read plus the text octets taken.
        e.cost = e.next - p + e.taken;
        return e;
    };
    // Moves one whole character along the text.
    const auto skip = [&](std::size_t t) { return t + ReadSqliteCharacter(text, t).length; };
    return MatchWildcards(pattern.size(), text.size(), read, skip, meter);
}

std::optional<long long> FirstOccurrence(std::string_view haystack, std::string_view needle, bool octets,
                                         StepMeter& meter) {
    if (needle.empty()) return 1;
    long long n = 1;
    // The loop runs while the needle still fits in the rest of the haystack; n is the 1-based
    // position now being tried.
    for (std::size_t at = 0; needle.size() <= haystack.size() - at; ++n) {
        const bool first = haystack[at] == needle[0];
        // A full comparison is charged needle.size() steps only when the first octet matches; any
        // other position costs 1.
        if (!meter.Step(first ? needle.size() : 1)) return std::nullopt;
        if (first && haystack.compare(at, needle.size(), needle) == 0) return n;
        // In text mode continuation octets are skipped, so n counts characters. Haystack "héllo"
        // with needle "l" gives 3 here and 4 in octet mode.
        do {
            ++at;
        } while (!octets && at < haystack.size() && (static_cast<unsigned char>(haystack[at]) & 0xC0) == 0x80);
    }
    return 0;
}

std::optional<std::string> ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                                      std::size_t longest, StepMeter& meter) {
    std::string out;
    std::size_t i = 0;
    // `from` must not be empty, since from[0] is read. Matches are taken left to right without
    // overlap: "aaa" with "aa" replaced by "b" gives "ba".
    while (from.size() <= text.size() - i) {
        const bool first = text[i] == from[0];
        if (!meter.Step(first ? from.size() : 1)) return std::nullopt;
        if (first && text.compare(i, from.size(), from) == 0) {
            out.append(to);
            // The partial result is returned once it passes `longest`; its size alone tells the
            // caller to refuse it.
            if (out.size() > longest) return out;
            i += from.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    out.append(text.substr(i));
    return out;
}

std::optional<std::string_view> TrimCharacters(std::string_view text, std::string_view set, bool left, bool right,
                                               StepMeter& meter) {
    // Only the set is cut at its first NUL; the text is trimmed in full.
    set = UpToNul(set);
    std::vector<std::string_view> characters;
    // Multi-octet characters stay whole, so "é" in the set removes only that two-octet sequence.
    for (std::size_t at = 0; at < set.size();) {
        const std::size_t length = ReadSqliteCharacter(set, at).length;
        characters.push_back(set.substr(at, length));
        at += length;
    }
    // The length of the first character of the set that stands at the
    // chosen end of the text; 0 when none does.
    const auto standing = [&](bool atLeft) -> std::size_t {
        for (std::string_view c : characters) {
            if (atLeft ? text.starts_with(c) : text.ends_with(c)) return c.size();
        }
        return 0;
    };
    // The left end is cleared completely before the right. Text "xxabcx" with set "x" loses two
    // characters on the left and one on the right, giving "abc".
    for (const bool atLeft : {true, false}) {
        if (!(atLeft ? left : right)) continue;
        while (!text.empty()) {
            // Each test of an end costs set.size() steps, so an empty set costs nothing and trims
            // nothing.
            if (!meter.Step(set.size())) return std::nullopt;
            const std::size_t length = standing(atLeft);
            if (length == 0) break;
            if (atLeft) text.remove_prefix(length);
            else text.remove_suffix(length);
        }
    }
    // The result is a view into `text`; Trim copies it with SQLITE_TRANSIENT before the argument
    // goes away.
    return text;
}

int RegisterMeteredFunctions(sqlite3* db, StatementDeadline* deadline) {
    struct Fn {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    // Names and argument counts are SQLite's own, so these take the built-ins' place on this
    // connection. One-argument TRIM, LTRIM and RTRIM stay SQLite's.
    static constexpr Fn kFunctions[] = {{"GLOB", 2, Glob},      {"INSTR", 2, Instr},     {"REPLACE", 3, Replace},
                                        {"LTRIM", 2, LeftTrim}, {"RTRIM", 2, RightTrim}, {"TRIM", 2, BothTrim}};
    for (const Fn& f : kFunctions) {
        // The deadline goes in as user data with no destructor, so SQLite never frees it and it
        // must outlive the connection's use of these functions. The first failure stops the loop,
        // and functions registered before it stay in place.
        const int rc = sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, deadline,
                                                  f.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

}  // namespace quorvan
