#!/usr/bin/env bash
# Packs the Android project's manifest, resources and the content pack into an APK with Debian's
# aapt, aligns it, signs it with a throwaway key and verifies it, as Gradle would (without the
# compiled Java and native code, which need the Android SDK and NDK). A broken manifest, a
# missing resource, a compressed pack or a bad alignment fails.
#   tools/check_apk.sh PACK      (the content pack the build made, BUILD/ricochet-rink.pack)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pack=${1:?the content pack}
app="$root/android/app"
framework=/usr/share/android-framework-res/framework-res.apk
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What Gradle takes from build.gradle into the manifest: the package and the SDK levels.
setting() { sed -n "s/^ *$1 '*\([^' ]*\)'*$/\1/p" "$app/build.gradle" | head -1; }
namespace=$(setting namespace) min=$(setting minSdk) target=$(setting targetSdk)
[ -n "$namespace" ] && [ -n "$min" ] && [ -n "$target" ] || { echo "apk: build.gradle names no namespace or SDK levels"; exit 1; }
grep -q "noCompress 'pack'" "$app/build.gradle" || { echo "apk: build.gradle does not keep the pack uncompressed"; exit 1; }
sed -e "s|<manifest |<manifest package=\"$namespace\" |" \
    -e "s|<uses-feature android:glEsVersion|<uses-sdk android:minSdkVersion=\"$min\" android:targetSdkVersion=\"$target\" />\n    &|" \
    "$app/src/main/AndroidManifest.xml" > "$work/AndroidManifest.xml"

mkdir -p "$work/assets"
cp "$pack" "$work/assets/ricochet-rink.pack"
aapt package -f -M "$work/AndroidManifest.xml" -S "$app/src/main/res" -A "$work/assets" -I "$framework" \
    -0 pack -F "$work/unaligned.apk"
zipalign -p -f 4 "$work/unaligned.apk" "$work/aligned.apk"
zipalign -c 4 "$work/aligned.apk"

badging=$(aapt dump badging "$work/aligned.apk")
echo "$badging" | grep -q "^package: name='$namespace'" || { echo "apk: wrong package"; exit 1; }
echo "$badging" | grep -q "^application: label='Ricochet Rink' icon='res/mipmap-anydpi-v4/ic_launcher.xml'\|^application: label='Ricochet Rink' icon='res/mipmap" ||
  { echo "$badging" | grep "^application"; echo "apk: no launcher icon"; exit 1; }
for density in mdpi hdpi xhdpi xxhdpi xxxhdpi; do
  unzip -l "$work/aligned.apk" "res/mipmap-$density*/ic_launcher.png" >/dev/null || { echo "apk: no $density icon"; exit 1; }
done
unzip -v "$work/aligned.apk" assets/ricochet-rink.pack | grep -q " Stored " || { echo "apk: the pack is compressed"; exit 1; }

keytool -genkeypair -keystore "$work/throwaway.jks" -storepass throwaway -keypass throwaway -alias throwaway \
    -keyalg RSA -keysize 2048 -validity 1 -dname "CN=Ricochet Rink check" >/dev/null 2>&1
apksigner sign --ks "$work/throwaway.jks" --ks-pass pass:throwaway --out "$work/signed.apk" "$work/aligned.apk"
apksigner verify "$work/signed.apk"
echo "apk: $(stat -c %s "$work/signed.apk") bytes, packed, aligned, signed and verified"
