#!/usr/bin/env bash
# Makes the workbook fixtures that a real spreadsheet program writes: LibreOffice Calc (headless)
# saves tools/workbooks/*.fods (flat OpenDocument, written by hand: formulas with their cached
# values, the 1904 date system, durations past 24 hours, booleans) as .xlsx and .xls (Excel 97)
# workbooks into tests/tabulon/data/ (LibreOffice reads Excel 95 workbooks but no longer writes
# them). The outputs are committed; the tests never run
# LibreOffice. Run again only when a .fods changes:
#   sudo apt-get install --no-install-recommends libreoffice-calc
#   tools/make-workbook-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")/.."

out=tests/tabulon/data
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
convert() { # <source> <filter> <extension>
  local name
  name=$(basename "$1" .fods)
  HOME="$profile" soffice --headless --norestore "-env:UserInstallation=file://$profile" \
    --convert-to "$3:$2" --outdir "$profile/out" "$1" > /dev/null
  mv "$profile/out/$name.$3" "$out/$name$4.$3"
}
for source in tools/workbooks/*.fods; do
  convert "$source" "Calc MS Excel 2007 XML" xlsx ""
  convert "$source" "MS Excel 97" xls ""
done
ls -l "$out"
