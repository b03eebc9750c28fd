#!/usr/bin/perl
# The independent oracle for the encoding tests: Perl's Encode (its cp9xx and cp125x tables are
# built from Microsoft's published tables, not from glibc's iconv).
#
#   perl oracle.pl ENCODING
#
# prints one line per mapping, hexadecimal, upper case:
#   D BYTES UNIT   decoding: every single byte and, for the double-byte code pages, every lead byte
#                  (0x81..0xFE that is no character of its own) with every trail byte 0x40..0xFE,
#                  that Encode decodes to exactly one character other than U+FFFD (so bytes the
#                  table leaves undefined are left out)
#   E UNIT BYTES   encoding: every BMP character (surrogates excepted) whose bytes decode back to it
#                  (so one-way "best fit" mappings are left out; the program writes '?' for those)
use strict;
use warnings;
use Encode qw(encode decode);

my ($enc) = @ARGV;
die "usage: oracle.pl ENCODING\n" unless defined $enc && Encode::find_encoding($enc);
my $dbcs = $enc =~ /^cp9(32|36|49|50)$/;
binmode STDOUT;
my $out = '';

sub decoded {
  my ($bytes) = @_;
  my $u = decode($enc, $bytes);
  return if length($u) != 1 || ord($u) == 0xFFFD;
  $out .= sprintf("D %s %04X\n", uc unpack('H*', $bytes), ord $u);
}
decoded(chr $_) for 0 .. 255;
if ($dbcs) {
  for my $lead (0x81 .. 0xFE) {
    my $alone = decode($enc, chr $lead);
    next if length($alone) == 1 && ord($alone) != 0xFFFD;  # a character of its own, not a lead byte
    decoded(chr($lead) . chr($_)) for 0x40 .. 0xFE;
  }
}
for my $u (0 .. 0xFFFF) {
  next if $u >= 0xD800 && $u <= 0xDFFF;
  my $c = chr $u;
  my $bytes = encode($enc, $c);
  next unless length $bytes && decode($enc, $bytes) eq $c;
  $out .= sprintf("E %04X %s\n", $u, uc unpack('H*', $bytes));
}
print $out;
