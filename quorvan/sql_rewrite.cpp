/*
 * Splits SQL text into tokens and offers three uses of them: reporting whether a quote or block
 * comment is left open, rewriting Oracle-style text into a form SQLite takes, and replacing
 * literals compared in a SELECT with `?` placeholders. ScanTokens is the one scanner behind all
 * three, passing each token to a callback in order. RewriteOracleSql hands the token vector to
 * Rewriter, which walks index ranges and recurses into parenthesized groups. It turns `||` chains
 * into ORA_CONCAT calls, `''` into NULL, `SELECT UNIQUE` into DISTINCT, MINUS into EXCEPT, `^=`
 * into `!=` and a bare SYSDATE into SYSDATE(). LiftComparedLiterals works on views into the
 * caller's text instead and tracks, per parenthesis level, whether result columns are being read.
 */
#include "sql_rewrite.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace quorvan {
namespace {

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Bytes of 0x80 and above start names, so UTF-8 letters stay inside one name token and never fall
// to kOther.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || IsDigit(c) || c == '$' || c == '#'; }

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Quoted text: runs to the closing quote; a doubled quote stays inside.
size_t QuotedEnd(std::string_view sql, size_t start, char quote, bool* terminated) {
    // Starts past the opening quote at `start`. For "'a''b' x" from 0: the quote at 2 is followed
    // by another, so i jumps to 4; the quote at 5 closes, giving 6. Without a closing quote the
    // text runs to the end.
    size_t i = start + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            *terminated = true;
            return i + 1;
        }
        ++i;
    }
    *terminated = false;
    return sql.size();
}

// Calls on(kind, text) for each token of the statement in order; answers
// whether a quoted literal, quoted name or block comment ran to the end
// unterminated.
template <class OnToken>
bool ScanTokens(std::string_view sql, OnToken&& on) {
    bool unterminated = false;
    size_t i = 0;
    const size_t n = sql.size();
    // Each push hands on the text from i to `end` and moves i there, so every byte lands in
    // exactly one token.
    auto push = [&](TokenKind kind, size_t end) {
        on(kind, sql.substr(i, end - i));
        i = end;
    };
    while (i < n) {
        const auto c = static_cast<unsigned char>(sql[i]);
        // At the end `next` is 0, which matches none of the two-character tests below.
        const unsigned char next = i + 1 < n ? static_cast<unsigned char>(sql[i + 1]) : 0;
        if (IsSpace(c)) {
            size_t e = i;
            while (e < n && IsSpace(static_cast<unsigned char>(sql[e]))) ++e;
            push(TokenKind::kSpace, e);
        } else if (c == '-' && next == '-') {
            // A line comment stops before its newline, which then becomes a space token; an
            // unended line comment is not counted as unterminated.
            size_t e = sql.find('\n', i);
            push(TokenKind::kComment, e == std::string_view::npos ? n : e);
        } else if (c == '/' && next == '*') {
            size_t e = sql.find("*/", i + 2);
            if (e == std::string_view::npos) unterminated = true;
            push(TokenKind::kComment, e == std::string_view::npos ? n : e + 2);
        } else if (c == '\'' || c == '"') {
            bool terminated = false;
            size_t e = QuotedEnd(sql, i, static_cast<char>(c), &terminated);
            if (!terminated) unterminated = true;
            push(c == '\'' ? TokenKind::kString : TokenKind::kQuotedName, e);
        } else if (IsDigit(c) || (c == '.' && IsDigit(next))) {
            size_t e = i;
            while (e < n && IsDigit(static_cast<unsigned char>(sql[e]))) ++e;
            if (e < n && sql[e] == '.') {
                ++e;
                while (e < n && IsDigit(static_cast<unsigned char>(sql[e]))) ++e;
            }
            if (e < n && (sql[e] == 'e' || sql[e] == 'E')) {
                size_t x = e + 1;
                if (x < n && (sql[x] == '+' || sql[x] == '-')) ++x;
                if (x < n && IsDigit(static_cast<unsigned char>(sql[x]))) {
                    e = x;
                    while (e < n && IsDigit(static_cast<unsigned char>(sql[e]))) ++e;
                }
            }
            push(TokenKind::kNumber, e);
        } else if (IsNameStart(c)) {
            size_t e = i;
            while (e < n && IsNameChar(static_cast<unsigned char>(sql[e]))) ++e;
            push(TokenKind::kName, e);
        } else if (c == '?') {
            size_t e = i + 1;
            while (e < n && IsDigit(static_cast<unsigned char>(sql[e]))) ++e;
            push(TokenKind::kParameter, e);
        } else if ((c == ':' || c == '@' || c == '$' || c == '#') && IsNameChar(next)) {
            size_t e = i + 1;
            while (e < n && IsNameChar(static_cast<unsigned char>(sql[e]))) ++e;
            push(TokenKind::kParameter, e);
        } else if ((c == '|' && next == '|') || (c == '!' && next == '=') || (c == '^' && next == '=') ||
                   (c == '<' && (next == '>' || next == '=')) || (c == '>' && next == '=')) {
            push(TokenKind::kOperator, i + 2);
        } else if (c == '=' || c == '<' || c == '>' || c == '+' || c == '-' || c == '*' || c == '/' || c == '%' ||
                   c == '|') {
            push(TokenKind::kOperator, i + 1);
        } else if (c == '(' || c == ')' || c == ',' || c == '.' || c == ';') {
            push(TokenKind::kPunct, i + 1);
        } else {
            push(TokenKind::kOther, i + 1);
        }
    }
    return unterminated;
}

// Words that never start an operand, so that "WHERE (" is not taken for a
// function call.
bool IsKeyword(std::string_view upper) {
    // Checked against the uppercased text, so case does not matter.
    static constexpr std::array<std::string_view, 52> kWords = {
        "ALL",    "AND",    "ANY",      "AS",     "ASC",    "BETWEEN", "BY",     "CASE",      "CROSS",
        "DELETE", "DESC",   "DISTINCT", "ELSE",   "END",    "ESCAPE",  "EXCEPT", "EXISTS",    "FOR",
        "FROM",   "FULL",   "GROUP",    "HAVING", "IN",     "INNER",   "INSERT", "INTERSECT", "INTO",
        "IS",     "JOIN",   "LEFT",     "LIKE",   "LIMIT",  "MINUS",   "NOT",    "OFFSET",    "ON",
        "OR",     "ORDER",  "OUTER",    "PRIOR",  "RIGHT",  "SELECT",  "SET",    "SOME",      "THEN",
        "UNION",  "UNIQUE", "UPDATE",   "USING",  "VALUES", "WHEN",    "WHERE"};
    return std::find(kWords.begin(), kWords.end(), upper) != kWords.end();
}

// At this depth Emit stops treating primaries specially and copies tokens one by one. EmitGroup is
// reached only through that primary path, so this bounds the recursion.
constexpr int kMaxDepth = 200;

// Rewrites the tokens in [b, e). lastSig_ holds the uppercased last name emitted at the current
// level, or "" after any other significant token.
class Rewriter {
public:
    explicit Rewriter(const std::vector<Token>& tokens) : t_(tokens) {}

    // A primary followed by `||` and another primary starts a chain. "a || 'x' || b" becomes
    // "ORA_CONCAT(a, 'x', b)", and the spaces between operands are dropped. When the token after
    // `||` cannot start a primary, the loop stops and the `||` is copied as written.
    std::string Emit(size_t b, size_t e, int depth) {
        std::string out;
        size_t i = b;
        while (i < e) {
            const Token& tok = t_[i];
            if (tok.kind == TokenKind::kSpace || tok.kind == TokenKind::kComment) {
                out += tok.text;
                ++i;
                continue;
            }
            if (depth < kMaxDepth && IsPrimaryStart(i)) {
                const size_t pe = PrimaryEnd(i, e);
                std::vector<std::string> operands{EmitPrimary(i, pe, depth)};
                size_t last = pe;
                size_t k = NextSig(pe, e);
                while (k < e && IsOp(k, "||")) {
                    const size_t s = NextSig(k + 1, e);
                    if (s >= e || !IsPrimaryStart(s)) break;
                    const size_t se = PrimaryEnd(s, e);
                    operands.push_back(EmitPrimary(s, se, depth));
                    last = se;
                    k = NextSig(se, e);
                }
                if (operands.size() == 1) {
                    out += operands.front();
                } else {
                    out += "ORA_CONCAT(";
                    for (size_t o = 0; o < operands.size(); ++o) {
                        if (o) out += ", ";
                        out += operands[o];
                    }
                    out += ")";
                }
                // Clearing this means UNIQUE right after a primary is copied as it stands.
                lastSig_ = "";
                i = last;
                continue;
            }
            // Spaces and comments never reach here, so a comment between SELECT and UNIQUE still
            // yields DISTINCT.
            const std::string upper = tok.kind == TokenKind::kName ? Upper(tok.text) : "";
            if (upper == "UNIQUE" && lastSig_ == "SELECT") {
                out += "DISTINCT";
            } else if (upper == "MINUS") {
                out += "EXCEPT";
            } else if (tok.kind == TokenKind::kOperator && tok.text == "^=") {
                out += "!=";
            } else {
                out += tok.text;
            }
            lastSig_ = upper;
            ++i;
        }
        return out;
    }

private:
    bool IsOp(size_t i, std::string_view op) const { return t_[i].kind == TokenKind::kOperator && t_[i].text == op; }
    bool IsPunct(size_t i, char c) const {
        return t_[i].kind == TokenKind::kPunct && t_[i].text.size() == 1 && t_[i].text[0] == c;
    }
    size_t NextSig(size_t i, size_t e) const {
        while (i < e && (t_[i].kind == TokenKind::kSpace || t_[i].kind == TokenKind::kComment)) ++i;
        return i;
    }
    // Literals, parameters, quoted names, non-keyword names and "(" can begin an operand.
    bool IsPrimaryStart(size_t i) const {
        switch (t_[i].kind) {
            case TokenKind::kString:
            case TokenKind::kNumber:
            case TokenKind::kParameter:
            case TokenKind::kQuotedName: return true;
            case TokenKind::kName: return !IsKeyword(Upper(t_[i].text));
            case TokenKind::kPunct: return t_[i].text == "(";
            default: return false;
        }
    }
    // Index after the parenthesis that closes the one at i (e when none does).
    size_t GroupEnd(size_t i, size_t e) const {
        int level = 0;
        for (size_t k = i; k < e; ++k) {
            if (IsPunct(k, '(')) ++level;
            if (IsPunct(k, ')') && --level == 0) return k + 1;
        }
        return e;
    }
    // A name primary takes a dotted path, with spaces or comments allowed around the dots and `*`
    // allowed as a part, as in "t.*". An optional call parenthesis follows, so "s . f ( x )" ends
    // after ")". Other primaries are a single token.
    size_t PrimaryEnd(size_t i, size_t e) const {
        if (IsPunct(i, '(')) return GroupEnd(i, e);
        if (t_[i].kind != TokenKind::kName && t_[i].kind != TokenKind::kQuotedName) return i + 1;
        size_t j = i + 1;
        for (;;) {
            const size_t dot = NextSig(j, e);
            if (dot >= e || !IsPunct(dot, '.')) break;
            const size_t part = NextSig(dot + 1, e);
            if (part >= e ||
                !(t_[part].kind == TokenKind::kName || t_[part].kind == TokenKind::kQuotedName || IsOp(part, "*")))
                break;
            j = part + 1;
        }
        const size_t open = NextSig(j, e);
        if (open < e && IsPunct(open, '(')) return GroupEnd(open, e);
        return j;
    }
    // A group's content is rewritten on its own; the parentheses stay.
    std::string EmitGroup(size_t open, size_t pe, int depth) {
        const bool closed = pe > open + 1 && IsPunct(pe - 1, ')');
        const size_t innerEnd = closed ? pe - 1 : pe;
        const std::string saved = lastSig_;
        lastSig_ = "";
        std::string out = "(" + Emit(open + 1, innerEnd, depth + 1) + (closed ? ")" : "");
        lastSig_ = saved;
        return out;
    }
    // Name paths are copied verbatim, spaces and comments included, up to the call parenthesis,
    // whose contents are then rewritten. Only a lone SYSDATE token gains "()"; "x.SYSDATE" stays
    // as written.
    std::string EmitPrimary(size_t i, size_t pe, int depth) {
        const Token& tok = t_[i];
        // The two-character text `''` is the empty literal, which becomes NULL even inside a
        // concatenation chain.
        if (tok.kind == TokenKind::kString && tok.text == "''") return "NULL";
        if (IsPunct(i, '(')) return EmitGroup(i, pe, depth);
        if (tok.kind == TokenKind::kName || tok.kind == TokenKind::kQuotedName) {
            size_t open = pe;
            for (size_t k = i; k < pe; ++k) {
                if (IsPunct(k, '(')) {
                    open = k;
                    break;
                }
            }
            std::string out;
            for (size_t k = i; k < open; ++k) out += t_[k].text;
            if (open < pe) return out + EmitGroup(open, pe, depth);
            if (pe == i + 1 && tok.kind == TokenKind::kName && Upper(tok.text) == "SYSDATE") return "SYSDATE()";
            return out;
        }
        std::string out;
        for (size_t k = i; k < pe; ++k) out += t_[k].text;
        return out;
    }

    const std::vector<Token>& t_;
    std::string lastSig_;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view sql) {
    std::vector<Token> tokens;
    ScanTokens(sql, [&](TokenKind kind, std::string_view text) { tokens.push_back({kind, std::string(text)}); });
    return tokens;
}

bool HasUnterminatedQuote(std::string_view sql) {
    return ScanTokens(sql, [](TokenKind, std::string_view) {});
}

std::string RewriteOracleSql(std::string_view sql) {
    const std::vector<Token> tokens = Tokenize(sql);
    Rewriter rewriter(tokens);
    return rewriter.Emit(0, tokens.size(), 0);
}

namespace {

// Views into the statement passed to LiftComparedLiterals; they are valid only while that text
// lives.
struct TokenView {
    TokenKind kind;
    std::string_view text;
};

bool IsSignificant(const TokenView& t) { return t.kind != TokenKind::kSpace && t.kind != TokenKind::kComment; }

bool IsWord(const TokenView& t, std::string_view word) {
    return t.kind == TokenKind::kName && t.text.size() == word.size() &&
           ::strncasecmp(t.text.data(), word.data(), word.size()) == 0;
}

bool IsComparison(const TokenView& t) {
    static constexpr std::array<std::string_view, 8> kOperators = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
    return t.kind == TokenKind::kOperator &&
           std::find(kOperators.begin(), kOperators.end(), t.text) != kOperators.end();
}

// Words that end the result columns of a SELECT.
bool EndsResultColumns(const TokenView& t) {
    static constexpr std::array<std::string_view, 11> kWords = {
        "FROM", "WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "WINDOW", "UNION", "INTERSECT", "EXCEPT", "MINUS"};
    return std::any_of(kWords.begin(), kWords.end(), [&](std::string_view w) { return IsWord(t, w); });
}

// A token that, written right against the one before it, may make one with
// it to SQLite (1X, 'a'b).
bool Abuts(const TokenView& t) {
    return t.kind == TokenKind::kName || t.kind == TokenKind::kNumber || t.kind == TokenKind::kString ||
           t.kind == TokenKind::kQuotedName || t.kind == TokenKind::kParameter;
}

// The value of a literal that can be lifted: a whole number of up to 18
// digits (always a 64-bit integer to SQLite) or a text other than '' (which
// the rewrite makes null).
std::optional<Literal> LiftableValue(const TokenView& t) {
    if (t.kind == TokenKind::kNumber && t.text.size() <= 18 &&
        std::all_of(t.text.begin(), t.text.end(), [](char c) { return IsDigit(static_cast<unsigned char>(c)); })) {
        long long value = 0;
        std::from_chars(t.text.data(), t.text.data() + t.text.size(), value);
        return value;
    }
    if (t.kind == TokenKind::kString && t.text.size() > 2) {
        std::string value;
        const std::string_view inner = t.text.substr(1, t.text.size() - 2);
        for (size_t i = 0; i < inner.size(); ++i) {
            value += inner[i];
            if (inner[i] == '\'') ++i;  // a doubled quote stands for one
        }
        return value;
    }
    return std::nullopt;
}

}  // namespace

// Returns nothing for text holding a zero octet, an unclosed quote or block comment, or a first
// word other than SELECT. A statement that already has parameters comes back unchanged with no
// literals. Otherwise, for "SELECT a FROM t WHERE b = 5 AND c <> 'x'" the text becomes "... b = ?
// AND c <> ?" with literals 5 and "x", in order.
std::optional<LiftedStatement> LiftComparedLiterals(std::string_view sql) {
    // SQLite reads a statement up to its first zero octet.
    if (sql.find('\0') != std::string_view::npos) return std::nullopt;
    std::vector<TokenView> tokens;
    tokens.reserve(64);
    if (ScanTokens(sql, [&](TokenKind kind, std::string_view text) { tokens.push_back({kind, text}); }))
        return std::nullopt;
    const auto first = std::find_if(tokens.begin(), tokens.end(), IsSignificant);
    if (first == tokens.end() || !IsWord(*first, "SELECT")) return std::nullopt;
    LiftedStatement lifted;
    if (std::any_of(tokens.begin(), tokens.end(), [](const TokenView& t) { return t.kind == TokenKind::kParameter; })) {
        lifted.text = sql;
        return lifted;
    }
    // Per level of parentheses: whether the result columns of its SELECT are
    // being read, and whether the level lies inside result columns further out.
    struct Level {
        bool resultColumns = false;
        bool insideResultColumns = false;
    };
    std::vector<Level> levels(1);
    lifted.text.reserve(sql.size());
    const TokenView* previous = nullptr;  // the last significant token
    for (size_t i = 0; i < tokens.size(); ++i) {
        const TokenView& t = tokens[i];
        // Copied before this token updates the stack, so a "(" is judged at the level outside it.
        const Level level = levels.back();
        std::optional<Literal> value;
        // `previous` skips spaces and comments, so "b =  5" lifts too. Comparisons among result
        // columns, or in parentheses within them, such as a CASE in the select list, keep their
        // literals.
        if (previous && IsComparison(*previous) && !level.resultColumns && !level.insideResultColumns &&
            !(i + 1 < tokens.size() && Abuts(tokens[i + 1])))
            value = LiftableValue(t);
        if (value) {
            lifted.text += '?';
            lifted.literals.push_back(std::move(*value));
        } else {
            lifted.text += t.text;
        }
        if (!IsSignificant(t)) continue;
        if (t.kind == TokenKind::kPunct && t.text == "(") {
            // A new level inherits being inside result columns from the level it opens in.
            levels.push_back({false, level.resultColumns || level.insideResultColumns});
        } else if (t.kind == TokenKind::kPunct && t.text == ")") {
            // A stray ")" never removes the outermost level.
            if (levels.size() > 1) levels.pop_back();
        } else if (IsWord(t, "SELECT")) {
            levels.back().resultColumns = true;
        } else if (EndsResultColumns(t)) {
            levels.back().resultColumns = false;
        }
        // Safe to keep, because `tokens` is not resized after the scan.
        previous = &t;
    }
    return lifted;
}

}  // namespace quorvan
