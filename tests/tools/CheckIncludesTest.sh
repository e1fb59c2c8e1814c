#!/usr/bin/env bash
# The include-direction check passes on the project and fails on each kind of wrong include
# planted in a small tree of its own.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
check="$here/tools/check-includes.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

expect() {   # expect <exit code> <name> [file include]...
  local want=$1 name=$2; shift 2
  local tree="$tmp/$name"
  mkdir -p "$tree/core" "$tree/media"
  echo '#include "core/Base.h"' > "$tree/media/Ok.h"
  while [ $# -gt 0 ]; do
    mkdir -p "$tree/$(dirname "$1")"
    printf '#include <vector>\n#include "%s"\n' "$2" >> "$tree/$1"
    shift 2
  done
  "$check" "$tree" > "$tmp/$name.out" 2>&1
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL $name: exit $got, expected $want"; cat "$tmp/$name.out"; fail=1
  else
    echo "ok   $name"
  fi
}

"$check" "$here" > "$tmp/project.out" 2>&1 || { echo "FAIL the project itself:"; cat "$tmp/project.out"; fail=1; }

expect 0 downward        widgets/gl/A.cpp media/B.h   frame/C.cpp widgets/gl/D.h   app/main.cpp tabulon/Tabulon.h
expect 0 sameRoom        core/table/T.cpp core/Date.h   widgets/controls/B.cpp widgets/Window.h
expect 1 coreIncludesMedia        core/A.cpp media/Font2D.h
expect 1 platformIncludesGui      platform/FileIo.cpp platform/gui/WinMessages.h
expect 1 widgetsIncludesGl        widgets/Window.cpp widgets/gl/GlPainter.h
expect 1 mediaIncludesWidgets     media/TextureImage.cpp widgets/Window.h
expect 1 glIncludesFrame          widgets/gl/ToolkitWindowProcedure.h frame/ToolkitBridge.h
expect 1 designBesideExchange     design/Wizard.cpp exchange/Import.h
expect 1 tabulonIncludesMedia     tabulon/Excel.cpp media/ImageDecoder.h
expect 1 tabulonIncludesGui       tabulon/Csv.cpp platform/gui/WinMessages.h
expect 1 coreIncludesTabulon      core/A.cpp tabulon/Tabulon.h
expect 1 exchangeIncludesTabulon  exchange/A.cpp tabulon/Tabulon.h
expect 1 appIncludesNimbrel       app/Update.cpp nimbrel/Version.h
expect 0 nimbrelIncludesGui       nimbrel/Ui.cpp platform/gui/MessageBox.h   nimbrel/Run.cpp core/IniFile.h
expect 1 nimbrelIncludesAudio     nimbrel/Ui.cpp platform/audio/AudioClip.h
# Nimbrel's window is a toolkit form: the toolkit is open to it, the rooms above the toolkit are not.
expect 0 nimbrelIncludesWidgets   nimbrel/Ui.cpp widgets/Form.h   nimbrel/Win.cpp widgets/gl/StandaloneToolkit.h
expect 1 nimbrelIncludesFrame     nimbrel/Ui.cpp frame/AppFrame.h
expect 1 nimbrelIncludesMedia     nimbrel/Ui.cpp media/Font2D.h
expect 1 coreIncludesNimbrel      core/A.cpp nimbrel/UpdateRun.h

# System headers: the sound libraries only under platform/audio/.
mkdir -p "$tmp/sound/platform/audio" "$tmp/sound/media"
echo '#include <AL/al.h>' > "$tmp/sound/platform/audio/Ok.cpp"
echo '#include "platform/audio/AudioClip.h"' > "$tmp/sound/media/Ok.h"
"$check" "$tmp/sound" > /dev/null 2>&1 && echo "ok   soundHeaderInPlatformAudio" ||
  { echo "FAIL soundHeaderInPlatformAudio"; fail=1; }
echo '#include <vorbis/vorbisfile.h>' > "$tmp/sound/media/Music.cpp"
"$check" "$tmp/sound" > /dev/null 2>&1 && { echo "FAIL mediaIncludesVorbis passed"; fail=1; } ||
  echo "ok   mediaIncludesVorbis"
exit $fail
