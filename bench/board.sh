# A hosted instrument for the scripts of bench/ (sourced, bash): a sandbox
# board in a temporary folder with its TCP server on a free loopback port,
# simulated modules on channels A (addressed, ramp) and B (keyword, leak)
# and the barometer (steady), the GPIB board, and the release build of the
# instrument (or the build folder board_build names, set before sourcing);
# the echo server its latency is compared with, and the placement of both
# on CPUs. board_cleanup, run on exit, ends them all and removes the board.

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
build=${board_build:-$top/build/release}
tool_bin=$build/tools
board=
board_port=
board_pid=
board_input=
board_sims=()
board_extras=()
board_echo_pid=
board_echo_port=

# Roles, devices, families, names and channels of the simulated modules: A,
# B, barometer.
board_modules=("2 /dev/ttyUSB1 addressed A 0" "3 /dev/ttyUSB0 keyword B 1" "5 /dev/ttyUSB4 addressed baro 3")
# Their pressures in the modules' unit, bar.
board_pressures=("ramp 1 0.01 90" "leak 5 1.01325 600" "1.01325")

# Makes the board and starts the simulators (not yet the instrument).
board_make() {
  board=$(mktemp -d "${TMPDIR:-/tmp}/ktr-bench.XXXXXX")
  rmdir "$board"
  "$top/tools/sandbox/make-sandbox" "$board" --stick --program "$build/ktr4700ii" \
    --png-tool "$tool_bin/fb-png/fb-png" --fonts "$build/fonts" >/dev/null
  board_port=$("$tool_bin/remote-bench/remote-bench" free-port)
  "$top/tools/sandbox/make-sandbox" --tcp-port "$board" "$board_port"
  local i role device family
  for i in "${!board_modules[@]}"; do
    read -r role device family _ <<<"${board_modules[$i]}"
    KTR_ROOT=$board "$tool_bin/module-sim/module-sim" --device "$device" --family "$family" \
      --pressure "${board_pressures[$i]}" --control "$board/module-$role.ctl" \
      --transcript "$board/module-$role.log" </dev/null &
    board_sims+=($!)
  done
  KTR_ROOT=$board "$tool_bin/gpib-sim/gpib-sim" --device /dev/ttyO2 --control "$board/gpib.ctl" \
    --transcript "$board/gpib.log" </dev/null &
  board_sims+=($!)
  local socket
  for socket in "$board"/module-{2,3,5}.ctl "$board/gpib.ctl"; do
    for _ in $(seq 200); do [ -S "$socket" ] && break; sleep 0.05; done
    [ -S "$socket" ] || { echo "bench: a simulator did not start" >&2; return 1; }
  done
}

# What ./run adds to this board: channel C's module waiting unplugged for a
# hot plug, as ./run starts it (tools/sandbox/hot-plug-module.sh), and the
# RS-232 port and the USB device port joined to a host program's devices
# (tools/host-lines). Started before the instrument, as ./run starts them;
# board_run_extras_stop ends them.
source "$top/tools/sandbox/hot-plug-module.sh"
board_run_extras_start() {
  local module=("${hot_plug_module[@]}") role=$hot_plug_module_role
  KTR_ROOT=$board "$tool_bin/module-sim/module-sim" --device "${module[0]}" --family "${module[1]}" \
    --pressure "${module[2]}" "${module[@]:3}" --control "$board/module-$role.ctl" \
    --transcript "$board/module-$role.log" </dev/null &
  board_extras+=($!)
  KTR_ROOT=$board "$tool_bin/host-lines/host-lines" </dev/null &
  board_extras+=($!)
  local path
  for path in "$board/module-$role.ctl" "$board"/dev/{ttyUSB3,ttyO0} "$board"/host/{rs232,usb}; do
    for _ in $(seq 200); do [ -e "$path" ] && break; sleep 0.05; done
    [ -e "$path" ] || { echo "bench: $path did not come" >&2; return 1; }
  done
}

board_run_extras_stop() {
  local pid
  for pid in "${board_extras[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${board_extras[@]}"; do wait "$pid" 2>/dev/null || true; done
  board_extras=()
}

# Starts the instrument; its standard input is a pipe for the key q. The
# time of the start, ns since the epoch, is in board_started.
board_start() {
  board_input=$board/tmp/console
  rm -f "$board_input"
  mkfifo "$board_input"
  exec {board_console}<>"$board_input"
  board_started=$(date +%s%N)
  (
    cd "$board/zentar"
    export KTR_ROOT=$board PATH=$board/bin:$PATH KTR_PASS_RECORD=$board/pass-record.txt
    exec ./ktr4700ii
  ) <&"$board_console" >"$board/output.txt" 2>&1 &
  board_pid=$!
}

# Ends the instrument with q (status 0 expected) and waits at most 20 s.
board_stop() {
  [ -n "$board_pid" ] || return 0
  printf q >&"$board_console"
  local status=0
  for _ in $(seq 400); do kill -0 "$board_pid" 2>/dev/null || break; sleep 0.05; done
  kill "$board_pid" 2>/dev/null && status=1
  wait "$board_pid" || status=$?
  board_pid=
  exec {board_console}>&-
  return "$status"
}

board_cleanup() {
  [ -z "$board_pid" ] || { kill "$board_pid" 2>/dev/null; wait "$board_pid" 2>/dev/null; }
  local pid
  for pid in "${board_sims[@]}" "${board_extras[@]}" $board_echo_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in "${board_sims[@]}" "${board_extras[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -z "$board" ] || "$top/tools/sandbox/make-sandbox" --remove "$board" 2>/dev/null || true
}

# One line to the instrument over TCP; prints the reply (escaped) or "none".
board_ask() {
  "$tool_bin/remote-bench/remote-bench" probe --port "$board_port" --query "$1" || true
}

# Processor ticks (user and system) of the instrument and its children.
board_ticks() {
  local pid total=0
  for pid in "$board_pid" $(ps -o pid= --ppid "$board_pid" 2>/dev/null); do
    [ -r "/proc/$pid/stat" ] || continue
    total=$((total + $(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat")))
  done
  echo "$total"
}

# Processor ticks (user and system) of one process, without its children.
board_process_ticks() {
  [ -r "/proc/$1/stat" ] || { echo 0; return; }
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

# The echo server the latency is compared with: a process of its own with
# one thread, as the instrument is (tools/remote-bench echo-server); its
# port is in board_echo_port. It serves until board_echo_stop.
board_echo_start() {
  local fifo=$board/tmp/echo-input
  mkfifo "$fifo"
  "$tool_bin/remote-bench/remote-bench" echo-server <"$fifo" >"$board/tmp/echo-port" &
  board_echo_pid=$!
  exec {board_echo_input}>"$fifo"
  for _ in $(seq 200); do [ -s "$board/tmp/echo-port" ] && break; sleep 0.05; done
  board_echo_port=$(cat "$board/tmp/echo-port")
  [ -n "$board_echo_port" ] || { echo "bench: the echo server did not start" >&2; return 1; }
}

board_echo_stop() {
  [ -n "$board_echo_pid" ] || return 0
  exec {board_echo_input}>&-
  wait "$board_echo_pid" || true
  board_echo_pid=
}

# The CPUs this shell may use, one a line (taskset -c 4-7 bench/bench gives
# the bench four).
board_cpus() {
  taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ for (cpu = $1; cpu <= ($2 == "" ? $1 : $2); ++cpu) print cpu }'
}

# Pins the instrument and the echo server to the CPU; board_unplace lets the
# instrument run where the system puts it again (on every CPU of the bench).
board_place() {
  taskset -p -c "$1" "$board_pid" >/dev/null
  taskset -p -c "$1" "$board_echo_pid" >/dev/null
}

board_unplace() {
  taskset -p -c "$(board_cpus | paste -sd,)" "$board_pid" >/dev/null
}

# A figure of /proc/PID/status in kB (VmRSS, VmHWM).
board_memory() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$board_pid/status"; }

# The peak resident memory in kB of the instrument and its children (the
# shell-command process), each at its own peak.
board_peak_memory() {
  local pid total=0
  for pid in "$board_pid" $(ps -o pid= --ppid "$board_pid" 2>/dev/null); do
    [ -r "/proc/$pid/status" ] || continue
    total=$((total + $(awk '$1 == "VmHWM:" { print $2 }' "/proc/$pid/status")))
  done
  echo "$total"
}

# The instrument's processor time for one long host line, in ms a line:
# ROUNDS lines of UNIT repeated to about BYTES bytes, each followed by the
# identity query and its reply, in the command set SET; then as many lines
# of as many bytes that hold no command (one letter repeated). Both are
# refused where the set cuts a line; the second gives what receiving,
# keeping and listing the bytes cost, so the first's surplus is what its
# words cost (the set's reading, the password masking every line gets).
# Prints "LINE_MS PLAIN_MS", or "n/a: WHY".
board_long_line() { # set unit bytes rounds
  local set=$1 unit=$2 bytes=$3 rounds=$4 words plain text host reply k0 k1 figures=
  board_ask "CMDSET $set\r\n" >/dev/null
  printf -v words "%.0s${unit//%/%%}" $(seq $((bytes / ${#unit})))
  plain=$(printf '%*s' "${#words}" '' | tr ' ' Q)
  for text in "$words" "$plain"; do
    exec {host}<>"/dev/tcp/127.0.0.1/$board_port"
    k0=$(board_ticks)
    for _ in $(seq "$rounds"); do
      printf '%s\r\n*IDN?\r\n' "$text" >&"$host"
      read -r -t 60 reply <&"$host" || reply=
      [[ $reply == *KTR4700* ]] || break
    done
    # What the last line left for the next reading (its listing) counts.
    sleep 0.1
    k1=$(board_ticks)
    exec {host}>&-
    if [[ $reply != *KTR4700* ]]; then
      echo "n/a: no identity reply after a long $set line"
      return
    fi
    figures+=" $(awk -v k=$((k1 - k0)) -v hz="$(getconf CLK_TCK)" -v n="$rounds" 'BEGIN { printf "%.1f", 1000 * k / hz / n }')"
  done
  # Both lines were read by the set: its syntax error is recorded.
  reply=$(board_ask 'SYST:ERR?\r\n')
  if [[ $reply != *-102* ]]; then
    echo "n/a: the $set set recorded no syntax error ($reply)"
    return
  fi
  echo "${figures# }"
}
