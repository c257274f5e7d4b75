#pragma once
// yaz-marcdump of the YAZ toolkit as an independent reader of ISO 2709
// records: what it makes of records this system writes. Tests that use it
// skip where yaz is missing. IsoFields reads the records it writes back.
// yaz-iconv and MARC::Charset read MARC-8 text alone.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "charset/utf8_conversions.h"
#include "marc/iso2709_fixtures.h"

namespace pellorin::testing {

inline bool YazPresent() { return std::system("command -v yaz-marcdump >/dev/null 2>&1") == 0; }

struct YazRun {
    std::string out;  // what it writes; its remarks on a record are XML comments in "-o marcxml"
    int status = -1;  // its exit status
};

// A command run on a file that holds the input, its last argument.
inline YazRun RunOnFile(const std::string& input, const std::string& commandBeforeFile) {
    YazRun run;
    char path[] = "/tmp/pellorin-yaz-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return run;
    ::close(fd);
    std::ofstream(path, std::ios::binary) << input;
    const std::string command = commandBeforeFile + " " + path + " 2>/dev/null";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::remove(path);
    return run;
}

// yaz-marcdump with the options given, run on one file of records.
inline YazRun YazMarcDump(const std::string& records, const std::string& options) {
    return RunOnFile(records, "yaz-marcdump " + options);
}

// yaz-iconv's UTF-8 of a MARC-8 text.
inline YazRun YazIconvFromMarc8(const std::string& marc8) { return RunOnFile(marc8, "yaz-iconv -f MARC8 -t UTF-8"); }

// MARC::Charset (Debian's libmarc-charset-perl), a second reader of MARC-8:
// its UTF-8 of each of the texts that "|" separates in a MARC-8 text, joined
// by "|" again; a text it cannot read gives the empty text.
inline bool MarcCharsetPresent() { return std::system("perl -MMARC::Charset -e 1 >/dev/null 2>&1") == 0; }
inline YazRun MarcCharsetFromMarc8(const std::string& marc8) {
    return RunOnFile(marc8,
                     "perl -MMARC::Charset=marc8_to_utf8 -e '"
                     "open my $f, \"<:raw\", $ARGV[0] or exit 2; local $/; my @t = split /\\|/, <$f>, -1; "
                     "binmode STDOUT; print join \"|\", map { my $u = eval { marc8_to_utf8($_) } // \"\"; "
                     "utf8::encode($u); $u } @t'");
}

// Perl's own Unicode reading of UTF-8 texts that "|" separates: each text's
// canonical composition (NFC), followed by "*" where one of its grapheme
// clusters (\X, Unicode's extended grapheme clusters) is a character (a
// letter, a blank, ...) with a combining mark on it, joined by "|" again.
inline YazRun PerlComposedWithMarksOnCharacters(const std::string& utf8) {
    return RunOnFile(utf8,
                     "perl -MUnicode::Normalize -e '"
                     "open my $f, \"<:raw\", $ARGV[0] or exit 2; local $/; my $t = <$f>; utf8::decode($t); "
                     "binmode STDOUT, \":utf8\"; print join \"|\", map { my $s = $_; "
                     "NFC($s) . ((grep { /^\\P{M}\\p{M}/ } $s =~ /(\\X)/g) ? \"*\" : \"\") } split /\\|/, $t, -1'");
}

// A Perl program run on a list of texts: `perl` with the modules given, and
// a map over @texts (each text as octets) whose answers, octets too, are the
// answers, one a text. Empty where Perl did not answer.
inline std::vector<std::string> PerlOnTexts(const std::vector<std::string>& texts, const std::string& modules,
                                            const std::string& map) {
    static const std::string kBetween = "\n\x1D\x1E\n";
    std::string input;
    for (std::size_t i = 0; i < texts.size(); ++i) input += (i > 0 ? kBetween : "") + texts[i];
    const YazRun run = RunOnFile(input, "perl " + modules +
                                            " -e 'open my $f, \"<:raw\", $ARGV[0] or exit 2; local $/; "
                                            "my @texts = split /\\n\\x1D\\x1E\\n/, <$f>, -1; binmode STDOUT; "
                                            "print join \"\\n\\x1D\\x1E\\n\", " +
                                            map + "'");
    std::vector<std::string> out;
    if (run.status != 0) return out;
    for (std::size_t at = 0;;) {
        const std::size_t next = run.out.find(kBetween, at);
        out.push_back(run.out.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) break;
        at = next + kBetween.size();
    }
    return out;
}

// Texts read as Unicode by Perl, each in its canonical decomposition (NFD):
// MARC-8 texts through MARC::Charset (a text it cannot read gives the empty
// text), UTF-8 texts as they stand (octets that are not UTF-8 read as
// U+FFFD). Empty where Perl or MARC::Charset did not answer.
inline std::vector<std::string> PerlDecomposed(const std::vector<std::string>& texts, bool marc8) {
    const std::string reading = marc8 ? "(eval { marc8_to_utf8($_) } // \"\")" : "Encode::decode(\"UTF-8\", $_)";
    return PerlOnTexts(texts, "-MMARC::Charset=marc8_to_utf8 -MUnicode::Normalize -MEncode",
                       "map { Encode::encode(\"UTF-8\", NFD(" + reading + ")) } @texts");
}

// UTF-8 texts as MARC::Charset writes them in MARC-8 (from their canonical
// composition, which it decomposes where MARC-8 asks); nullopt for a text
// it cannot write. Empty where Perl did not answer.
inline std::vector<std::optional<std::string>> MarcCharsetMarc8Of(const std::vector<std::string>& texts) {
    std::vector<std::optional<std::string>> out;
    for (const std::string& text :
         PerlOnTexts(texts, "-MMARC::Charset=utf8_to_marc8 -MUnicode::Normalize -MEncode",
                     "map { my $m = eval { utf8_to_marc8(NFC(Encode::decode(\"UTF-8\", $_))) }; "
                     "defined $m ? \"+$m\" : \"-\" } @texts")) {
        if (!text.empty() && text[0] == '+') out.emplace_back(text.substr(1));
        else out.emplace_back(std::nullopt);
    }
    return out;
}

// The records of a text of ISO 2709 records, each as long as its leader says.
inline std::vector<std::string> IsoRecords(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at + 24 <= text.size();) {
        const std::size_t length = std::stoul(text.substr(at, 5));
        if (length < 24) break;
        out.push_back(text.substr(at, length));
        at += length;
    }
    return out;
}

// A text that yaz gives back for MARC-8 with the character references of
// the MARC 21 lossless form ("&#x", the hex digits of a code point, ";"),
// which yaz leaves as they stand, replaced by the characters they name.
inline std::string ReferencesReadAsCodePoints(std::string s) {
    for (std::size_t at = s.find("&#x"); at != std::string::npos; at = s.find("&#x", at + 1)) {
        const std::size_t semi = s.find(';', at);
        if (semi == std::string::npos) break;
        const std::string digits = s.substr(at + 3, semi - at - 3);
        if (digits.empty() || digits.size() > 6 ||
            digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            continue;
        const unsigned long ucs = std::stoul(digits, nullptr, 16);
        if (ucs <= 0x10FFFF) s.replace(at, semi + 1 - at, charset::EncodeCodePoint(static_cast<char32_t>(ucs)));
    }
    return s;
}

}  // namespace pellorin::testing
