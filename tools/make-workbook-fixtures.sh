#!/usr/bin/env bash
# Makes the workbook fixtures that real spreadsheet programs write, from tools/workbooks/*.fods
# (flat OpenDocument, written by hand: formulas with their cached values, the 1904 date system,
# durations past 24 hours, booleans, date-times, rich text, an error value):
#   - LibreOffice Calc (headless) saves each as .xlsx and as an Excel 97 .xls;
#   - Gnumeric's ssconvert saves the Excel 95 (BIFF7) workbooks, which LibreOffice reads but no
#     longer writes: cell-forms-95.xls, and vietnamese-95.xls under a Vietnamese locale, so that
#     its strings are in code page 1258; and cell-forms-gnumeric.xls, an Excel 97 workbook that
#     keeps the string results of formulas (LibreOffice's keep 0 in their place).
# into tests/tabulon/data/. The outputs are committed; the tests never run either program. Run
# again only when a .fods changes:
#   sudo apt-get install --no-install-recommends libreoffice-calc gnumeric locales
#   tools/make-workbook-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")/.."

out=tests/tabulon/data
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
convert() { # <source> <filter> <extension> [output folder]
  local name
  name=$(basename "$1" .fods)
  HOME="$profile" soffice --headless --norestore "-env:UserInstallation=file://$profile" \
    --convert-to "$3:$2" --outdir "$profile/out" "$1" > /dev/null
  mv "$profile/out/$name.$3" "${4:-$out}/$name.$3"
}
# ssconvert reads no flat OpenDocument: it converts the package LibreOffice made, and writes an
# Excel 95 workbook's strings in the code page of its locale.
gnumeric() { # <source> <biff7|biff8> <output name> [locale]
  mkdir -p "$profile/gnumeric"
  convert "$1" "Calc MS Excel 2007 XML" xlsx "$profile/gnumeric"
  HOME="$profile" LOCPATH="$profile/locale" LC_ALL="${4:-C.UTF-8}" \
    ssconvert -T "Gnumeric_Excel:excel_$2" "$profile/gnumeric/$(basename "$1" .fods).xlsx" "$out/$3" 2> /dev/null
}
for source in tools/workbooks/*.fods; do
  [ "$(basename "$source")" = vietnamese.fods ] && continue
  convert "$source" "Calc MS Excel 2007 XML" xlsx
  convert "$source" "MS Excel 97" xls
done
mkdir -p "$profile/locale"
localedef -i vi_VN -f UTF-8 "$profile/locale/vi_VN.UTF-8"
gnumeric tools/workbooks/cell-forms.fods biff7 cell-forms-95.xls
gnumeric tools/workbooks/cell-forms.fods biff8 cell-forms-gnumeric.xls
gnumeric tools/workbooks/vietnamese.fods biff7 vietnamese-95.xls vi_VN.UTF-8
ls -l "$out"
