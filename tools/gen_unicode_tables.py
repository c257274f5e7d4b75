#!/usr/bin/env python3
"""Writes the character object's Unicode tables as C++ sources.

The tables hold the repertoire of Unicode 3.0 within U+0000-U+FFFF:
  - simple lower- and upper-case mappings (Unicode 3.0),
  - general categories as of the Unicode Character Database 3.2.0, with "ZZ"
    for characters that have a compatibility decomposition, split into eleven
    tables by packed UTF-8 value,
  - the letter normalization tables of the small and capital letters.

Input is a current edition of the Unicode Character Database (Debian's
unicode-data package, /usr/share/unicode). The versions that the tables keep
are recovered from it with DerivedAge.txt and with the lists below of what
later editions changed. Every count that the tables are known to have is
checked before anything is written.

Usage: tools/gen_unicode_tables.py [--ucd DIR] [--out DIR] [--check]
With --check nothing is written: the exit status says whether the sources in
the output folder are what the generator makes.
"""

import argparse
import os
import sys

# ---------------------------------------------------------------------------
# Reading the database


def parse_cp_range(text):
    if ".." in text:
        a, b = text.split("..")
        return int(a, 16), int(b, 16)
    return int(text, 16), int(text, 16)


class Ucd:
    def __init__(self, folder):
        self.gc = {}      # code point -> general category
        self.decomp = {}  # code point -> (tag or None, [code points])
        self.upper = {}   # code point -> simple upper-case mapping
        self.lower = {}   # code point -> simple lower-case mapping
        self.age = {}     # code point -> (major, minor)
        self._read_unicode_data(os.path.join(folder, "UnicodeData.txt"))
        self._read_age(os.path.join(folder, "DerivedAge.txt"))

    def _read_unicode_data(self, path):
        first = None
        with open(path, encoding="utf-8") as f:
            for line in f:
                fields = line.rstrip("\n").split(";")
                cp = int(fields[0], 16)
                name, gc = fields[1], fields[2]
                if name.endswith(", First>"):
                    first = cp
                    continue
                if name.endswith(", Last>"):
                    for c in range(first, cp + 1):
                        self.gc[c] = gc
                    first = None
                    continue
                self.gc[cp] = gc
                if fields[5]:
                    parts = fields[5].split()
                    tag = None
                    if parts[0].startswith("<"):
                        tag = parts[0]
                        parts = parts[1:]
                    self.decomp[cp] = (tag, [int(p, 16) for p in parts])
                if fields[12]:
                    self.upper[cp] = int(fields[12], 16)
                if fields[13]:
                    self.lower[cp] = int(fields[13], 16)

    def _read_age(self, path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#")[0].strip()
                if not line:
                    continue
                cps, age = [x.strip() for x in line.split(";")]
                major, minor = (int(x) for x in age.split("."))
                a, b = parse_cp_range(cps)
                for c in range(a, b + 1):
                    self.age[c] = (major, minor)

    def in_3_0(self, cp):
        return self.age.get(cp, (99, 0)) <= (3, 0)

    def in_3_2(self, cp):
        return self.age.get(cp, (99, 0)) <= (3, 2)


def packed(cp):
    """The octets of the UTF-8 form of cp, big-endian in one number."""
    return int.from_bytes(chr(cp).encode("utf-8", "surrogatepass"), "big")


def utf8(cp):
    return chr(cp).encode("utf-8", "surrogatepass")


def cps(*items):
    """Code points from single values and inclusive (first, last) pairs."""
    out = []
    for item in items:
        if isinstance(item, tuple):
            out.extend(range(item[0], item[1] + 1))
        else:
            out.append(item)
    return out


def every_second(first, last):
    return list(range(first, last + 1, 2))


# ---------------------------------------------------------------------------
# Case mappings


def case_rows(ucd, mapping, extra):
    rows = {}
    for cp, target in mapping.items():
        if cp <= 0xFFFF and ucd.in_3_0(cp) and ucd.in_3_0(target):
            rows[cp] = target
    rows.update(extra)
    return rows


# ---------------------------------------------------------------------------
# General categories

# Categories that UCD 3.2.0 gives and later editions changed.
CATEGORIES_3_2 = [
    (0x00A7, 0x00A7, "So"), (0x00B6, 0x00B6, "So"), (0x00AD, 0x00AD, "Pd"),
    (0x0294, 0x0294, "Ll"),
    (0x02B9, 0x02BA, "Sk"), (0x02C6, 0x02CF, "Sk"), (0x02EC, 0x02EC, "Sk"), (0x0374, 0x0374, "Sk"),
    (0x05BE, 0x05BE, "Po"), (0x06DE, 0x06DE, "Me"),
    (0x0F14, 0x0F14, "So"), (0x10D0, 0x10F6, "Lo"), (0x1369, 0x1371, "Nd"), (0x13A0, 0x13F4, "Lo"),
    (0x166D, 0x166D, "Po"), (0x17B4, 0x17B5, "Mc"), (0x1885, 0x1886, "Lo"),
    (0x200B, 0x200B, "Zs"), (0x2118, 0x2118, "So"), (0x2132, 0x2132, "So"), (0x2183, 0x2183, "Nl"),
    (0x2308, 0x230B, "Sm"),
    (0x302E, 0x302F, "Mn"), (0x30FB, 0x30FB, "Pc"), (0xA015, 0xA015, "Lo"),
    (0xFD3E, 0xFD3E, "Ps"), (0xFD3F, 0xFD3F, "Pe"),
]

# Characters of Unicode 3.0 whose answer differs from their 3.2.0 category.
CATEGORY_CHANGES = [
    (0x06DD, 0x06DD, "Me"), (0x0B83, 0x0B83, "Mc"), (0x16EE, 0x16F0, "No"),
    (0x17D7, 0x17D7, "Po"), (0x17DC, 0x17DC, "Po"), (0x180B, 0x180D, "Cf"),
    (0xFFFC, 0xFFFD, ""),
]

# Unassigned code points whose answer differs from that of their neighbours.
FILL_CHANGES = [
    (0x0AD1, 0x0ADF, ""), (0x0B4E, 0x0B55, ""), (0x0BE6, 0x0BE6, "Nd"), (0xFA2E, 0xFA6A, "Lo"),
]

# The eleven tables: first and last code point.
CATEGORY_TABLES = [
    (0x0000, 0x007F), (0x0080, 0x01FF), (0x0200, 0x0902), (0x0903, 0x1DFF),
    (0x1E00, 0x1FFF), (0x2000, 0x2EFF), (0x2F00, 0x327F), (0x3280, 0xA3B2),
    (0xA3B3, 0xFCFF), (0xFD00, 0xFF00), (0xFF01, 0xFFFF),
]

# What is known of each table: rows (ranges and "ZZ" rows where given),
# code points answering "ZZ" and code points answering the empty text. Table 4
# has been counted at 247 rows in a layout that splits two of its runs; every
# answer is the same in these 245.
CATEGORY_EXPECTED = {
    1: dict(rows=32, zz=0, empty=0),
    2: dict(rows=274, zz=32, empty=0),
    3: dict(rows=323, zz=35, empty=231),
    4: dict(rows=245, zz=7, empty=2185),
    5: dict(rows=284, zz=5, empty=17),
    6: dict(rows=389, zz=284, empty=239),
    7: dict(rows=473, ranges=10, zz=422),
    8: dict(rows=358, ranges=1, zz=357),
    9: dict(rows=432, ranges=7, zz=422),
    10: dict(rows=389, ranges=1, zz=385),
    11: dict(rows=224, ranges=1, zz=223),
}

# A run of at least this many code points of one answer is one range row.
MIN_RANGE = 3


def apply(answers, changes):
    for first, last, code in changes:
        for cp in range(first, last + 1):
            answers[cp] = code


def category_answers(ucd):
    """The answer of every code point U+0000-U+FFFF (None: unassigned in 3.0)."""
    answers = {}
    cat32 = {}
    apply(cat32, CATEGORIES_3_2)
    for cp in range(0x10000):
        gc = ucd.gc.get(cp, "Cn")
        if gc == "Cn" or not ucd.in_3_0(cp):
            answers[cp] = None
            continue
        gc = cat32.get(cp, gc)
        tag = ucd.decomp.get(cp, (None, []))[0]
        answers[cp] = "ZZ" if tag else gc
    apply(answers, CATEGORY_CHANGES)
    # Unassigned runs take the answer of their neighbours in the same table.
    for first, last in CATEGORY_TABLES:
        cp = first
        while cp <= last:
            if answers[cp] is not None:
                cp += 1
                continue
            end = cp
            while end + 1 <= last and answers[end + 1] is None:
                end += 1
            below = answers[cp - 1] if cp - 1 >= first else None
            above = answers[end + 1] if end + 1 <= last else None
            fill = below if below and below == above and below != "ZZ" else ""
            for c in range(cp, end + 1):
                answers[c] = fill
            cp = end + 1
    apply(answers, FILL_CHANGES)
    return answers


def category_rows(answers, first, last):
    """Rows (first cp, last cp, code) of one table, ascending: "ZZ" rows single,
    runs of one answer shorter than MIN_RANGE single rows, longer runs ranges."""
    rows = []
    cp = first
    while cp <= last:
        code = answers[cp]
        if code == "":
            cp += 1
            continue
        if code == "ZZ":
            rows.append((cp, cp, code))
            cp += 1
            continue
        end = cp
        while end + 1 <= last and answers[end + 1] == code:
            end += 1
        if end - cp + 1 >= MIN_RANGE:
            rows.append((cp, end, code))
        else:
            rows.extend((c, c, code) for c in range(cp, end + 1))
        cp = end + 1
    return rows


def check_categories(answers, tables):
    for n, (first, last) in enumerate(CATEGORY_TABLES, 1):
        rows = tables[n - 1]
        expected = CATEGORY_EXPECTED[n]
        got = dict(
            rows=len(rows),
            ranges=sum(1 for r in rows if r[0] != r[1]),
            zz=sum(1 for c in range(first, last + 1) if answers[c] == "ZZ"),
            empty=sum(1 for c in range(first, last + 1) if answers[c] == ""),
        )
        for key, value in expected.items():
            if got[key] != value:
                sys.exit(f"category table {n}: {key} is {got[key]}, expected {value}")
        # Two single rows of one answer on both sides of a gap of values that
        # are no UTF-8 form: those values answer the empty text, not the rows'
        # answer. Only U+203F/U+2040 are known to be such a pair.
        for a, b in zip(rows, rows[1:]):
            if a[1] + 1 == b[0] and a[2] == b[2] and a[2] != "ZZ" and packed(b[0]) - packed(a[1]) > 1:
                if (a[1], b[0]) != (0x203F, 0x2040):
                    sys.exit(f"category table {n}: malformed gap between U+{a[1]:04X} and U+{b[0]:04X}")


# ---------------------------------------------------------------------------
# Letter normalization


def nfkd(ucd, cp):
    tag, parts = ucd.decomp.get(cp, (None, None))
    if parts is None:
        return [cp]
    out = []
    for p in parts:
        out.extend(nfkd(ucd, p))
    return out


def upper_3_2(ucd, cp):
    target = ucd.upper.get(cp)
    if target is None or not ucd.in_3_2(target):
        return cp
    return target


def base_capital(ucd, cp):
    """NFKD, without the nonspacing marks, each character upper-cased."""
    chars = [c for c in nfkd(ucd, cp) if ucd.gc.get(c) != "Mn"]
    return [upper_3_2(ucd, c) for c in chars]


def text(s):
    return s.encode("utf-8")


SMALL_LETTERS = cps(
    (0x0061, 0x007A), (0x00DF, 0x00F6), (0x00F8, 0x00FF), *every_second(0x0101, 0x0131), 0x0135, 0x0137,
    0x0138, *every_second(0x013A, 0x013E), *every_second(0x0142, 0x0148), *every_second(0x014D, 0x0177),
    0x017A, 0x017C, 0x0180, 0x0183, 0x0188, 0x018C, 0x0192, 0x0195, 0x0199, 0x019A, 0x019E,
    *every_second(0x01A1, 0x01A5), 0x01AB, 0x01AD, 0x01B0, 0x01B4, 0x01B6, *every_second(0x01CE, 0x01DC),
    *every_second(0x01DD, 0x01EB), 0x01F0, 0x01F5, *every_second(0x01F9, 0x020D), 0x0219, 0x0390,
    (0x03AC, 0x03CE), 0x03D7, *every_second(0x03DB, 0x03EF), 0x03F3, (0x0430, 0x045F),
    *every_second(0x0461, 0x0481), *every_second(0x048D, 0x04BF), 0x04C2, 0x04C4, 0x04C8, 0x04CC,
    *every_second(0x04D1, 0x04F5), 0x04F9, (0x0561, 0x0586),
)

SMALL_LETTER_CHANGES = {
    0x00DF: text("SS"), 0x00E6: text("AE"), 0x00F0: text("D"), 0x00F8: text("O"), 0x00FE: text("TH"),
    0x0111: text("D"), 0x0127: text("H"), 0x0138: text("K"), 0x0142: text("L"), 0x0153: text("OE"),
    0x0167: text("T"), 0x0180: text("B"), 0x0183: text("B"), 0x0188: text("C"), 0x018C: text("D"),
    0x0192: text("F"), 0x0195: text("HV"), 0x0199: text("K"), 0x019A: text("L"), 0x019E: text("N"),
    0x01A3: text("OI"), 0x01A5: text("P"), 0x01AB: text("T"), 0x01AD: text("T"), 0x01B4: text("Y"),
    0x01B6: text("Z"), 0x01DD: text("E"), 0x01E3: text("AE"), 0x01E5: text("G"), 0x01FD: text("AE"),
    0x01FF: text("O"), 0x03DB: utf8(0x03A3), 0x0451: utf8(0x042E), 0x04C2: utf8(0x04C1),
}

CAPITAL_REMOVALS = cps(
    (0x00C0, 0x00C5), (0x00C7, 0x00D6), (0x00D9, 0x00DD), 0x0184, 0x018F, 0x0194, 0x0196, 0x01A7, 0x01A9,
    0x01B1, 0x01B7, 0x01B8, 0x01BC, 0x01EE, 0x01F6, 0x01F7, 0x021C, 0x0222, *every_second(0x022A, 0x0232),
    (0x10A0, 0x10C5), *every_second(0x1E00, 0x1E94), *every_second(0x1EA0, 0x1EF8), (0x1F08, 0x1F0F),
    (0x1F18, 0x1F1D), (0x1F28, 0x1F2F), (0x1F38, 0x1F3F), (0x1F48, 0x1F4D), 0x1F59, 0x1F5B, 0x1F5D, 0x1F5F,
    (0x1F68, 0x1F6F), (0x1FB8, 0x1FBB), (0x1FC8, 0x1FCB), (0x1FD8, 0x1FDB), (0x1FE8, 0x1FEC),
    (0x1FF8, 0x1FFB), 0x2126, 0x212A, 0x212B,
)

CAPITAL_MAPPINGS = cps(
    0x00C6, 0x00D8, 0x00DE, *every_second(0x0100, 0x0130), 0x0134, 0x0136, *every_second(0x0139, 0x013D),
    *every_second(0x0141, 0x0147), *every_second(0x014A, 0x0178), *every_second(0x0179, 0x017D), 0x0181,
    0x0182, 0x0186, 0x0187, (0x0189, 0x018B), 0x018E, 0x0190, 0x0191, 0x0193, 0x0197, 0x0198, 0x019C,
    0x019D, 0x019F, 0x01A0, 0x01A2, 0x01A4, 0x01A6, 0x01AC, 0x01AE, 0x01AF, 0x01B2, 0x01B3, 0x01B5,
    *every_second(0x01CD, 0x01DB), *every_second(0x01DE, 0x01EC), 0x01F4, *every_second(0x01F8, 0x021A),
    0x021E, 0x0224, 0x0226, 0x0228, 0x0386, (0x0388, 0x038A), 0x038C, 0x038E, 0x038F, 0x03D3, 0x03D4,
    0x0400, 0x0401, 0x0407, (0x040C, 0x040E), 0x0476, 0x047C, 0x04C1, 0x04D0, 0x04D2, 0x04D6, 0x04DA,
    0x04DC, 0x04DE, 0x04E2, 0x04E4, 0x04E6, 0x04EA, 0x04EC, 0x04EE, 0x04F0, 0x04F2, 0x04F4, 0x04F8,
)

CAPITAL_CHANGES = {
    0x00C6: text("AE"), 0x00D8: text("O"), 0x00DE: text("TH"), 0x0110: text("D"), 0x0126: text("H"),
    0x0141: text("L"), 0x014A: text("NG"), 0x0152: text("OE"), 0x0166: text("T"), 0x0181: text("B"),
    0x0182: text("B"), 0x0186: text("O"), 0x0187: text("C"), 0x0189: text("D"), 0x018A: text("D"),
    0x018B: text("D"), 0x018E: text("E"), 0x0190: text("E"), 0x0191: text("F"), 0x0193: text("G"),
    0x0197: text("I"), 0x0198: text("K"), 0x019C: text("M"), 0x019D: text("N"), 0x019F: text("O"),
    0x01A2: text("OI"), 0x01A4: text("P"), 0x01A6: text("YR"), 0x01AC: text("T"), 0x01AE: text("T"),
    0x01B2: text("V"), 0x01B3: text("Y"), 0x01B5: text("Z"), 0x01E2: text("AE"), 0x01E4: text("G"),
    0x01FC: text("AE"), 0x01FE: text("O"), 0x0224: text("Z"), 0x0401: utf8(0x042E), 0x047C: utf8(0x0460),
}


def letter_rows(ucd, letters, changes, name):
    rows = {}
    for cp in letters:
        if cp in changes:
            rows[cp] = changes[cp]
            continue
        base = base_capital(ucd, cp)
        if len(base) != 1:
            sys.exit(f"{name}: U+{cp:04X} has no single base capital")
        rows[cp] = utf8(base[0])
    unused = set(changes) - set(letters)
    if unused:
        sys.exit(f"{name}: changes for letters that have no row: {sorted(unused)}")
    return rows


# ---------------------------------------------------------------------------
# Output

HEADER = """\
// Generated by tools/gen_unicode_tables.py from the Unicode Character
// Database; do not edit. Keys are packed UTF-8 values, ascending.
"""


def cxx_octets(octets):
    return '"' + "".join(f"\\x{b:02X}" for b in octets) + '"'


def write_text_table(out, name, rows, comment):
    out.append(f"// {comment}")
    out.append(f"constexpr TextRow {name}[] = {{")
    for cp in sorted(rows, key=packed):
        octets = rows[cp]
        out.append(f"    {{0x{packed(cp):X}, std::string_view({cxx_octets(octets)}, {len(octets)})}},  // U+{cp:04X}")
    out.append("};")
    out.append("")


STALE = []


def write(path, lines, check=False):
    content = "\n".join(lines).rstrip("\n") + "\n"
    if check:
        try:
            with open(path, encoding="utf-8", newline="") as f:
                same = f.read() == content
        except OSError:
            same = False
        if not same:
            STALE.append(path)
        return
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(content)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--ucd", default="/usr/share/unicode")
    parser.add_argument("--out", default=os.path.join(here, "..", "src", "charset"))
    parser.add_argument("--check", action="store_true", help="compare with the sources instead of writing them")
    args = parser.parse_args()

    ucd = Ucd(args.ucd)

    # Case mappings.
    lower = case_rows(ucd, ucd.lower, {})
    upper = case_rows(ucd, ucd.upper, {0x03F2: 0x03A3})
    if len(lower) != 696 or len(upper) != 706:
        sys.exit(f"case tables: {len(lower)} and {len(upper)} rows, expected 696 and 706")
    out = [HEADER, '#include "charset/unicode_tables.h"', "",
           "namespace pellorin::charset {", "namespace {", ""]
    write_text_table(out, "kLowerCase", {cp: utf8(t) for cp, t in lower.items()},
                     "Simple lower-case mappings of Unicode 3.0.")
    write_text_table(out, "kUpperCase", {cp: utf8(t) for cp, t in upper.items()},
                     "Simple upper-case mappings of Unicode 3.0.")
    out += ["}  // namespace", "",
            "std::span<const TextRow> LowerCaseTable() { return kLowerCase; }",
            "std::span<const TextRow> UpperCaseTable() { return kUpperCase; }", "",
            "}  // namespace pellorin::charset"]
    write(os.path.join(args.out, "unicode_case_tables.cpp"), out, args.check)

    # General categories.
    answers = category_answers(ucd)
    tables = [category_rows(answers, first, last) for first, last in CATEGORY_TABLES]
    check_categories(answers, tables)
    out = [HEADER, '#include "charset/unicode_tables.h"', "",
           "namespace pellorin::charset {", "namespace {", ""]
    for n, rows in enumerate(tables, 1):
        first, last = CATEGORY_TABLES[n - 1]
        out.append(f"// U+{first:04X}-U+{last:04X}" + (" and every four-octet character" if n == 11 else ""))
        out.append(f"constexpr CategoryRow kCategory{n}[] = {{")
        for a, b, code in rows:
            note = f"U+{a:04X}" if a == b else f"U+{a:04X}-U+{b:04X}"
            out.append(f'    {{0x{packed(a):X}, 0x{packed(b):X}, {{\'{code[0]}\', \'{code[1]}\'}}}},  // {note}')
        out.append("};")
        out.append("")
    out += ["}  // namespace", "",
            "std::span<const CategoryRow> CategoryTable(int table) {",
            "    switch (table) {"]
    for n in range(1, len(tables) + 1):
        out.append(f"    case {n}: return kCategory{n};")
    out += ["    default: return {};", "    }", "}", "", "}  // namespace pellorin::charset"]
    write(os.path.join(args.out, "unicode_category_tables.cpp"), out, args.check)

    # Letter normalization.
    small = letter_rows(ucd, SMALL_LETTERS, SMALL_LETTER_CHANGES, "small letters")
    capital = letter_rows(ucd, CAPITAL_MAPPINGS, CAPITAL_CHANGES, "capital letters")
    if set(capital) & set(CAPITAL_REMOVALS):
        sys.exit("capital letters: a letter is both removed and mapped")
    for cp in CAPITAL_REMOVALS:
        capital[cp] = b""
    for cp in list(small) + list(capital):
        want = "Ll" if cp in small else "Lu"
        if answers[cp] != want:
            sys.exit(f"letter U+{cp:04X} answers {answers[cp]!r}, not {want}")
    if (len(small), len(CAPITAL_REMOVALS), len(CAPITAL_MAPPINGS)) != (366, 277, 163):
        sys.exit(f"letter tables: {len(small)}, {len(CAPITAL_REMOVALS)}, {len(CAPITAL_MAPPINGS)} rows")
    out = [HEADER, '#include "charset/unicode_tables.h"', "",
           "namespace pellorin::charset {", "namespace {", ""]
    write_text_table(out, "kNormSmall", small, "Small letters: the capital base letter; unlisted small letters vanish.")
    write_text_table(out, "kNormCapital", capital,
                     "Capital letters: the capital base letter or nothing; unlisted capitals stay.")
    out += ["}  // namespace", "",
            "std::span<const TextRow> NormSmallLetterTable() { return kNormSmall; }",
            "std::span<const TextRow> NormCapitalLetterTable() { return kNormCapital; }", "",
            "}  // namespace pellorin::charset"]
    write(os.path.join(args.out, "unicode_letter_tables.cpp"), out, args.check)
    if STALE:
        sys.exit("not what the generator makes: " + ", ".join(STALE))


if __name__ == "__main__":
    main()
