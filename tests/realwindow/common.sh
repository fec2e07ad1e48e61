# Helpers shared by the real-window tests, sourced by each of them after it has set
# `here`, `root` and `program` and made sure of a display. They run the real program in a
# private mount namespace with fake display adapters, with a stand-in web browser as the
# desktop's default one, and read the screen with ImageMagick and xdotool.

# Window facts of the default skin, in the window's client coordinates.
readonly window_width=587
readonly window_height=366
readonly slot_corners=("22 118" "303 118" "22 243" "303 243")
readonly tile_width=262
readonly tile_height=104
readonly close_button="564 21"
readonly title="Norvale Fitscout"
readonly site="https://www.norvale.example"
readonly tab=$'\t'

passed=0
failed=0
pass() { echo "PASS [$1] $2"; passed=$((passed + 1)); }
fail() { echo "FAIL [$1] $2"; failed=$((failed + 1)); }
check() {  # check CASE DESCRIPTION COMMAND...
  local case=$1 what=$2
  shift 2
  if "$@"; then pass "$case" "$what"; else fail "$case" "$what"; fi
}

for tool in xdotool import convert compare unshare mount; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL $tool is missing (run scripts/setup)"
    exit 1
  fi
done
if [ ! -x "$program" ]; then
  echo "FAIL no program at $program"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/fitscout-realwindow.XXXXXX")
program_pid=""
finish() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null
  fi
  if [ "$failed" -eq 0 ] && [ -z "${FITSCOUT_KEEP_ARTEFACTS:-}" ]; then
    rm -rf "$work"
  else
    echo "screenshots and logs: $work"
  fi
}
trap finish EXIT

# --- The private mount namespace -------------------------------------------------
# As root a mount namespace is enough; otherwise a user namespace brings the right to
# bind-mount inside it.
namespace=(unshare --mount --propagation private --)
if ! "${namespace[@]}" true 2>/dev/null; then
  namespace=(unshare --user --map-root-user --mount --propagation private --)
  if ! "${namespace[@]}" true 2>/dev/null; then
    echo "FAIL cannot create a private mount namespace here (needs root or user namespaces)"
    exit 1
  fi
fi

# --- A temporary home with a stand-in browser as the default web browser ----------
home="$work/home"
browser_log="$work/browser.log"
browser_env_log="$work/browser-env.log"
mkdir -p "$home/.config" "$home/.local/share/applications" "$home/.cache" "$work/bin" \
  "$work/xdg-data-dirs" "$work/xdg-config-dirs" "$work/runtime"
chmod 700 "$work/runtime"
cat >"$work/bin/stand-in-browser" <<EOF
#!/bin/sh
# Records how it was started: the number of arguments, a tab, the arguments; and, apart,
# the window system choice it inherited.
printf '%s\t%s\n' "\$#" "\$*" >> "$browser_log"
printf '%s\n' "\${QT_QPA_PLATFORM-(unset)}" >> "$browser_env_log"
EOF
chmod +x "$work/bin/stand-in-browser"
cat >"$home/.local/share/applications/stand-in-browser.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Stand-in browser
Exec=$work/bin/stand-in-browser %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
NoDisplay=true
EOF
cat >"$home/.config/mimeapps.list" <<EOF
[Default Applications]
x-scheme-handler/http=stand-in-browser.desktop
x-scheme-handler/https=stand-in-browser.desktop
EOF

program_env=(
  env -u BROWSER -u XDG_CURRENT_DESKTOP -u QT_QPA_PLATFORM -u SESSION_MANAGER
  HOME="$home"
  XDG_CONFIG_HOME="$home/.config"
  XDG_DATA_HOME="$home/.local/share"
  XDG_CACHE_HOME="$home/.cache"
  XDG_DATA_DIRS="$work/xdg-data-dirs"
  XDG_CONFIG_DIRS="$work/xdg-config-dirs"
  XDG_RUNTIME_DIR="$work/runtime"
  DISPLAY="$DISPLAY"
)

if command -v gio >/dev/null; then
  handler=$("${program_env[@]}" gio mime x-scheme-handler/http 2>&1 | head -n 1)
  if [[ "$handler" == *stand-in-browser.desktop* ]]; then
    pass setup "the desktop resolves http to the stand-in browser"
  else
    fail setup "the desktop resolves http to the stand-in browser (gio said: $handler)"
  fi
fi

# --- Fake display adapters -------------------------------------------------------
# One sysfs device folder: the attribute files libpci reads plus 64 bytes of
# configuration space holding the same numbers.
le16() { printf '\\x%02x\\x%02x' $(($1 & 0xff)) $((($1 >> 8) & 0xff)); }
make_device() {  # make_device TREE ADDRESS VENDOR DEVICE CLASS REVISION
  local dir="$1/$2" vendor=$((16#$3)) device=$((16#$4)) class=$((16#$5)) rev=$((16#$6))
  local subsys_vendor=$((16#f1a1)) subsys_device=$((16#0001))
  mkdir -p "$dir"
  printf '0x%04x\n' "$vendor" >"$dir/vendor"
  printf '0x%04x\n' "$device" >"$dir/device"
  printf '0x%06x\n' "$class" >"$dir/class"
  printf '0x%02x\n' "$rev" >"$dir/revision"
  printf '0x%04x\n' "$subsys_vendor" >"$dir/subsystem_vendor"
  printf '0x%04x\n' "$subsys_device" >"$dir/subsystem_device"
  echo 0 >"$dir/irq"
  for _ in $(seq 13); do echo "0x0000000000000000 0x0000000000000000 0x0000000000000000"; done >"$dir/resource"
  {
    printf "$(le16 "$vendor")$(le16 "$device")"
    printf '\x00\x00\x00\x00'
    printf "\\x$(printf %02x "$rev")\\x$(printf %02x $((class & 0xff)))"
    printf "\\x$(printf %02x $(((class >> 8) & 0xff)))\\x$(printf %02x $((class >> 16)))"
    head -c 32 /dev/zero
    printf "$(le16 "$subsys_vendor")$(le16 "$subsys_device")"
    head -c 16 /dev/zero
  } >"$dir/config"
}

# Every PC has a host bridge; it is no display adapter and must not count.
make_tree() {  # make_tree NAME [DEVICE-ID]
  local tree="$work/pci-$1"
  mkdir -p "$tree"
  make_device "$tree" 0000:00:00.0 f1a0 0c01 060000 01
  [ $# -ge 2 ] && make_device "$tree" 0000:00:02.0 f1a0 "$2" 030000 04
  echo "$tree"
}

# --- Driving the window ----------------------------------------------------------
win_x=0
win_y=0

find_window() {  # sets win_x, win_y, win_w, win_h; false when the window does not show
  local id geometry
  for _ in $(seq 200); do
    running || return 1
    for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
      geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue
      local WIDTH=0 HEIGHT=0 X=0 Y=0
      eval "$geometry"
      if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ]; then
        win_x=$X
        win_y=$Y
        win_w=$WIDTH
        win_h=$HEIGHT
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

screenshot() { import -silent -window root "$1" 2>/dev/null; }

point() {  # point CLIENT-X CLIENT-Y
  xdotool mousemove $((win_x + $1)) $((win_y + $2))
}

click_at() {  # click_at CLIENT-X CLIENT-Y
  point "$1" "$2"
  sleep 0.15
  xdotool click 1
}

log_lines() { [ -f "$browser_log" ] && wc -l <"$browser_log" || echo 0; }

wait_for_lines() {  # wait_for_lines COUNT SECONDS: true when the log reached COUNT lines
  local count=$1 tries=$(($2 * 10))
  for _ in $(seq "$tries"); do
    [ "$(log_lines)" -ge "$count" ] && return 0
    sleep 0.1
  done
  return 1
}

# The box that the window's pixels take on the screen, found by trimming a part of the
# screenshot around the window's place down to what differs from the plain backdrop:
# "WxH+X+Y" in screen coordinates.
window_box() {  # window_box SCREENSHOT
  local margin=16 left top box
  left=$((win_x > margin ? win_x - margin : 0))
  top=$((win_y > margin ? win_y - margin : 0))
  box=$(convert "$1" -crop "$((window_width + 2 * margin))x$((window_height + 2 * margin))+$left+$top" \
    +repage -format '%@' info: 2>/dev/null) || return 1
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  echo "${BASH_REMATCH[1]}x${BASH_REMATCH[2]}+$((BASH_REMATCH[3] + left))+$((BASH_REMATCH[4] + top))"
}

client_crop() {  # client_crop X Y W H: the crop of a part of the window on the screen
  echo "$3x$4+$((win_x + $1))+$((win_y + $2))"
}

# Waits until a part of the screen differs from the same part of an earlier shot by more
# than COUNT pixels (or, with a negative COUNT, by no more than -COUNT); keeps the shot.
wait_for_change() {  # wait_for_change BEFORE CROP COUNT SHOT
  local differing
  for _ in $(seq 25); do
    screenshot "$4"
    differing=$(differing_pixels "$1" "$4" "$2")
    if (($3 >= 0)); then ((${differing:-0} > $3)) && return 0; else ((${differing:-999999} <= -$3)) && return 0; fi
    sleep 0.2
  done
  return 1
}

differing_pixels() {  # differing_pixels A B CROP
  convert "$1" -crop "$3" +repage "$1.crop.png" && convert "$2" -crop "$3" +repage "$2.crop.png" &&
    compare -metric AE -fuzz 2% "$1.crop.png" "$2.crop.png" null: 2>&1 | awk 'NR == 1 { printf "%d", $1 }'
}

window_matches_screenshot() {  # the window's pixels lie inside its rectangle and fill it
  local box=$1 w h x y
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  # Anti-aliased, translucent edges may leave a pixel or two of the rectangle unchanged.
  ((x >= win_x && y >= win_y && x + w <= win_x + window_width && y + h <= win_y + window_height &&
    w >= window_width - 4 && h >= window_height - 4))
}

# Whether the running program has the web engine's library mapped.
engine_loaded() { grep -q libQt6WebEngineCore "/proc/$program_pid/maps" 2>/dev/null; }
no_engine_loaded() { [ -r "/proc/$program_pid/maps" ] && ! engine_loaded; }
# Whether the program's output holds none of the page engine's complaints about how it
# was set up (graphics contexts shared too late, no graphics path).
no_engine_complaints() {  # no_engine_complaints LOG
  ! grep -qiE 'AA_ShareOpenGLContexts|initialized from a plugin|before QtWebEngineCore::initialize|context creation failed|No suitable graphics backend' "$1"
}

# The colour of one screen pixel as "R G B" (0-255).
pixel_rgb() {  # pixel_rgb SCREENSHOT X Y
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null
}

# The colour of a window pixel (client coordinates) as "R G B".
window_rgb() { pixel_rgb "$1" $((win_x + $2)) $((win_y + $3)); }

# Whether a screen pixel is clearly red, green or blue.
pixel_is() {  # pixel_is red|green|blue SCREENSHOT X Y
  local r g b
  read -r r g b <<<"$(pixel_rgb "$2" "$3" "$4")"
  [ -n "$b" ] || return 1
  case $1 in
    red) ((r > 200 && g < 60 && b < 60)) ;;
    green) ((g > 200 && r < 60 && b < 60)) ;;
    blue) ((b > 200 && r < 60 && g < 60)) ;;
  esac
}

# Waits until a window pixel (client coordinates) shows the colour; keeps the last shot.
wait_for_pixel() {  # wait_for_pixel COLOUR CLIENT-X CLIENT-Y SHOT SECONDS
  for _ in $(seq $(($5 * 5))); do
    screenshot "$4"
    pixel_is "$1" "$4" $((win_x + $2)) $((win_y + $3)) && return 0
    sleep 0.2
  done
  return 1
}

# The page covers the browser's rectangle (50,60)-(250,180) and nothing outside it.
page_fills_browser() {  # page_fills_browser SHOT
  local p x y inside
  for p in "52 62 1" "247 177 1" "150 120 1" "47 120 0" "150 57 0" "253 120 0" "150 183 0"; do
    read -r x y inside <<<"$p"
    if pixel_is green "$1" $((win_x + x)) $((win_y + y)); then
      [ "$inside" = 1 ] || return 1
    else
      [ "$inside" = 0 ] || return 1
    fi
  done
}

# The skin tool, built beside the program.
skin_tool=$(realpath -m "$(dirname "$program")/../tools/fitscout-skin")

# Runs the skin tool's render in RUNDIR, in a namespace with the adapters of TREE when one
# is given (may be empty), as the program ran there, with the further render OPTIONS;
# writes PNG.
render_skin() {  # render_skin RUNDIR PNG [TREE [OPTION...]]
  local rundir=$1 png=$2 tree=${3:-}
  shift $(($# < 3 ? $# : 3))
  if [ -n "$tree" ]; then
    (cd "$rundir" && "${namespace[@]}" sh -c 'mount --bind "$1" /sys/bus/pci/devices && shift && exec "$@"' \
      sh "$tree" "${program_env[@]}" "$skin_tool" render "$@" -o "$png") >"$png.log" 2>&1
  else
    (cd "$rundir" && "${program_env[@]}" "$skin_tool" render "$@" -o "$png") >"$png.log" 2>&1
  fi
}

# Whether the skin tool's picture shows what the screen shows in the window, wherever the
# picture is opaque: its translucent edge is blended with the desktop on the screen. At
# least half the picture must be opaque.
render_matches_screen() {  # render_matches_screen SHOT RENDERED
  local shot=$1 rendered=$2 w h opaque
  [ -f "$rendered" ] || return 1
  read -r w h <<<"$(identify -format '%w %h' "$rendered")"
  convert "$shot" -crop "${w}x${h}+$win_x+$win_y" +repage -alpha off "$rendered.screen.png" &&
    convert "$rendered" -alpha extract -threshold 99.9% "$rendered.opaque.png" &&
    convert "$rendered.screen.png" "$rendered.opaque.png" -compose multiply -composite \
      "$rendered.on-screen.png" &&
    convert "$rendered" -alpha off "$rendered.opaque.png" -compose multiply -composite \
      "$rendered.drawn.png" || return 1
  opaque=$(convert "$rendered.opaque.png" -format '%[fx:mean]' info:)
  awk -v s="$opaque" 'BEGIN { exit !(s > 0.5) }' &&
    [ "$(compare -metric AE "$rendered.on-screen.png" "$rendered.drawn.png" null: 2>&1)" = 0 ]
}

# Starts the program in RUNDIR with the display adapters of TREE, its output going to LOG;
# VAR=VALUE arguments go into its environment. Sets program_pid.
start_program() {  # start_program RUNDIR TREE LOG [VAR=VALUE...]
  local rundir=$1 tree=$2 log=$3
  shift 3
  (cd "$rundir" && exec "${namespace[@]}" sh -c 'mount --bind "$1" /sys/bus/pci/devices && shift && exec "$@"' \
    sh "$tree" "${program_env[@]}" "$@" "$program") >"$log" 2>&1 &
  program_pid=$!
}

# Ends the program, if it still runs, and waits for it.
stop_program() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
  program_pid=""
}

# A program that ended stays a zombie until waited for, so kill -0 does not tell.
running() {
  local state
  state=$(ps -o stat= -p "$program_pid" 2>/dev/null) || return 1
  [ -n "$state" ] && [[ "$state" != Z* ]]
}

# Whether the tile in a slot shows the focus ring, in the default colour: the pixels
# just inside the middle of its left edge.
ring_in_slot() {  # ring_in_slot SLOT SCREENSHOT
  local sx sy r g b
  read -r sx sy <<<"${slot_corners[$1]}"
  for dx in 0 1; do
    read -r r g b <<<"$(pixel_rgb "$2" $((win_x + sx + dx)) $((win_y + sy + tile_height / 2)))"
    [ -n "$b" ] || return 1
    ((r < 60 && g > 90 && g < 140 && b > 200)) || return 1
  done
}

no_ring_in_slot() { ! ring_in_slot "$@"; }

# Share of strongly coloured pixels in a part of a screenshot: the default skin's tiles
# are colourful, their disabled pictures grey.
colour_share() {  # colour_share SCREENSHOT CROP
  convert "$1" -crop "$2" +repage -colorspace HSB -channel G -separate +channel -threshold 40% \
    -format '%[fx:mean]' info: 2>/dev/null
}

tile_looks() {  # tile_looks enabled|disabled SHARE
  if [ "$1" = enabled ]; then
    awk -v s="$2" 'BEGIN { exit !(s > 0.05) }'
  else
    awk -v s="$2" 'BEGIN { exit !(s < 0.01) }'
  fi
}

wait_for_exit() {  # wait_for_exit SECONDS
  for _ in $(seq $(($1 * 10))); do
    running || return 0
    sleep 0.1
  done
  return 1
}

url_of_tile() {
  case $1 in
    101) echo "$site/playnook" ;;
    102) echo "$site/handwave/download" ;;
    103) echo "$site/winkpass/download" ;;
    104) echo "$site/beamshare/download" ;;
  esac
}
key_of_tile() {
  case $1 in
    101) echo PlayNook ;;
    102) echo HandWave ;;
    103) echo WinkPass ;;
    104) echo BeamShare ;;
  esac
}

# --- One case ----------------------------------------------------------------------
# run_case NAME "SLOT-PLAN" [DEVICE-ID]: the plan lists the tile in each slot, disabled
# ones with a leading minus.
run_case() {
  local name=$1 plan=$2 tree rundir shots
  shift 2
  shots="$work/$name"
  tree=$(make_tree "$name" "$@")
  rundir="$work/run-$name"
  mkdir -p "$rundir" "$shots"
  : >"$browser_log"
  : >"$browser_env_log"

  start_program "$rundir" "$tree" "$shots/program.log"

  if ! find_window; then
    screenshot "$shots/no-window.png"
    local shown="" id
    for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
      shown+=" \"$(xdotool getwindowname "$id" 2>/dev/null)\""
    done
    fail "$name" "the window \"$title\" shows (the program shows:${shown:- nothing})"
    stop_program
    return
  fi
  pass "$name" "the window \"$title\" shows"
  check "$name" "the default skin loads no web engine" no_engine_loaded
  check "$name" "the window is ${window_width}x${window_height} (is ${win_w}x${win_h} at $win_x,$win_y)" \
    test "$win_w" = "$window_width" -a "$win_h" = "$window_height"

  # The pointer off the window, then over the first tile, which is always available.
  xdotool mousemove 0 0
  local box=""
  for _ in $(seq 50); do
    sleep 0.2
    screenshot "$shots/window.png"
    box=$(window_box "$shots/window.png")
    window_matches_screenshot "$box" && break
  done
  check "$name" "the screenshot shows the window at $win_x,$win_y (its pixels fill $box)" \
    window_matches_screenshot "$box"
  render_skin "$rundir" "$shots/render.png" "$tree"
  check "$name" "fitscout-skin render draws the window as the screen shows it" \
    render_matches_screen "$shots/window.png" "$shots/render.png"

  local slot=0 entry look share
  for entry in $plan; do
    read -r sx sy <<<"${slot_corners[$slot]}"
    look=enabled
    [ "${entry:0:1}" = "-" ] && look=disabled
    share=$(colour_share "$shots/window.png" \
      "${tile_width}x${tile_height}+$((win_x + sx))+$((win_y + sy))")
    check "$name" "slot $((slot + 1)) shows tile ${entry#-} $look (coloured share $share)" \
      tile_looks "$look" "$share"
    slot=$((slot + 1))
  done

  read -r sx sy <<<"${slot_corners[0]}"
  local tile_crop="${tile_width}x${tile_height}+$((win_x + sx))+$((win_y + sy))"
  point $((sx + tile_width / 2)) $((sy + tile_height / 2))
  local hover_pixels=0
  for _ in $(seq 25); do
    sleep 0.2
    screenshot "$shots/hover.png"
    hover_pixels=$(differing_pixels "$shots/window.png" "$shots/hover.png" "$tile_crop")
    [ "${hover_pixels:-0}" -gt 100 ] && break
  done
  check "$name" "the tile under the pointer changes its picture ($hover_pixels pixels)" \
    test "${hover_pixels:-0}" -gt 100 2>/dev/null

  # Keyboard: the window takes the keyboard (there is no window manager here to give it),
  # then Tab walks the available tiles in the skin's order, after the close button that
  # has the focus first, and Space opens the page of the tile with the focus. One more
  # round of Tab comes back to the first tile; then Enter opens each tile Tab reaches.
  # The tile Tab reaches shows the focus ring; the window shows none before a key is
  # pressed, nor after a click.
  local expected=() keys=() tile lines
  local window_id available=()
  window_id=$(xdotool search --onlyvisible --pid "$program_pid" --name "^$title\$" 2>/dev/null | head -n 1)
  xdotool windowfocus --sync "$window_id" 2>/dev/null
  sleep 0.3
  screenshot "$shots/keyboard-before.png"
  check "$name" "no focus ring before a key is pressed" \
    no_ring_in_slot 0 "$shots/keyboard-before.png"
  for tile in $(printf '%s\n' $plan | grep -v '^-' | sort); do available+=("$tile"); done
  local round=("${available[@]}" "${available[0]}") i key=space
  for i in "${!round[@]}"; do
    tile=${round[$i]}
    lines=$(log_lines)
    # After the last tile the focus passes the close button on its way round.
    [ "$i" -eq "${#available[@]}" ] && xdotool key Tab
    xdotool key Tab
    if [ "$i" -eq 0 ]; then
      sleep 0.3
      screenshot "$shots/keyboard-ring.png"
      check "$name" "the tile Tab reached shows the focus ring" ring_in_slot 0 "$shots/keyboard-ring.png"
    fi
    xdotool key space
    expected+=("1$tab$(url_of_tile "$tile")")
    keys+=("$(key_of_tile "$tile")")
    wait_for_lines $((lines + 1)) 10
    check "$name" "keyboard: Tab reaches tile $tile and Space opens $(url_of_tile "$tile")" \
      test "$(sed -n "$((lines + 1))p" "$browser_log")" = "1$tab$(url_of_tile "$tile")"
    sleep 0.3
  done
  # The focus is on the first tile again: Enter opens it, then each tile after it.
  for i in "${!available[@]}"; do
    tile=${available[$i]}
    lines=$(log_lines)
    [ "$i" -gt 0 ] && xdotool key Tab
    xdotool key Return
    expected+=("1$tab$(url_of_tile "$tile")")
    keys+=("$(key_of_tile "$tile")")
    wait_for_lines $((lines + 1)) 10
    check "$name" "keyboard: Tab reaches tile $tile and Enter opens $(url_of_tile "$tile")" \
      test "$(sed -n "$((lines + 1))p" "$browser_log")" = "1$tab$(url_of_tile "$tile")"
    sleep 0.3
  done
  check "$name" "Enter on a tile leaves the window open" running

  # Click the four slots; after each, wait for the browser when the tile is enabled,
  # or long enough to see that nothing starts when it is disabled.
  slot=0
  for entry in $plan; do
    read -r sx sy <<<"${slot_corners[$slot]}"
    tile=${entry#-}
    lines=$(log_lines)
    click_at $((sx + tile_width / 2)) $((sy + tile_height / 2))
    if [ "${entry:0:1}" = "-" ]; then
      sleep 1
      check "$name" "slot $((slot + 1)): the disabled tile $tile opens nothing" \
        test "$(log_lines)" -eq "$lines"
    else
      if [ "$slot" -eq 0 ]; then
        sleep 0.3
        screenshot "$shots/clicked.png"
        check "$name" "a click leaves no focus ring" no_ring_in_slot 0 "$shots/clicked.png"
      fi
      expected+=("1$tab$(url_of_tile "$tile")")
      keys+=("$(key_of_tile "$tile")")
      wait_for_lines $((lines + 1)) 10
      check "$name" "slot $((slot + 1)): tile $tile opens $(url_of_tile "$tile")" \
        test "$(sed -n "$((lines + 1))p" "$browser_log")" = "1$tab$(url_of_tile "$tile")"
    fi
    slot=$((slot + 1))
    sleep 0.3
  done
  local opened
  opened=$(cat "$browser_log")
  check "$name" "the browser got exactly the pages of the available tiles, in the order chosen" \
    test "$opened" = "$(printf '%s\n' "${expected[@]}")"

  # Close: the report follows, then the program ends.
  lines=$(log_lines)
  click_at ${close_button% *} ${close_button#* }
  check "$name" "the program ends after the close button" wait_for_exit 15
  wait_for_lines $((lines + 1)) 10
  local report report_pattern
  report=$(sed -n "$((lines + 1))p" "$browser_log")
  report_pattern="^1${tab}https://www\.norvale\.example/acc\?cpu=[0-9A-Za-z\$_.+!*'(),%-]+"
  for tile in "${keys[@]}"; do report_pattern+="&$tile=1"; done
  report_pattern+='$'
  check "$name" "the report is opened once: ${report#*$tab}" \
    bash -c '[[ "$1" =~ $2 ]] && [ "$3" -eq "$4" ]' _ "$report" "$report_pattern" \
    "$(log_lines)" $((lines + 1))
  check "$name" "the browser inherits no window system choice of ours ($(sort -u "$browser_env_log" | tr '\n' ' '))" \
    test "$(sort -u "$browser_env_log")" = "(unset)"

  stop_program
}
