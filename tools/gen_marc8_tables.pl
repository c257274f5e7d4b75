#!/usr/bin/perl
# Writes the MARC-8 tables of src/charset from the MARC 21 code-table data
# that Debian's libmarc-charset-perl package carries:
#
#   src/charset/marc8_code_table_data.cpp  every single-octet set
#   src/charset/eacc_table_data.cpp        the East Asian Character Code
#
#   perl tools/gen_marc8_tables.pl           writes both files
#   perl tools/gen_marc8_tables.pl --check   compares them with what it would
#                                            write; exit 1 and a diff when they
#                                            differ, 77 without the data
#
# Single-octet sets: every row of the code tables, the G0 sets at their G0
# octets (0x20-0x7E) and the extended sets (Extended Latin, Cyrillic and
# Arabic) at their G1 octets (0xA1-0xFE), their controls (0x88, 0x89, 0x8D,
# 0x8E) where they are. Where the code table gives a double diacritic both
# as a whole mark and as a half mark, the row keeps the whole mark; the
# translations choose between them (marc8_set_tables.cpp).
#
# EACC (set "$1"): rows kept are those whose three key octets lie in
# 0x21-0x7E (the row 21 23 20, the ideographic space, is the one key with a
# blank). Rows dropped: the two keys whose second octet is a blank
# (21 20 3D, 21 20 40) and the rows of first octet 0x7F, which are no EACC
# characters. The table holds 15,739 rows in ascending key order; a second
# array lists the row numbers in ascending order of code point, stable on
# key, so a search by value finds the lowest key first.
use strict;
use warnings;
use File::Basename qw(dirname);
use File::Temp qw(tempfile);

my $check = @ARGV && $ARGV[0] eq '--check';
die "usage: $0 [--check]\n" if @ARGV > ($check ? 1 : 0);

unless (eval { require MARC::Charset::Table; 1 }) {
    print STDERR "MARC::Charset::Table (libmarc-charset-perl) is not installed\n";
    exit 77;
}

my $table = MARC::Charset::Table->new();
my $db = $table->db();

# The single-octet sets in the order of Marc8Set (marc8_code_tables.h):
# ISO final of the set, name of its array, whether it is an extended (G1) set.
my @sets = (
    ['42', 'BasicLatin', 0],     ['45', 'ExtendedLatin', 1],    ['67', 'GreekSymbols', 0],
    ['62', 'Subscripts', 0],     ['70', 'Superscripts', 0],     ['32', 'BasicHebrew', 0],
    ['4E', 'BasicCyrillic', 0],  ['51', 'ExtendedCyrillic', 1], ['33', 'BasicArabic', 0],
    ['34', 'ExtendedArabic', 1], ['53', 'BasicGreek', 0],
);
my %setOf = map { $sets[$_][0] => $_ } 0 .. $#sets;

# EACC rows whose code point lies beyond the Basic Multilingual Plane. The
# EACC table holds code points of up to four hex digits, and these rows keep
# the first four digits of the data's five (U+212C4 becomes U+212C).
my %eaccBeyondBmp = ('217559' => 0x212C, '222A34' => 0x2251, '223339' => 0x22C4);

my (@octetRows, %eacc);
for my $k (keys %$db) {
    next if $k =~ /^\d+$/;    # the keys by code point repeat the rows
    my $code = $table->get_code($k);
    my $charset = $code->charset();
    my $ucs = uc $code->ucs();
    if ($charset eq '31') {
        my $key = uc $code->marc();
        die "bad EACC key $key" unless $key =~ /^[0-9A-F]{6}$/;
        my @oct = map { hex } unpack('(A2)3', $key);
        next if $key ne '212320' && grep { $_ < 0x21 || $_ > 0x7E } @oct;
        my $value;
        if (exists $eaccBeyondBmp{$key}) {
            die "EACC $key: expected a five-digit value, got $ucs" unless length $ucs == 5;
            $value = $eaccBeyondBmp{$key};
        } else {
            die "EACC $key: value $ucs beyond the Basic Multilingual Plane" unless length $ucs == 4;
            $value = hex $ucs;
        }
        die "EACC $key: value not a three-octet character" if $value < 0x800;
        die "EACC key $key twice" if exists $eacc{$key};
        $eacc{$key} = $value;
        next;
    }
    my $set = $setOf{$charset};
    die "unknown set $charset" unless defined $set;
    die "$charset/" . $code->marc() . ": value $ucs not of four digits" unless $ucs =~ /^[0-9A-F]{4}$/;
    my $octet = hex $code->marc();
    $octet += 0x80 if $sets[$set][2] && $octet >= 0x21 && $octet <= 0x7E;
    die "$charset: octet $octet twice" if $octetRows[$set]{$octet};
    $octetRows[$set]{$octet} = [hex $ucs, $code->is_combining() ? 1 : 0];
}
die 'EACC rows beyond the Basic Multilingual Plane are missing' if grep { !exists $eacc{$_} } keys %eaccBeyondBmp;

my $src = dirname(__FILE__) . '/../src/charset';
my %files = ('marc8_code_table_data.cpp' => OctetSets(), 'eacc_table_data.cpp' => Eacc());
my $stale = 0;
for my $name (sort keys %files) {
    my $path = "$src/$name";
    if (!$check) {
        open my $out, '>', $path or die "$path: $!";
        print $out $files{$name};
        close $out or die "$path: $!";
        next;
    }
    open my $in, '<', $path or die "$path: $!";
    my $committed = do { local $/; <$in> };
    next if $committed eq $files{$name};
    $stale = 1;
    my ($fh, $generated) = tempfile(UNLINK => 1);
    print $fh $files{$name};
    close $fh;
    print "src/charset/$name is not what the generator makes:\n";
    system('diff', '-u', '--label', "$name (committed)", '--label', "$name (generated)", $path, $generated);
}
exit $stale;

sub OctetSets {
    my $text = <<'HEAD';
// Generated by tools/gen_marc8_tables.pl from the MARC 21 code-table data of
// libmarc-charset-perl. Do not edit; run the generator again instead.
#include "charset/marc8_code_tables.h"

namespace pellorin::charset {

namespace {

HEAD
    for my $i (0 .. $#sets) {
        my ($final, $name) = @{$sets[$i]};
        my $rows = $octetRows[$i];
        die "set $final has no rows" unless $rows;
        $text .= "constexpr Marc8CodeRow k$name\[] = {\n";
        my $line = '';
        for my $octet (sort { $a <=> $b } keys %$rows) {
            my ($ucs, $combining) = @{$rows->{$octet}};
            my $row = sprintf '{0x%02X, 0x%04X%s},', $octet, $ucs, $combining ? ', true' : '';
            if (length($line) + length($row) > 112) {
                $text .= "   $line\n";
                $line = '';
            }
            $line .= " $row";
        }
        $text .= "   $line\n";
        $text .= "};\n\n";
    }
    $text .= "}  // namespace\n\nconst std::span<const Marc8CodeRow> kMarc8CodeTables[kMarc8SetCount] = {\n";
    $text .= join('', map { "    k$sets[$_][1],\n" } 0 .. $#sets);
    $text .= "};\n\n}  // namespace pellorin::charset\n";
    return $text;
}

sub Eacc {
    my @keys = sort keys %eacc;
    die 'expected 15739 EACC rows, got ' . scalar(@keys) unless @keys == 15739;
    my @byValue = sort { $eacc{$keys[$a]} <=> $eacc{$keys[$b]} || $a <=> $b } 0 .. $#keys;
    my $text = <<'HEAD';
// Generated by tools/gen_marc8_tables.pl from the MARC 21 code-table data of
// libmarc-charset-perl. Do not edit; run the generator again instead.
#include "charset/eacc_table.h"

namespace pellorin::charset {

const EaccRow kEaccRows[kEaccRowCount] = {
HEAD
    for (my $i = 0; $i < @keys; $i += 6) {
        my @line = map { sprintf '{0x%s, 0x%04X}', $keys[$_], $eacc{$keys[$_]} } grep { $_ < @keys } $i .. $i + 5;
        $text .= '    ' . join(', ', @line) . ",\n";
    }
    $text .= "};\n\nconst std::uint16_t kEaccRowsByValue[kEaccRowCount] = {\n";
    for (my $i = 0; $i < @byValue; $i += 12) {
        my @line = grep { defined } @byValue[$i .. $i + 11];
        $text .= '    ' . join(', ', @line) . ",\n";
    }
    $text .= "};\n\n}  // namespace pellorin::charset\n";
    return $text;
}
