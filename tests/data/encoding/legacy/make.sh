#!/bin/sh
# Makes the legacy-encoded lyrics of this folder from their UTF-8 texts with iconv: NAME.txt
# (one lyric line a line) becomes NAME.lrc, each line timed 4 s after the one before, in the
# encoding the name ends with. The .txt files are what the .lrc files must read back as.
set -e
cd "$(dirname "$0")"
for txt in *.txt; do
  name=${txt%.txt}
  case $name in
    *-gbk|*-gbk-line) enc=GBK ;;
    *-gb18030) enc=GB18030 ;;
    *-big5|*-big5-line) enc=BIG5 ;;
    *-sjis|*-sjis-line) enc=SHIFT_JIS ;;
    *-euckr|*-euckr-line) enc=EUC-KR ;;
    *-1251|*-1251-line) enc=WINDOWS-1251 ;;
    *-1252) enc=WINDOWS-1252 ;;
    *-1250|*-1250-line) enc=WINDOWS-1250 ;;
    *-latin1|*-latin1-line) enc=ISO-8859-1 ;;
    *) echo "make.sh: no encoding for $name" >&2; exit 1 ;;
  esac
  awk '{ printf "[00:%02d.00]%s\r\n", 4 * NR, $0 }' "$txt" | iconv -f UTF-8 -t "$enc" > "$name.lrc"
done
