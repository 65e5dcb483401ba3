#!/usr/bin/env bash
# An icon put into a minimal app's resource tree must compile and link with Android's resource
# tools, and the app's icon and round icon must resolve to the adaptive icon and the PNGs.
set -eu
convert=$1
data=$2
framework=/usr/share/android-framework-res/framework-res.apk
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

res=$work/app/src/main/res
mkdir -p "$res/values"
cat >"$res/values/strings.xml" <<'STRINGS'
<resources><string name="app_name">Quill</string></resources>
STRINGS
cat >"$work/app/src/main/AndroidManifest.xml" <<'MANIFEST'
<manifest xmlns:android="http://schemas.android.com/apk/res/android" package="dev.quillmere.check">
  <uses-sdk android:minSdkVersion="21" android:targetSdkVersion="29" />
  <application android:label="@string/app_name" android:icon="@mipmap/ic_quill"
               android:roundIcon="@mipmap/ic_quill_round" />
</manifest>
MANIFEST
"$convert" --res "$res" --name ic_quill --background "#3DDC84" --scale fit "$data/icon.svg" >"$work/written"
test "$(wc -l <"$work/written")" = 16

# The icon in another form: a WebP beside the PNG is a second value for mipmap/ic_quill,
# which fails the link; a foreground for API 24+ would be drawn instead of the new one.
cp "$res/mipmap-hdpi/ic_quill.png" "$res/mipmap-hdpi/ic_quill.webp"
mkdir "$res/drawable-v24"
echo '<vector/>' >"$res/drawable-v24/ic_quill_foreground.xml"
cp -r "$res" "$work/before"
if "$convert" --res "$res" --name ic_quill --background red "$data/icon.svg" >/dev/null 2>"$work/err"; then
    echo "the icon in another form was not refused"; exit 1
fi
grep -qxF "quillmere-convert: The folder \"$res\" holds the icon in another form: \"$res/drawable-v24/ic_quill_foreground.xml\", used for drawable/ic_quill_foreground instead of the new icon where \"v24\" applies; \"$res/mipmap-hdpi/ic_quill.webp\", a second file for mipmap/ic_quill, which fails the build (--force removes them)" "$work/err" ||
    { echo "refusal not named:"; cat "$work/err"; exit 1; }
diff -r "$work/before" "$res" || { echo "a refused export changed the tree"; exit 1; }
"$convert" --force --res "$res" --name ic_quill --background "#3DDC84" --scale fit "$data/icon.svg" >/dev/null 2>"$work/err"
grep -qxF "quillmere-convert: removed \"$res/mipmap-hdpi/ic_quill.webp\", the icon in another form" "$work/err" ||
    { echo "removal not named"; exit 1; }
test ! -e "$res/drawable-v24/ic_quill_foreground.xml" -a ! -e "$res/mipmap-hdpi/ic_quill.webp"

aapt2 compile --dir "$res" -o "$work/compiled.zip"
aapt2 link -I "$framework" --manifest "$work/app/src/main/AndroidManifest.xml" -o "$work/app.apk" "$work/compiled.zip"

aapt2 dump resources "$work/app.apk" >"$work/table"
for name in ic_quill ic_quill_round; do
    for config in anydpi-v26 mdpi hdpi xhdpi xxhdpi xxxhdpi; do
        grep -q "(${config}[^)]*) (file) res/mipmap-${config}[^/]*/${name}\.\(xml\|png\)" "$work/table" ||
            { echo "mipmap/$name has no $config file"; exit 1; }
    done
done
for layer in foreground monochrome background; do
    grep -q "drawable/ic_quill_$layer\$" "$work/table" || { echo "no drawable ic_quill_$layer"; exit 1; }
done
# The framework given to aapt2 may predate themed icons; the monochrome layer is an element
# whose only attribute, android:drawable, every framework knows, so it is kept either way.
aapt2 dump xmltree "$work/app.apk" --file res/mipmap-anydpi-v26/ic_quill.xml >"$work/adaptive"
grep -q "E: monochrome" "$work/adaptive" || { echo "monochrome layer lost"; exit 1; }
test "$(grep -c 'android:drawable' "$work/adaptive")" = 3
echo "1 passed, 0 failed"
