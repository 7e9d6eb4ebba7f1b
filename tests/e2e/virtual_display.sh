# Sourced by the scripts that run the real reader: a virtual display for it.

# Starts Xvfb on a display number it picks itself (it reports the number on the given
# descriptor once it accepts clients), exports DISPLAY for it and software rendering (the
# virtual display has no GPU), and leaves the server's process id in xvfb_pid for the caller
# to stop.
start_virtual_display() {
    local display_file
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        sleep 0.05
    done
    if [ ! -s "$display_file" ]; then
        rm -f "$display_file"
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$display_file")"
    rm -f "$display_file"
    export LIBGL_ALWAYS_SOFTWARE=1
}
