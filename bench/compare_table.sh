# Sourced by the side-by-side benchmark scripts (bench/shapes_compare.sh,
# bench/text_compare.sh). The script sets `variants` and `rounds` and
# defines `fps_of VARIANT N`, which prints one run's frames per second
# (nothing when the variant cannot run); `compare_table N...` then runs
# every variant `rounds` times per size, the variants taking turns, and
# prints one row of medians per size ("-" for a variant that never ran).

median() {
    local nums
    nums=$(printf '%s\n' "$@" | grep -E '^[0-9.]+$' | sort -g)
    [ -z "$nums" ] && { echo "-"; return; }
    local count
    count=$(echo "$nums" | wc -l)
    echo "$nums" | sed -n "$(((count + 1) / 2))p"
}

compare_table() {
    printf '%-8s' N
    for v in "${variants[@]}"; do printf ' %12s' "$v"; done
    echo
    for n in "$@"; do
        declare -A runs=()
        for ((r = 0; r < rounds; ++r)); do
            for v in "${variants[@]}"; do runs[$v]+="$(fps_of "$v" "$n") "; done
        done
        printf '%-8s' "$n"
        for v in "${variants[@]}"; do printf ' %12s' "$(median ${runs[$v]})"; done
        echo
        unset runs
    done
}
