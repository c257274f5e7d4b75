#include "sql_rewrite.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvan {
namespace {

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || IsDigit(c) || c == '$' || c == '#'; }

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Quoted text: runs to the closing quote; a doubled quote stays inside.
size_t QuotedEnd(std::string_view sql, size_t start, char quote, bool* terminated) {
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

std::vector<Token> TokenizeImpl(std::string_view sql, bool* unterminated) {
    std::vector<Token> tokens;
    *unterminated = false;
    size_t i = 0;
    const size_t n = sql.size();
    auto push = [&](TokenKind kind, size_t end) {
        tokens.push_back({kind, std::string(sql.substr(i, end - i))});
        i = end;
    };
    while (i < n) {
        const auto c = static_cast<unsigned char>(sql[i]);
        const unsigned char next = i + 1 < n ? static_cast<unsigned char>(sql[i + 1]) : 0;
        if (IsSpace(c)) {
            size_t e = i;
            while (e < n && IsSpace(static_cast<unsigned char>(sql[e]))) ++e;
            push(TokenKind::kSpace, e);
        } else if (c == '-' && next == '-') {
            size_t e = sql.find('\n', i);
            push(TokenKind::kComment, e == std::string_view::npos ? n : e);
        } else if (c == '/' && next == '*') {
            size_t e = sql.find("*/", i + 2);
            if (e == std::string_view::npos) *unterminated = true;
            push(TokenKind::kComment, e == std::string_view::npos ? n : e + 2);
        } else if (c == '\'' || c == '"') {
            bool terminated = false;
            size_t e = QuotedEnd(sql, i, static_cast<char>(c), &terminated);
            if (!terminated) *unterminated = true;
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
            push(TokenKind::kParameter, i + 1);
        } else if (c == ':' && IsNameChar(next)) {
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
    return tokens;
}

// Words that never start an operand, so that "WHERE (" is not taken for a
// function call.
bool IsKeyword(std::string_view upper) {
    static constexpr std::array<std::string_view, 52> kWords = {
        "ALL",    "AND",    "ANY",      "AS",     "ASC",    "BETWEEN", "BY",     "CASE",      "CROSS",
        "DELETE", "DESC",   "DISTINCT", "ELSE",   "END",    "ESCAPE",  "EXCEPT", "EXISTS",    "FOR",
        "FROM",   "FULL",   "GROUP",    "HAVING", "IN",     "INNER",   "INSERT", "INTERSECT", "INTO",
        "IS",     "JOIN",   "LEFT",     "LIKE",   "LIMIT",  "MINUS",   "NOT",    "OFFSET",    "ON",
        "OR",     "ORDER",  "OUTER",    "PRIOR",  "RIGHT",  "SELECT",  "SET",    "SOME",      "THEN",
        "UNION",  "UNIQUE", "UPDATE",   "USING",  "VALUES", "WHEN",    "WHERE"};
    return std::find(kWords.begin(), kWords.end(), upper) != kWords.end();
}

constexpr int kMaxDepth = 200;

class Rewriter {
public:
    explicit Rewriter(const std::vector<Token>& tokens) : t_(tokens) {}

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
                lastSig_ = "";
                i = last;
                continue;
            }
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
    std::string EmitPrimary(size_t i, size_t pe, int depth) {
        const Token& tok = t_[i];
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
    bool unterminated = false;
    return TokenizeImpl(sql, &unterminated);
}

bool HasUnterminatedQuote(std::string_view sql) {
    bool unterminated = false;
    TokenizeImpl(sql, &unterminated);
    return unterminated;
}

std::string RewriteOracleSql(std::string_view sql) {
    const std::vector<Token> tokens = Tokenize(sql);
    Rewriter rewriter(tokens);
    return rewriter.Emit(0, tokens.size(), 0);
}

}  // namespace quorvan
