#!/usr/bin/env bash
# The import's time and peak memory beside sqlite3's .import of the same records, on generated
# contacts (nothing is kept: the files live in a temporary folder):
#   sqlite3 .import       the sqlite3 program's `.import --csv` of the CSV into a new database file;
#                         for the vCard file, the same .import fed by awk turning each card into a
#                         CSV row (the nearest peer: a line reader that picks the same properties,
#                         and a database that stores them)
#   tabulon read          Tabulon's read of the file into its table file, through its worker process
#                         as the import wizard asks for it (WriteCsvTableInCharset, and
#                         WriteOutlookExpressContacts for vCard)
#   kelvra import         the whole import as the program does it: the worker's table file loaded,
#                         the fields paired with a new Contacts database's by name, every record
#                         copied into DATA (import_run import); the save after it is timed apart
# Time is wall-clock seconds. Peak is the largest resident size (GNU time's %M is that of the
# largest process of the run: sqlite3 or awk; Tabulon's worker for a read). For kelvra import the
# program's own peak is given as its rise during the import (it holds its libraries and the empty
# database before) beside the worker's peak, and set against the records it added to DATA (whose
# fields are as wide as the database defines them). "x file" divides the peak by the size of the
# imported file.
#
#   bench/import_memory.sh <build dir> [CSV rows, default 100000] [vCards, default 60000]
set -euo pipefail
build=$(cd "${1:?usage: import_memory.sh <build dir> [csv rows] [vcards]}" && pwd)
rows=${2:-100000}
cards=${3:-60000}
root=$(cd "$(dirname "$0")/.." && pwd)
run="$build/bin/import_run"
[[ -x $run ]] || { echo "no $run: configure with -DKELVRA_BENCH=ON and build import_run" >&2; exit 1; }
command -v sqlite3 > /dev/null || { echo "sqlite3 is not installed (tools/dev.sh deps)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "GNU time is not installed (tools/dev.sh deps)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" HOME="$work" ASAN_OPTIONS=detect_leaks=0

csv="$work/contacts.csv"
vcf="$work/contacts.vcf"
"$run" csv "$rows" "$csv"
"$run" vcard "$cards" "$vcf"

# The vCard properties the CSV holds, one row per card (values here hold no quotes or commas
# but the street, which is quoted).
cat > "$work/vcard.awk" <<'AWK'
BEGIN { FS = ":"; print "Last name,First name,Company,Street,Postcode,City,Country,Phone,Mobile,Email,Web,Birthday" }
{ sub(/\r$/, "") }
/^BEGIN:VCARD/ { split("", v); next }
/^END:VCARD/ {
  printf "%s,%s,%s,\"%s\",%s,%s,%s,%s,%s,%s,%s,%s\n", v["ln"], v["fn"], v["org"], v["street"], v["pc"], v["city"],
    v["country"], v["tel"], v["cell"], v["email"], v["url"], v["bday"]
  next
}
{
  name = $1; value = substr($0, length($1) + 2)
  if (name == "N") { split(value, n, ";"); v["ln"] = n[1]; v["fn"] = n[2] }
  else if (name == "ORG") v["org"] = value
  else if (name ~ /^ADR/) { split(value, a, ";"); v["street"] = a[3]; v["city"] = a[4]; v["pc"] = a[6]; v["country"] = a[7] }
  else if (name ~ /^TEL.*CELL/) v["cell"] = value
  else if (name ~ /^TEL/) v["tel"] = value
  else if (name ~ /^EMAIL/) v["email"] = value
  else if (name == "URL") v["url"] = value
  else if (name == "BDAY") v["bday"] = value
}
AWK

mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
ratio() { awk -v k="$1" -v b="$2" 'BEGIN { printf "%.2f", k * 1024 / b }'; }
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<< "$2"; }
# "seconds peakKiB" of a command, by GNU time.
timed() { /usr/bin/time -f '%e %M' -o "$work/time" "$@" > "$work/out" && cat "$work/time"; }

printf '%-8s %-34s %8s %10s %10s %9s\n' file case seconds "peak MiB" "file MiB" "x file"
line() { printf '%-8s %-34s %8s %10s %10s %9s\n' "$@"; }

for kind in csv vcard; do
  source=$csv
  [[ $kind == vcard ]] && source=$vcf
  bytes=$(stat -c %s "$source")
  filemib=$(mib $((bytes / 1024)))

  rm -f "$work/peer.db"
  if [[ $kind == csv ]]; then
    read -r s k < <(timed sqlite3 "$work/peer.db" ".import --csv $source contacts")
  else
    read -r s k < <(timed sqlite3 "$work/peer.db" ".import --csv '|awk -f $work/vcard.awk $source' contacts")
  fi
  peer=$(sqlite3 "$work/peer.db" 'SELECT count(*) FROM contacts')
  line "$kind" "sqlite3 .import ($peer rows)" "$s" "$(mib "$k")" "$filemib" "$(ratio "$k" "$bytes")"

  read -r s k < <(timed "$run" read "$kind" "$source" "$work/table.tb")
  out=$(cat "$work/out")
  line "$kind" "tabulon read ($(field records "$out") rows)" "$(field seconds "$out")" \
    "$(mib "$(field worker_kib "$out")")" "$filemib" "$(ratio "$(field worker_kib "$out")" "$bytes")"
  echo "         table file $(mib $(($(field table_bytes "$out") / 1024))) MiB"

  read -r s k < <(timed "$run" import "$kind" "$source" "$root/assets/Templates/Contacts/Contacts.txt" \
    "$work/kelvra.kdb")
  out=$(cat "$work/out")
  line "$kind" "kelvra import ($(field records "$out") rows)" "$(field seconds "$out")" \
    "$(mib "$(field growth_kib "$out")")" "$filemib" "$(ratio "$(field growth_kib "$out")" "$bytes")"
  line "" "  of it: its worker" "$(field read_seconds "$out")" "$(mib "$(field worker_kib "$out")")" "$filemib" \
    "$(ratio "$(field worker_kib "$out")" "$bytes")"
  line "" "  program's whole peak, with save" "$(field with_save_seconds "$out")" "$(mib "$(field peak_kib "$out")")" \
    "" ""
  data=$(($(field records "$out") * $(field record_bytes "$out")))
  echo "         DATA's new records $(mib $((data / 1024))) MiB ($(field record_bytes "$out") bytes each):" \
    "the rise is $(ratio "$(field growth_kib "$out")" "$data") x their size"
done
