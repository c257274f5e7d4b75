// The batch loop per record: load an ISO 2709 record, walk every subfield,
// change one subfield, write the record out.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "marc/record/record.h"

namespace {

// Each '$' becomes 0x1F, the subfield delimiter, so fields can be written with "$a".
std::string Sfd(std::string text) {
    for (char& c : text)
        if (c == '$') c = '\x1F';
    return text;
}

// A record in ISO 2709 layout: the leader, then a twelve-octet directory entry per field (tag,
// four-digit length, five-digit start), then 0x1E, the field data, and 0x1D. A field's length and
// start both count its closing 0x1E.
std::string Build(const std::string& leader, const std::vector<std::pair<std::string, std::string>>& fields) {
    // Zero-pads n to the width given; for example, pad(49, 5) gives "00049".
    auto pad = [](std::size_t n, int width) {
        std::string s = std::to_string(n);
        return std::string(width - s.size(), '0') + s;
    };
    std::string directory, data;
    for (const auto& [tag, body] : fields) {
        const std::string text = Sfd(body) + "\x1E";
        directory += tag + pad(text.size(), 4) + pad(data.size(), 5);
        data += text;
    }
    std::string out = leader + directory + "\x1E";
    // The base is taken after the directory's 0x1E, so it is the offset of the first data octet.
    // With two fields it is 24 + 24 + 1 = 49.
    const std::size_t base = out.size();
    out += data + "\x1D";
    // The base address (leader positions 12 to 16) and then the record length (0 to 4) replace
    // spans of equal size. The record's size therefore stays the same after the length is written.
    out.replace(12, 5, pad(base, 5));
    out.replace(0, 5, pad(out.size(), 5));
    return out;
}

// Four records of different kinds: a book with a decomposed mark and two Cyrillic 880s, a serial,
// an authority record and a holdings record.
std::vector<std::string> Records() {
    return {
        // A book with diacritics (UTF-8, decomposed) and a vernacular 880.
        Build("00000cam a2200000 i 4500",
              {{"001", "ocm23456789"},
               {"005", "20231104093015.0"},
               {"008", "910523s1991    ru a     b    001 0 rus d"},
               {"020", "  $a5020010234 :$c1.20"},
               {"035", "  $a(OCoLC)23456789"},
               {"040", "  $aDLC$cDLC$dOCoLC"},
               {"050", "00$aPG3476.B78$bZ63 1991"},
               {"100",
                "1 $6880-01$aBulgakov, Mikhail Afanase"
                "\xCC\x81"
                "evich,$d1891-1940."},
               {"245", "10$6880-02$aMaster i Margarita :$broman /$cMikhail Bulgakov."},
               {"260", "  $aMoskva :$bKhudozh. lit-ra,$c1991."},
               {"300", "  $a398 p. :$bill. ;$c21 cm."},
               {"504", "  $aIncludes bibliographical references."},
               {"650", " 0$aDevil$vFiction."},
               {"650", " 0$aMoscow (Russia)$xHistory$y20th century$vFiction."},
               {"700", "1 $aLakshin, V.$q(Vladimir),$d1933-1993."},
               {"880",
                "1 $6100-01/(N$a\xD0\x91\xD1\x83\xD0\xBB\xD0\xB3\xD0\xB0\xD0\xBA\xD0\xBE\xD0\xB2, "
                "\xD0\x9C\xD0\xB8\xD1\x85\xD0\xB0\xD0\xB8\xD0\xBB."},
               {"880",
                "10$6245-02/(N$a\xD0\x9C\xD0\xB0\xD1\x81\xD1\x82\xD0\xB5\xD1\x80 \xD0\xB8 "
                "\xD0\x9C\xD0\xB0\xD1\x80\xD0\xB3\xD0\xB0\xD1\x80\xD0\xB8\xD1\x82\xD0\xB0 :"}}),
        // A serial.
        Build("00000cas a2200000 a 4500", {{"001", "1234567"},
                                           {"008", "750101c19759999nyuqr p       0   a0eng d"},
                                           {"022", "0 $a0028-0836"},
                                           {"245", "04$aThe Nature review.$nPart A."},
                                           {"310", "  $aQuarterly"},
                                           {"362", "0 $aVol. 1 (1975)-"},
                                           {"650", " 0$aNatural history$vPeriodicals."},
                                           {"780", "00$tNature notes$x0000-0000"}}),
        // An authority record.
        Build("00000cz  a2200000n  4500", {{"001", "n  79021164"},
                                           {"008", "790212n| acannaabn          |a aaa      "},
                                           {"010", "  $an  79021164"},
                                           {"100", "1 $aTwain, Mark,$d1835-1910"},
                                           {"400", "1 $aClemens, Samuel Langhorne,$d1835-1910"},
                                           {"400", "1 $aSnodgrass, Quintus Curtius,$d1835-1910"},
                                           {"670", "  $aHis Adventures of Huckleberry Finn, 1885."}}),
        // A holdings record.
        Build("00000cx  a2200000   4500", {{"001", "h998877"},
                                           {"008", "0406152u    8   1001uu   0000000"},
                                           {"852", "01$aXYZ$bMain$hPS1305$i.A1 1885$tc.1"},
                                           {"853", "20$81$av.$bno.$u4$vr$i(year)$j(month)"},
                                           {"863", "40$81.1$a1-10$b1-4$i1990-1999"}}),
    };
}

void LoadWalkChangeWrite(benchmark::State& state) {
    const std::vector<std::string> records = Records();
    // One record object is reloaded for every record and every iteration.
    pellorin::Utf8MarcRecordClass rec;
    std::size_t octets = 0;
    for (auto _ : state) {
        for (const std::string& text : records) {
            rec.SetMarcRecordIn(text);
            // The walk starts at FldMoveTop and reaches each field through FldMoveNext(true),
            // ending when FldMoveNext returns false.
            for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
                // The text of every subfield of the field is fetched, so reading every subfield is
                // part of the time.
                for (bool s = rec.SfdMoveFirst(true); s; s = rec.SfdMoveNext(true))
                    benchmark::DoNotOptimize(rec.SfdText());
            }
            // The tags are passed as one space-separated string. Each of the four records holds
            // one of them: 650 in the book and the serial, 400 in the authority record and 853 in
            // the holdings record.
            if (rec.FldFindFirst("650 400 853") && rec.SfdFindFirst("a")) rec.SetSfdText(rec.SfdText() + " (changed)");
            const std::string out = rec.MarcRecordOut();
            // The octets written, not those read, go into the bytes-processed figure.
            octets += out.size();
            benchmark::DoNotOptimize(out);
        }
    }
    // Items are records, four for each iteration.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(octets));
}
BENCHMARK(LoadWalkChangeWrite);

}  // namespace
