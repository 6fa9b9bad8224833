#!/usr/bin/env bash
# Fetches the editor's font, "Poppins-Medium", from the npm package @expo-google-fonts/poppins
# (the font under the SIL Open Font License 1.1) into resources/font/, with its licence text
# beside it. The version and the font's checksum are pinned; an existing good copy is kept.
set -euo pipefail
cd "$(dirname "$0")/font"

package="@expo-google-fonts/poppins"
version="0.4.1"
font_sha256="8d909883de81344e0fbcfef30e931872e92d9aeecdf85b6dcf6e0b28c078e98e"

font_ok() {
  [ -f Poppins-Medium.ttf ] && [ -f OFL.txt ] &&
    echo "$font_sha256  Poppins-Medium.ttf" | sha256sum --check --status
}

if font_ok; then
  exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
  echo "fetch-font: npm is needed to fetch $package" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$package@$version" >/dev/null)
tar -xzf "$work"/*.tgz -C "$work" package/500Medium/Poppins_500Medium.ttf package/LICENSE_FONT
echo "$font_sha256  $work/package/500Medium/Poppins_500Medium.ttf" | sha256sum --check --status || {
  echo "fetch-font: $package@$version does not hold the expected font" >&2
  exit 1
}
cp "$work/package/500Medium/Poppins_500Medium.ttf" Poppins-Medium.ttf
cp "$work/package/LICENSE_FONT" OFL.txt
echo "fetch-font: Poppins-Medium.ttf and OFL.txt from $package@$version"
