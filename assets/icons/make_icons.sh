#!/bin/sh
# Regenerates the pictures of assets/Imagens from the Oxygen icon theme and the
# few drawings in drawn/, following sources.txt. The pictures are kept in the
# repository, so the build never runs this; run it after changing sources.txt
# or a drawing, then look over the contact sheet that
# `cmake --build <build> --target assets_contact_sheet_png` writes.
#
#   assets/icons/make_icons.sh [output folder]
#
# Needs the Debian packages oxygen-icon-theme, imagemagick, librsvg2-bin and
# fonts-dejavu-core.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../Imagens}
theme=${OXYGEN_THEME:-/usr/share/icons/oxygen/base}
# Debian's ImageMagick; CONVERT may name another convert program.
convert=${CONVERT:-/usr/bin/convert}
sizes="8 16 22 32 48 64 128 256"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

fail() {
    echo "make_icons: $*" >&2
    exit 1
}

# The theme's file for an icon: the smallest size at or above the wanted one,
# so that pictures are only ever scaled down when the theme allows it.
theme_file() { # name size
    best=
    largest=
    for s in $sizes; do
        for f in "$theme/${s}x${s}"/*/"$1.png"; do
            [ -f "$f" ] || continue
            largest=$f
            if [ -z "$best" ] && [ "$s" -ge "$2" ]; then best=$f; fi
        done
    done
    [ -n "$best" ] || best=$largest
    [ -n "$best" ] || fail "the theme has no icon named $1"
    echo "$best"
}

# Writes a square PNG of the given size with the icon centred on it.
render_icon() { # name size output
    "$convert" "$(theme_file "$1" "$2")" -background none -resize "${2}x${2}" \
        -gravity center -extent "${2}x${2}" "PNG32:$3"
}

render_drawing() { # name size output
    [ -f "$here/drawn/$1.svg" ] || fail "no drawing drawn/$1.svg"
    rsvg-convert -w "$2" -h "$2" "$here/drawn/$1.svg" -o "$3"
}

# Three of an icon piled up: two side by side and one on top of them.
render_stack() { # name size output
    part=$(($2 * 56 / 100))
    render_icon "$1" "$part" "$work/part.png"
    "$convert" -size "${2}x${2}" xc:none \
        "$work/part.png" -gravity southwest -geometry +0+0 -composite \
        "$work/part.png" -gravity southeast -geometry +0+0 -composite \
        "$work/part.png" -gravity north -geometry +0+0 -composite "PNG32:$3"
}

overlay() { # picture NAME[:corner] size
    name=${2%%:*}
    corner=br
    case $2 in *:*) corner=${2#*:} ;; esac
    case $corner in
    br) gravity=southeast ;;
    bl) gravity=southwest ;;
    tr) gravity=northeast ;;
    tl) gravity=northwest ;;
    *) fail "unknown corner $corner" ;;
    esac
    render_icon "$name" $(($3 / 2)) "$work/over.png"
    "$convert" "$1" "$work/over.png" -gravity "$gravity" -composite "PNG32:$1"
}

shrink() { # picture size percent
    inner=$(($2 * $3 / 100))
    "$convert" "$1" -background none -resize "${inner}x${inner}" -gravity center -extent "${2}x${2}" "PNG32:$1"
}

# Text and badges are drawn on a 128-unit canvas and scaled with the picture.
svg_overlay() { # picture size svg-body
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">%s</svg>' \
        "$3" >"$work/text.svg"
    rsvg-convert -w "$2" -h "$2" "$work/text.svg" -o "$work/text.png"
    "$convert" "$1" "$work/text.png" -composite "PNG32:$1"
}

mark() { # picture size text
    svg_overlay "$1" "$2" "<defs><filter id='s'><feGaussianBlur stdDeviation='2.5'/></filter></defs>
<text x='66' y='97' font-family='DejaVu Sans' font-weight='bold' font-size='80' text-anchor='middle'
 fill='#000' opacity='0.45' filter='url(#s)'>$3</text>
<text x='64' y='94' font-family='DejaVu Sans' font-weight='bold' font-size='80' text-anchor='middle'
 fill='#fff'>$3</text>"
}

badge() { # picture size text
    svg_overlay "$1" "$2" "<defs><radialGradient id='b' cx='0.4' cy='0.3' r='0.8'>
<stop offset='0' stop-color='#8cc4ff'/><stop offset='0.5' stop-color='#2f73c9'/><stop offset='1' stop-color='#123a70'/>
</radialGradient></defs>
<circle cx='96' cy='96' r='31' fill='url(#b)' stroke='#fff' stroke-width='5'/>
<text x='96' y='114' font-family='DejaVu Sans' font-weight='bold' font-size='52' text-anchor='middle'
 fill='#fff'>$3</text>"
}

# The "_low" pictures stand for a disabled or secondary action: the same
# symbol, mostly grey and lighter, with the shape untouched.
subdue() { # picture
    "$convert" "$1" -modulate 112,18 -fill white -colorize 38% "PNG32:$1"
}

count=0
while read -r file size recipe; do
    case $file in '' | '#'*) continue ;; esac
    [ -n "$recipe" ] || fail "$file has no recipe"
    picture="$work/$file"
    first=yes
    for word in $recipe; do
        if [ $first = yes ]; then
            case $word in
            drawn=*) render_drawing "${word#drawn=}" "$size" "$picture" ;;
            stack=*) render_stack "${word#stack=}" "$size" "$picture" ;;
            *=* | low) fail "$file: a recipe starts with a picture, not $word" ;;
            *) render_icon "$word" "$size" "$picture" ;;
            esac
            first=no
            continue
        fi
        case $word in
        over=*) overlay "$picture" "${word#over=}" "$size" ;;
        shrink=*) shrink "$picture" "$size" "${word#shrink=}" ;;
        mark=*) mark "$picture" "$size" "${word#mark=}" ;;
        badge=*) badge "$picture" "$size" "${word#badge=}" ;;
        low) subdue "$picture" ;;
        *) fail "$file: unknown recipe word $word" ;;
        esac
    done
    # No time stamps or comments, so that an unchanged picture regenerates
    # byte for byte and shows no difference in the repository.
    "$convert" "$picture" -strip -define png:exclude-chunks=date,time "PNG32:$out/$file"
    count=$((count + 1))
done <"$here/sources.txt"

echo "make_icons: $count pictures written to $out"
